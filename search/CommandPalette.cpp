/*
 * Lets the user pick a command by typing part of its name, then sends it to its receiver. Begin
 * fills the list, Filter narrows it and ChooseMarked closes the palette and runs the marked entry.
 * A command that requires an argument takes a detour: it waits in m_waiting while the command line
 * asks, and RunWithArgument completes it when the answer comes back as "TakeInputResponse".
 */
#include "search/CommandPalette.h"

#include "bindings/KeyboardShortcuts.h"
#include "commands/CommandSender.h"
#include "commands/StatusMessages.h"
#include "foundation/Service.h"
#include "gui/CommandLineBar.h"
#include "gui/GuiManager.h"

namespace {

// Serves as the widget's name, as the sender of the chosen commands and as the address the command
// line answers to, so the three must agree.
constexpr char const kName[] = "CommandPalette";

// Empty when there are no shortcuts or none is bound to the command; RowsToDraw then passes a null
// key.
std::string KeyOf(char const *receiver, char const *command)
{
    KeyboardShortcuts const *shortcuts = Service<KeyboardShortcuts>::Get();
    ShortcutRecord const *record = shortcuts ? shortcuts->FindShortcut(receiver, command, nullptr) : nullptr;
    return record ? record->KeyText() : std::string();
}

} // namespace

CommandPalette::CommandPalette(GuiManager &gui) : PickerBox(kName, gui) {}

// Read by both DescribeOwnCommands and RunOwnCommand, so an entry added here is described and can
// be run.
Command<CommandPalette> const CommandPalette::kCommands[] = {
    {"Open", "Run any command by its name (the command palette)",
     [](CommandPalette &p, char const *) { p.m_gui.SetModalWidget(&p); }},
    {"Close", "Close the command palette", [](CommandPalette &p, char const *) { p.Close(); }, kCommandInternal},
    {"Next", "Mark the next command", [](CommandPalette &p, char const *) { p.MoveMark(1); }, kCommandInternal},
    {"Prev", "Mark the previous command", [](CommandPalette &p, char const *) { p.MoveMark(-1); }, kCommandInternal},
    {"EditBoxReturn", "Run the marked command", [](CommandPalette &p, char const *) { p.ChooseMarked(); },
     kCommandInternal},
    // The command line's answer to the question a command's argument asked.
    {"TakeInputResponse", "Run the command with the argument typed",
     [](CommandPalette &p, char const *a) { p.RunWithArgument(a); }, kCommandInternal, Takes("argument")},
};

std::vector<CommandInfo> CommandPalette::DescribeOwnCommands()
{
    return DescribeCommands(kCommands);
}

CommandValue CommandPalette::RunOwnCommand(char const *command, char const *argument)
{
    return RunCommand(kCommands, *this, command, argument);
}

// The commands are listed afresh each time: what can run depends on what is open.
void CommandPalette::Begin()
{
    m_list.SetCommands([](char const *receiver) { return FindCommandReceiver(receiver) != nullptr; }, KeyOf);
}

void CommandPalette::End()
{
    m_box.SetText("");
}

void CommandPalette::Filter(std::string const &text)
{
    m_list.Filter(text, kMaxRows);
}

// ---- Commands

void CommandPalette::ChooseMarked()
{
    int const marked = MarkedRow();
    if (marked < 0) {
        ShowError("No command matches '%s'", m_box.GetText().c_str());
        return;
    }
    // The mark counts filtered rows, while the row holds an index into the full list: with rows
    // for commands 40 and 7, mark 1 picks command 7.
    size_t const index = m_list.Rows()[static_cast<size_t>(marked)].command;
    m_list.NoteRun(index);
    // A copy, because the command is still needed after Close and may wait in m_waiting while the
    // list is filled again.
    PaletteCommand const command = m_list.Commands()[index];
    Close();
    if (!command.info.argument.required) {
        Run(command, nullptr);
        return;
    }
    // Null both when no such widget exists and when it is of another type.
    auto *line = dynamic_cast<CommandLineBar *>(m_gui.GetWidgetByName("CommandLine"));
    if (!line) {
        ShowError("'%s' needs %s, and there is no command line to ask for it", command.info.name,
                  command.info.argument.what);
        return;
    }
    std::string const prompt = std::string(command.info.description) + " (" + command.info.argument.what + "):";
    // Stored only if the question was accepted. As this happens after the call returns, the answer
    // has to arrive later, not from within WaitForInput.
    if (line->WaitForInput(prompt, "", kName, "TakeInputResponse"))
        m_waiting = command;
}

void CommandPalette::RunWithArgument(char const *argument)
{
    if (!m_waiting)
        return;
    PaletteCommand const command = *m_waiting;
    // Cleared before the run, so that a command leading to another question can set it again
    // without losing it here.
    m_waiting.reset();
    // A null answer becomes an empty text, since null would tell Run that there is no argument.
    Run(command, argument ? argument : "");
}

void CommandPalette::Run(PaletteCommand const &command, char const *argument)
{
    // A failure shows its own reason. An answer of none is reported only if the receiver can still
    // be found, so a command that removes its own receiver draws no message.
    CommandValue const result = SendCommand(kName, command.receiver.c_str(), command.info.name, argument);
    if (result.IsFailed())
        ShowError("%s", result.GetReason().c_str());
    else if (result.IsNone() && FindCommandReceiver(command.receiver.c_str()))
        ShowError("'%s' did not carry out '%s'", command.receiver.c_str(), command.info.name);
}

// ---- Render

std::vector<PickerRow> CommandPalette::RowsToDraw() const
{
    std::vector<PickerRow> rows;
    for (PaletteRow const &row : m_list.Rows()) {
        PaletteCommand const &command = m_list.Commands()[row.command];
        // The row keeps addresses, not copies, so it is good only until the list is filtered or
        // filled again.
        rows.push_back({&command.shown, &row.matched, command.key.empty() ? nullptr : &command.key});
    }
    return rows;
}

CommandPalette *InstallCommandPalette(GuiManager &gui)
{
    // The manager takes ownership; the pointer returned here is only for use.
    CommandPalette *palette = gui.Adopt(std::make_unique<CommandPalette>(gui));
    gui.AddModalBox(palette);
    return palette;
}

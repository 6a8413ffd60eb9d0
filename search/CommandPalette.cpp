#include "search/CommandPalette.h"

#include "bindings/KeyboardShortcuts.h"
#include "commands/CommandSender.h"
#include "commands/StatusMessages.h"
#include "foundation/Service.h"
#include "gui/CommandLineBar.h"
#include "gui/GuiManager.h"
#include "platform/FramePacer.h"
#include "search/PickerBox.h"

namespace {

constexpr char const kName[] = "CommandPalette";

std::string KeyOf(char const *receiver, char const *command)
{
    KeyboardShortcuts const *shortcuts = Service<KeyboardShortcuts>::Get();
    ShortcutRecord const *record = shortcuts ? shortcuts->FindShortcut(receiver, command, nullptr) : nullptr;
    return record ? record->KeyText() : std::string();
}

} // namespace

CommandPalette::CommandPalette(GuiManager &gui) : Widget(kName, &gui, 20), m_gui(gui)
{
    SetHiddenState(HiddenState::Shown);
}

Widget *CommandPalette::GetWidgetByName(char const *name)
{
    if (HasName(name))
        return this;
    return m_box.GetWidgetByName(name);
}

Command<CommandPalette> const CommandPalette::kCommands[] = {
    {"Open", "Run any command by its name (the command palette)",
     [](CommandPalette &p, char const *) { p.m_gui.SetModalWidget(&p); }},
    {"Close", "Close the command palette", [](CommandPalette &p, char const *) { p.Close(); }, kCommandInternal},
    {"Next", "Mark the next command", [](CommandPalette &p, char const *) { p.MoveMark(1); }, kCommandInternal},
    {"Prev", "Mark the previous command", [](CommandPalette &p, char const *) { p.MoveMark(-1); }, kCommandInternal},
    {"EditBoxReturn", "Run the marked command", [](CommandPalette &p, char const *) { p.RunMarked(); },
     kCommandInternal},
    // The command line's answer to the question a command's argument asked.
    {"TakeInputResponse", "Run the command with the argument typed",
     [](CommandPalette &p, char const *a) { p.RunWithArgument(a); }, kCommandInternal, Takes("argument")},
};

std::vector<CommandInfo> CommandPalette::DescribeOwnCommands()
{
    return DescribeCommands(kCommands);
}

CommandValue CommandPalette::HandleCommand(char const *sender, char const *command, char const *argument)
{
    if (!command)
        return CommandValue::Nothing();
    if (RunCommand(kCommands, *this, command, argument).IsNone())
        m_box.HandleCommand(sender, command, argument);
    return CommandValue::Nothing();
}

// ---- Advance

void CommandPalette::Advance()
{
    if (m_gui.GetModalWidget() != this) {
        if (m_active)
            End();
        return;
    }
    if (!m_active)
        Begin();
    LayOutPickerBox(*this, m_box, m_gui, m_list.Rows().size());
    m_box.AdvanceInput();
    if (m_box.GetText() != m_filteredText)
        Refilter();
    HandleMouse();
}

// The commands are listed afresh each time: what can run depends on what is open.
void CommandPalette::Begin()
{
    m_active = true;
    m_list.SetCommands([](char const *receiver) { return FindCommandReceiver(receiver) != nullptr; }, KeyOf);
    Refilter();
}

void CommandPalette::End()
{
    m_active = false;
    m_box.SetText("");
}

void CommandPalette::Refilter()
{
    m_filteredText = m_box.GetText();
    m_list.Filter(m_filteredText, kMaxRows);
    m_selected = 0;
    GetFramePacer().ResetCounter();
}

void CommandPalette::HandleMouse()
{
    int const row = PickerRowClicked(*this, m_list.Rows().size());
    if (row == -2) {
        Close();
    } else if (row >= 0) {
        m_selected = row;
        RunMarked();
    }
}

// ---- Commands

void CommandPalette::Close()
{
    if (m_active)
        End();
    if (m_gui.GetModalWidget() == this)
        m_gui.SetModalWidget(nullptr);
}

void CommandPalette::MoveMark(int step)
{
    int const rows = static_cast<int>(m_list.Rows().size());
    if (rows > 0)
        m_selected = (m_selected + rows + step) % rows;
}

void CommandPalette::RunMarked()
{
    // Enter may come in the frame of the last typed character, before its filtering.
    if (m_box.GetText() != m_filteredText)
        Refilter();
    std::vector<PaletteRow> const &rows = m_list.Rows();
    if (m_selected < 0 || m_selected >= static_cast<int>(rows.size())) {
        ShowError("No command matches '%s'", m_box.GetText().c_str());
        return;
    }
    size_t const index = rows[static_cast<size_t>(m_selected)].command;
    m_list.NoteRun(index);
    PaletteCommand const command = m_list.Commands()[index];
    Close();
    if (!command.info.argument.required) {
        Run(command, nullptr);
        return;
    }
    auto *line = dynamic_cast<CommandLineBar *>(m_gui.GetWidgetByName("CommandLine"));
    if (!line) {
        ShowError("'%s' needs %s, and there is no command line to ask for it", command.info.name,
                  command.info.argument.what);
        return;
    }
    std::string const prompt = std::string(command.info.description) + " (" + command.info.argument.what + "):";
    if (line->WaitForInput(prompt, "", kName, "TakeInputResponse"))
        m_waiting = command;
}

void CommandPalette::RunWithArgument(char const *argument)
{
    if (!m_waiting)
        return;
    PaletteCommand const command = *m_waiting;
    m_waiting.reset();
    Run(command, argument ? argument : "");
}

void CommandPalette::Run(PaletteCommand const &command, char const *argument)
{
    CommandValue const result = SendCommand(kName, command.receiver.c_str(), command.info.name, argument);
    if (result.IsFailed())
        ShowError("%s", result.GetReason().c_str());
    else if (result.IsNone() && FindCommandReceiver(command.receiver.c_str()))
        ShowError("'%s' did not carry out '%s'", command.receiver.c_str(), command.info.name);
}

// ---- Render

void CommandPalette::Render()
{
    if (m_gui.GetModalWidget() != this)
        return;
    std::vector<PickerRow> rows;
    for (PaletteRow const &row : m_list.Rows()) {
        PaletteCommand const &command = m_list.Commands()[row.command];
        rows.push_back({&command.shown, &row.matched, command.key.empty() ? nullptr : &command.key});
    }
    RenderPickerBox(*this, m_box, rows, m_selected, "No matching commands");
}

CommandPalette *InstallCommandPalette(GuiManager &gui)
{
    CommandPalette *palette = gui.Adopt(std::make_unique<CommandPalette>(gui));
    gui.AddModalBox(palette);
    return palette;
}

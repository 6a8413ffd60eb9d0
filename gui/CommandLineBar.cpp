/*
 * Asks the user one question at a time on a single line and sends the answer as a command. A
 * question arrives through "TakeInput", WaitForInput or WaitForPath, which store the prompt, the
 * receiver and the response command, then show and focus the line. Commands not in its own table
 * go on to the edit box. "EditBoxReturn" leads to Answer, which closes the line and sends the
 * text; "Close" drops the question without telling the receiver. m_taking marks a question as
 * open, and a second one is refused until it is cleared.
 */
#include "gui/CommandLineBar.h"

#include "commands/CommandSender.h"
#include "commands/StatusMessages.h"
#include "foundation/Service.h"
#include "foundation/TextRenderer.h"
#include "foundation/UiScale.h"
#include "gui/GuiManager.h"
#include "gui/WidgetDrawing.h"
#include "platform/PathCompletion.h"

#include <cctype>
#include <cstring>
#include <strings.h>

namespace {

// Sent back to whoever sent "TakeInput"; callers of WaitForInput and WaitForPath name a command of
// their own.
constexpr char const kResponseCommand[] = "TakeInputResponse";
constexpr size_t kMaxNamesShown = 20;


bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Where the value after "key =" begins, or npos when the key is not there as a key.
std::size_t ValueStart(std::string_view argument, std::string_view key)
{
    // The key counts only at the start or after a blank, and only with '=' following. In
    // "myprompt=a prompt = b" the match at 2 is passed over because of the 'y' before it; the one
    // at 11 is taken and 19, just past its '=', is returned.
    for (std::size_t at = argument.find(key); at != std::string_view::npos; at = argument.find(key, at + 1)) {
        if (at > 0 && !IsBlank(argument[at - 1]))
            continue;
        std::size_t after = at + key.size();
        while (after < argument.size() && IsBlank(argument[after]))
            ++after;
        if (after < argument.size() && argument[after] == '=')
            return after + 1;
    }
    return std::string_view::npos;
}

} // namespace

// A quoted value runs to the next quote of the same kind, an unquoted one to the next blank:
// prompt='Go to line' initialText=12 yields "Go to line" and "12". A missing key and an empty
// value both give an empty string.
std::string TakeInputValue(std::string_view argument, std::string_view key)
{
    std::size_t start = ValueStart(argument, key);
    if (start == std::string_view::npos)
        return std::string();
    while (start < argument.size() && IsBlank(argument[start]))
        ++start;
    if (start < argument.size() && (argument[start] == '\'' || argument[start] == '"')) {
        std::size_t const end = argument.find(argument[start], start + 1);
        // Without a closing quote the count is npos, and substr then takes all the rest.
        return std::string(argument.substr(start + 1, end == std::string_view::npos ? end : end - start - 1));
    }
    std::size_t end = start;
    while (end < argument.size() && !IsBlank(argument[end]))
        ++end;
    return std::string(argument.substr(start, end - start));
}

CommandLineBar::CommandLineBar(Widget *parent) : Widget("CommandLine", parent, 20)
{
    // Nothing is asked at start-up, whatever the last run left showing.
    SetHiddenState(HiddenState::Hidden);
    SetStretch(false);
    SetPreferredHeight(GuiLineHeight() + ScaledPixels(7));
}

Command<CommandLineBar> const CommandLineBar::kCommands[] = {
    {"TakeInput", "Ask a question on the command line; the answer goes back to the sender",
     [](CommandLineBar &bar, char const *a) { bar.TakeInput(a); }, kCommandInternal,
     Takes("prompt=<text> [initialText=<text>]")},
    {"EditBoxReturn", "Give the typed answer",
     [](CommandLineBar &bar, char const *) {
         // None tells the sender that nothing was carried out, which makes
         // CommandHistory::PlayMacro stop; Nothing means done, with no value to return.
         if (!bar.m_taking)
             return CommandValue::None();
         bar.Answer();
         return CommandValue::Nothing();
     },
     kCommandInternal},
    {"Close", "Give up the question on the command line", [](CommandLineBar &bar, char const *) { bar.Close(); }},
};

void CommandLineBar::TakeInput(char const *argument)
{
    if (m_taking) {
        ShowError("Already busy taking input");
        return;
    }
    std::string_view const whole = argument ? argument : "";
    std::string prompt = TakeInputValue(whole, "prompt");
    // An argument without a prompt value is itself the question, so a plain "Go to line" works
    // too.
    if (prompt.empty())
        prompt = whole;
    WaitForInput(prompt, TakeInputValue(whole, "initialText"), m_commandSender, kResponseCommand);
}

std::vector<CommandInfo> CommandLineBar::DescribeOwnCommands()
{
    return DescribeCommands(kCommands);
}

CommandValue CommandLineBar::HandleCommand(char const *sender, char const *command, char const *argument)
{
    m_commandSender = sender ? sender : ""; // "TakeInput" answers its sender
    // In a path question a lone tab asks for completion and never becomes text. The whole argument
    // has to be the tab, so longer text containing one still goes to the edit box.
    if (IsTakingPath() && strcasecmp(command, "insert_text") == 0 && argument && std::strcmp(argument, "\t") == 0) {
        CompleteTypedPath();
        return CommandValue::Nothing();
    }
    // The entry's result is returned as it stands, so a None from "EditBoxReturn" does not send
    // the command on to the edit box.
    if (Command<CommandLineBar> const *entry = FindCommand(kCommands, command))
        return entry->run(*this, argument);
    return m_editBox.HandleCommand(sender, command, argument);
}

bool CommandLineBar::WaitForInput(std::string_view prompt, std::string_view initialText, std::string_view receiver,
                                  std::string_view command)
{
    GuiManager &gui = Service<GuiManager>::Require();
    // Focus moves before the busy check, so a refused question still takes the user to the one
    // that is open, which is otherwise left as it was.
    gui.SetFocus(this);
    if (m_taking) {
        ShowError("Already waiting for input");
        return false;
    }
    gui.Show(GetName());
    m_taking = true;
    m_pathPrompt = false;
    m_tabbed = false;
    m_prompt = prompt;
    m_responseReceiver = receiver;
    m_responseCommand = command;
    m_editBox.SetText(initialText);
    // Comes last because SetRect places the edit box by the width of m_prompt, which must be the
    // new one by then.
    LayOutParent();
    return true;
}

bool CommandLineBar::WaitForPath(std::string_view prompt, std::string_view initialText, std::string const &baseFolder,
                                 std::string_view receiver, std::string_view command)
{
    if (!WaitForInput(prompt, initialText, receiver, command))
        return false;
    // Set only after WaitForInput has succeeded, since that call clears the flag for ordinary
    // questions.
    m_pathPrompt = true;
    m_baseFolder = baseFolder;
    return true;
}

// The first Tab completes as far as the matching names agree; a Tab that can complete no
// further lists them.
void CommandLineBar::CompleteTypedPath()
{
    std::string const typed = m_editBox.GetText();
    // If "no" was completed to "notes.", the next Tab finds that same text, can add nothing and
    // lists the names. Editing the text in between makes the next Tab count as a first one.
    bool const again = m_tabbed && typed == m_textAtLastTab;
    PathCompletion const completion = CompletePath(typed, m_baseFolder, UserHomeFolder());
    if (completion.matches.empty()) {
        ShowError("No file name begins with '%s'", typed.c_str());
    } else if (completion.text.size() > typed.size()) {
        // Completing only adds to the end of what was typed.
        m_editBox.HandleCommand(GetName(), "cursorEnd", nullptr);
        // Inserts just the missing tail: "tes." when "no" was typed and "notes." found. The cursor
        // had to go to the end first, as it may stand inside the text.
        m_editBox.HandleCommand(GetName(), "insert_text", completion.text.c_str() + typed.size());
    } else if (again && completion.matches.size() > 1) {
        std::string list;
        // With 25 matches, 20 names are listed, followed by "5 more".
        for (size_t i = 0; i < completion.matches.size() && i < kMaxNamesShown; ++i)
            list += (i ? "  " : "") + completion.matches[i];
        if (completion.matches.size() > kMaxNamesShown)
            list += "  \xE2\x80\xA6 " + std::to_string(completion.matches.size() - kMaxNamesShown) + " more";
        ShowMessage("%s", list.c_str());
    }
    m_tabbed = true;
    // Read anew, so that it includes what this Tab has inserted.
    m_textAtLastTab = m_editBox.GetText();
}

// The line is closed before the answer goes, so that a receiver that asks again at once
// finds it free and its new question stays on screen.
void CommandLineBar::Answer()
{
    m_editBox.PushHistory();
    // Receiver, command and text are copied out first, because Close clears the stored ones. A
    // path question sends the path resolved against its base folder instead of the text as typed.
    std::string const receiver = m_responseReceiver;
    std::string const command = m_responseCommand;
    std::string const text =
        m_pathPrompt ? ResolveTypedPath(m_editBox.GetText(), m_baseFolder, UserHomeFolder()) : m_editBox.GetText();
    Close();
    SendCommandAndFree(GetName(), receiver.c_str(), command.c_str(), text.c_str());
}

void CommandLineBar::Close()
{
    m_taking = false;
    m_pathPrompt = false;
    m_tabbed = false;
    m_prompt.clear();
    m_responseReceiver.clear();
    m_responseCommand.clear();
    // An already hidden line needs no new layout.
    if (!IsHidden()) {
        Hide();
        LayOutParent();
    }
    GuiManager &gui = Service<GuiManager>::Require();
    // Focus is given up only if the line holds it, so closing does not take it from another
    // widget.
    if (gui.GetFocus() == this)
        gui.SetFocus(nullptr); // back to the current document
}

// The line appears or goes in this very frame, not at the next layout.
void CommandLineBar::LayOutParent()
{
    // Giving the parent its own rectangle again makes it run its layout. The line's own SetRect
    // follows, which moves the edit box to fit the prompt even when there is no parent.
    if (Widget *parent = GetParent())
        parent->SetRect(parent->Left(), parent->Top(), parent->Width(), parent->Height());
    SetRect(Left(), Top(), Width(), Height());
}

void CommandLineBar::SetRect(int left, int top, int width, int height)
{
    Widget::SetRect(left, top, width, height);
    if (m_prompt.empty()) {
        m_editBox.SetRect(left + ScaledPixels(2), top + ScaledPixels(2), width - ScaledPixels(26), height - ScaledPixels(4));
    } else {
        int const promptWidth = TextWidth(GetPropFont(), m_prompt.c_str(), int(m_prompt.size()));
        // At scale 1 with a width of 400 and a prompt of 80, the box starts at 90 and is 286 wide,
        // ending at 376, 4 pixels before the close button. Without a prompt it starts at 2 and
        // ends at the same place.
        m_editBox.SetRect(left + promptWidth + ScaledPixels(10), top + ScaledPixels(2), width - promptWidth - ScaledPixels(34),
                          height - ScaledPixels(4));
    }
    m_closeButton.SetRect(left + width - ScaledPixels(20), top + ScaledPixels(2), kIconSize, kIconSize);
}

Widget *CommandLineBar::GetWidgetByName(char const *name)
{
    if (HasName(name))
        return this;
    return m_editBox.GetWidgetByName(name);
}

void CommandLineBar::Advance()
{
    SetPreferredHeight(GuiLineHeight() + ScaledPixels(7)); // the interface font may have been made anew
    m_editBox.AdvanceInput();
    if (m_closeButton.IsClicked())
        Close();
}

void CommandLineBar::Render()
{
    bool const focused = IsFocused();
    FillBackground(Left(), Top(), Width(), Height(), focused);
    if (!m_prompt.empty()) {
        SetTextColour(CurrentGuiColours().textNormal);
        // The prompt starts 4 pixels in and SetRect puts the edit box 10 past the prompt's width,
        // which leaves a gap of 6 at scale 1.
        DrawString(GetPropFont(), Left() + 4, Top() + 4, m_prompt.c_str(), int(m_prompt.size()));
    }
    m_editBox.Draw(focused);
    m_closeButton.Render();
}

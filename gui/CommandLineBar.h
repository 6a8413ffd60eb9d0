// The command line: the one-line prompt under the document views through which any
// receiver asks the user for a text. It stays hidden until a receiver sends it "TakeInput";
// it then shows the prompt, an edit box holding the initial text (all selected) and a close
// button, and takes the focus. Enter sends the text back to the receiver that asked, as
// "TakeInputResponse"; Escape ("Close") or the close button drop the question.
//
// A question for a path (WaitForPath) completes the typed path on Tab from the folder it
// was given (platform/PathCompletion.h); a second Tab that completes nothing more lists
// the matching names on the status bar. Other questions leave Tab to the edit box.
//
// The widget is named "CommandLine"; its edit box is "EditBox" and remembers what was
// entered (gui/EditBox.h).
#pragma once

#include "gui/EditBox.h"
#include "gui/Icon.h"
#include "gui/Widget.h"

#include <string>
#include <string_view>

class CommandLineBar : public Widget {
public:
    explicit CommandLineBar(Widget *parent);

    // "TakeInput" prompt='<prompt>' initialText='<text>' (or the whole argument as the
    // prompt) asks on behalf of the sender; while a question is open another is refused
    // with an error. "EditBoxReturn" (from the edit box on Enter) answers; "Close" drops
    // the question. Every other command goes to the edit box.
    CommandValue HandleCommand(char const *sender, char const *command, char const *argument) override;
    // Its commands, for the command catalogue.
    static std::vector<CommandInfo> DescribeOwnCommands();

    // Shows the prompt and takes the focus; the answer goes to the receiver as the
    // command. False, with an error on the status bar, while another question is open.
    bool WaitForInput(std::string_view prompt, std::string_view initialText, std::string_view receiver,
                      std::string_view command);
    // The same for a path: Tab completes, relative paths are taken from baseFolder, and
    // the answer is the path with "~" expanded and baseFolder before a relative one.
    bool WaitForPath(std::string_view prompt, std::string_view initialText, std::string const &baseFolder,
                     std::string_view receiver, std::string_view command);

    void SetRect(int left, int top, int width, int height) override;
    // Its own name, or the edit box's.
    Widget *GetWidgetByName(char const *name) override;
    void Advance() override;
    void Render() override;

    bool IsTakingInput() const { return m_taking; }
    bool IsTakingPath() const { return m_taking && m_pathPrompt; }
    std::string const &Prompt() const { return m_prompt; }
    EditBox &Box() { return m_editBox; }

private:
    static Command<CommandLineBar> const kCommands[];
    void TakeInput(char const *argument);
    std::string m_commandSender; // of the command being handled
    void Answer();
    void Close();
    void CompleteTypedPath();
    void LayOutParent();

    EditBox m_editBox{"EditBox", this};
    Icon m_closeButton{"CommandLineCloseButton", IconShape::Close, this};
    bool m_taking = false;
    std::string m_prompt;
    std::string m_responseReceiver;
    std::string m_responseCommand;
    bool m_pathPrompt = false;
    std::string m_baseFolder;   // of a path question
    std::string m_textAtLastTab; // what the last Tab left, to tell a second Tab
    bool m_tabbed = false;
};

// The value of key=value in a "TakeInput" argument: the key starts the argument or follows a
// blank, and the value is quoted ('...' or "...", up to the closing quote) or runs to the
// next blank. Empty when the key is not there.
std::string TakeInputValue(std::string_view argument, std::string_view key);

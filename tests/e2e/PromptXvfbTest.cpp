// The command line's prompt in the real window: a script asks (bound to F1), the user
// types and edits the answer with the keyboard and presses Enter, and the script receives
// it; Escape drops a question, and the next one starts afresh.
#include "tests/e2e/EditorTestSupport.h"
#include "tests/support/XvfbSession.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

TEST(PromptOnXvfb, AScriptAsksTheUserTypesAndTheAnswerComesBack)
{
    XvfbSession session;
    std::string reason;
    if (!session.Prepare(reason))
        GTEST_SKIP() << reason;
    TempDir output;
    std::string const answers = output.File("answers.txt");
    std::ofstream(session.DataDirectory() + "/config_keys.txt", std::ios::app)
        << "\nkey=F1 object=Script command=AskName focus=global\n";
    std::ofstream(session.DataDirectory() + "/startup.py", std::ios::app)
        << "\ndef AskName():\n"
           "    editor.send_command('CommandLine', 'TakeInput', \"prompt='Name:' initialText='draft'\")\n"
           "\n"
           "def TakeInputResponse(text):\n"
           "    with open('" << answers << "', 'a') as f:\n"
           "        f.write(text + '\\n')\n";
    session.InstallProbe("Pause"); // F1 is the question's key
    auto editor = session.StartEditor();
    unsigned long const window = session.WaitForWindow();
    ASSERT_NE(window, 0u) << editor->ErrorsSoFar();
    session.Xdotool({"windowfocus", "--sync", std::to_string(window)});
    // The start-up script answers before the question key is pressed: on a loaded machine
    // the window can be up well before the script has run.
    ASSERT_TRUE(session.WaitForProbe("1", "1")) << session.Diagnostics(*editor);
    auto answered = [&](std::string const &expected) {
        return XvfbSession::WaitFor([&] { return ReadFileBytes(answers) == expected; }, 15.0);
    };

    // The initial text is selected, so typing replaces it; Ctrl+Backspace takes a word back.
    session.Xdotool({"key", "F1"});
    session.Xdotool({"type", "--delay", "30", "Ada Byron"});
    session.Xdotool({"key", "ctrl+BackSpace"});
    session.Xdotool({"type", "--delay", "30", "Lovelace"});
    session.Xdotool({"key", "Return"});
    EXPECT_TRUE(answered("Ada Lovelace\n")) << "answers so far: " << ReadFileBytes(answers) << "\n"
                                           << editor->ErrorsSoFar();

    // Dropped with Escape: nothing is sent, and the next question shows its own text.
    session.Xdotool({"key", "F1"});
    session.Xdotool({"type", "--delay", "30", "gone"});
    session.Xdotool({"key", "Escape"});
    session.Xdotool({"key", "F1"});
    session.Xdotool({"key", "Return"});
    EXPECT_TRUE(answered("Ada Lovelace\ndraft\n")) << "answers so far: " << ReadFileBytes(answers) << "\n"
                                                   << editor->ErrorsSoFar();

    ProcessResult result;
    ASSERT_TRUE(session.Quit(*editor, result, 15.0)) << "Ctrl+Q did not end the editor";
    EXPECT_EQ(result.exitStatus, 0) << result.errors;
}

} // namespace

// Going to a line from the keyboard in the real window: Ctrl+G opens the command line's
// prompt, the user types a line number and presses Enter, and the document's cursor is at
// the start of that line (read back by a script probe bound to F1 as "line,column" from 0).
#include "tests/e2e/EditorTestSupport.h"
#include "tests/support/XvfbSession.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

TEST(GotoLineOnXvfb, CtrlGTheLineNumberAndEnterMoveTheCursorThere)
{
    XvfbSession session;
    std::string reason;
    if (!session.Prepare(reason))
        GTEST_SKIP() << reason;
    std::string lines;
    for (int i = 1; i <= 30; ++i)
        lines += "line " + std::to_string(i) + "\n";
    std::string const file = session.Work().File("lines.txt");
    WriteFileBytes(file, lines);
    TempDir output;
    std::string const probe = output.File("cursor.txt");
    std::ofstream(session.DataDirectory() + "/config_keys.txt", std::ios::app)
        << "\nkey=F1 object=Script command=Probe focus=global\n";
    std::ofstream(session.DataDirectory() + "/startup.py", std::ios::app)
        << "\ndef Probe():\n"
           "    with open('" << probe << "', 'a') as f:\n"
           "        f.write('%s,%s\\n' % (editor.send_command('CurrentDoc', 'GetCursorY'),\n"
           "                              editor.send_command('CurrentDoc', 'GetCursorX')))\n";
    auto editor = session.StartEditor({file});
    unsigned long const window = session.WaitForWindow();
    ASSERT_NE(window, 0u) << editor->ErrorsSoFar();
    session.Xdotool({"windowfocus", "--sync", std::to_string(window)});
    auto probed = [&](std::string const &expected) {
        return XvfbSession::WaitFor([&] { return ReadFileBytes(probe) == expected; }, 15.0);
    };

    session.Xdotool({"key", "F1"});
    ASSERT_TRUE(probed("0,0\n")) << "probe: " << ReadFileBytes(probe) << "\n" << editor->ErrorsSoFar();

    session.Xdotool({"key", "ctrl+g"});
    session.Xdotool({"type", "--delay", "30", "17"});
    session.Xdotool({"key", "Return"});
    session.Xdotool({"key", "F1"});
    EXPECT_TRUE(probed("0,0\n16,0\n")) << "after Ctrl+G 17 Enter the probe read:\n"
                                      << ReadFileBytes(probe) << editor->ErrorsSoFar();

    // Escape drops the question: the cursor stays, and the digit typed reached no document.
    session.Xdotool({"key", "ctrl+g"});
    session.Xdotool({"type", "--delay", "30", "3"});
    session.Xdotool({"key", "Escape"});
    session.Xdotool({"key", "F1"});
    EXPECT_TRUE(probed("0,0\n16,0\n16,0\n")) << ReadFileBytes(probe) << "\n" << editor->ErrorsSoFar();

    ProcessResult result;
    ASSERT_TRUE(session.Quit(*editor, result, 15.0)) << "Ctrl+Q did not end the editor";
    EXPECT_EQ(result.exitStatus, 0) << result.errors;
}

} // namespace

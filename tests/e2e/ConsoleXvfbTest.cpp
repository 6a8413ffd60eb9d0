// The Python console in the real window: the user brings it to the front, types
// statements (one that needs a second line among them) and sees them run; a statement
// that raises SystemExit is reported and the editor carries on until the user quits.
#include "tests/e2e/EditorTestSupport.h"
#include "tests/support/XvfbSession.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

TEST(ConsoleOnXvfb, TypedStatementsRunAndSystemExitDoesNotEndTheEditor)
{
    XvfbSession session;
    std::string reason;
    if (!session.Prepare(reason))
        GTEST_SKIP() << reason;
    TempDir output;
    std::string const answer = output.File("answer.txt");
    std::ofstream(session.DataDirectory() + "/config_keys.txt", std::ios::app)
        << "\nkey=F11 object=GuiManager command=SetFocus PythonOutput focus=global\n";
    auto editor = session.StartEditor();
    unsigned long const window = session.WaitForWindow();
    ASSERT_NE(window, 0u) << editor->ErrorsSoFar();
    session.Xdotool({"windowfocus", "--sync", std::to_string(window)});

    session.Xdotool({"key", "F11"});
    for (char const *line : {"def answer():", "    return 6 * 7", "", "raise SystemExit(1)"}) {
        session.Xdotool({"type", "--delay", "20", line});
        session.Xdotool({"key", "Return"});
    }
    session.Xdotool({"type", "--delay", "20", "open('" + answer + "', 'w').write(str(answer()))"});
    session.Xdotool({"key", "Return"});
    EXPECT_TRUE(XvfbSession::WaitFor([&] { return ReadFileBytes(answer) == "42"; }, 15.0))
        << "written: " << ReadFileBytes(answer) << "\n"
        << editor->ErrorsSoFar();

    ProcessResult result;
    ASSERT_TRUE(session.Quit(*editor, result, 15.0)) << "Ctrl+Q did not end the editor\n" << editor->ErrorsSoFar();
    EXPECT_EQ(result.exitStatus, 0) << result.errors;
}

} // namespace

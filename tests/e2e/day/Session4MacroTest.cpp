// A user's day, fourth session: a macro recorded with Ctrl+Shift+R while editing one line
// (Home, a prefix, End, a suffix, Down), played with Ctrl+Shift+P on the five lines below;
// one Ctrl+Z takes back exactly the last playing, and Ctrl+S writes the rest.
#include "tests/support/XvfbSession.h"

#include <gtest/gtest.h>

namespace {

TEST(DaySession4, AMacroEditsFiveMoreLinesAndEachPlayingUndoesInOneStep)
{
    XvfbSession session;
    std::string reason;
    if (!session.Prepare(reason))
        GTEST_SKIP() << reason;
    std::string const file = session.Work().Write("fruit.txt", "apple\nbanana\ncherry\ndate\nelder\nfig\n");
    session.InstallProbe();
    auto editor = session.StartEditor({file});
    unsigned long const window = session.WaitForWindow();
    ASSERT_NE(window, 0u) << session.Diagnostics(*editor);
    session.Focus(window);
    ASSERT_EQ(session.Probe("editor.send_command('CurrentDoc', 'GetFilename')"), file) << session.Diagnostics(*editor);

    // No probe while recording: its commands would be recorded too.
    session.Keys({"ctrl+shift+r", "Home"});
    session.Type("- ");
    session.Keys({"End"});
    session.Type(";");
    session.Keys({"Down", "ctrl+shift+r"});
    ASSERT_TRUE(session.WaitForProbe("DocumentText()", "- apple;\nbanana\ncherry\ndate\nelder\nfig\n"))
        << session.Diagnostics(*editor);
    EXPECT_EQ(session.Probe("editor.send_command('CurrentDoc', 'GetCursorY')"), "1");

    for (int i = 0; i < 5; ++i)
        session.Keys({"ctrl+shift+p"});
    std::string const played = "- apple;\n- banana;\n- cherry;\n- date;\n- elder;\n- fig;\n";
    ASSERT_TRUE(session.WaitForProbe("DocumentText()", played)) << session.Diagnostics(*editor);

    session.Keys({"ctrl+z"});
    std::string const undone = "- apple;\n- banana;\n- cherry;\n- date;\n- elder;\nfig\n";
    EXPECT_TRUE(session.WaitForProbe("DocumentText()", undone)) << session.Diagnostics(*editor);
    session.Keys({"ctrl+s"});
    EXPECT_TRUE(XvfbSession::WaitFor([&] { return ReadFileBytes(file) == undone; }, 10.0))
        << ReadFileBytes(file) << session.Diagnostics(*editor);

    ProcessResult result;
    ASSERT_TRUE(session.Quit(*editor, result)) << "Ctrl+Q did not end the editor\n" << session.Diagnostics(*editor);
    EXPECT_EQ(result.exitStatus, 0) << result.errors;
}

} // namespace

// A user's day, fourth session: a macro recorded with Ctrl+Shift+R while editing one line
// (Home, a prefix, End, a suffix, Down), played with Ctrl+Shift+Q on the five lines below;
// one Ctrl+Z takes back exactly the last playing, and Ctrl+S writes the rest.
#include "tests/e2e/day/DayWorld.h"

#include <gtest/gtest.h>

namespace {

using DaySession4 = DayWorld;

TEST_F(DaySession4, AMacroEditsFiveMoreLinesAndEachPlayingUndoesInOneStep)
{
    std::string const file = m_session.Work().Write("fruit.txt", "apple\nbanana\ncherry\ndate\nelder\nfig\n");
    ASSERT_TRUE(Start({file})) << Diagnostics();
    ASSERT_EQ(m_session.Probe("editor.send_command('CurrentDoc', 'GetFilename')"), file) << Diagnostics();

    // No probe while recording: its commands would be recorded too.
    m_session.Keys({"ctrl+shift+r", "Home"});
    m_session.Type("- ");
    m_session.Keys({"End"});
    m_session.Type(";");
    m_session.Keys({"Down", "ctrl+shift+r"});
    ASSERT_TRUE(m_session.WaitForProbe("DocumentText()", "- apple;\nbanana\ncherry\ndate\nelder\nfig\n"))
        << Diagnostics();
    EXPECT_EQ(m_session.Probe("editor.send_command('CurrentDoc', 'GetCursorY')"), "1");

    for (int i = 0; i < 5; ++i)
        m_session.Keys({"ctrl+shift+q"});
    std::string const played = "- apple;\n- banana;\n- cherry;\n- date;\n- elder;\n- fig;\n";
    ASSERT_TRUE(m_session.WaitForProbe("DocumentText()", played)) << Diagnostics();

    m_session.Keys({"ctrl+z"});
    std::string const undone = "- apple;\n- banana;\n- cherry;\n- date;\n- elder;\nfig\n";
    EXPECT_TRUE(m_session.WaitForProbe("DocumentText()", undone)) << Diagnostics();
    m_session.Keys({"ctrl+s"});
    EXPECT_TRUE(XvfbSession::WaitFor([&] { return ReadFileBytes(file) == undone; }, 10.0))
        << ReadFileBytes(file) << Diagnostics();

    Quit();
}

} // namespace

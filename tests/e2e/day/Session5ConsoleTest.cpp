// A user's day, fifth session: the Python console, opened from the View menu with the
// keyboard (Alt+V, P) and reached with Alt+Down (showing it leaves the focus where it was), runs typed statements that send commands to the current document:
// a loop over two lines inserts text at the cursor, one more moves the cursor and selects
// a word; the document changes, and Ctrl+S writes it.
#include "tests/e2e/day/DayWorld.h"

#include <gtest/gtest.h>

namespace {

using DaySession5 = DayWorld;

TEST_F(DaySession5, StatementsTypedInTheConsoleEditTheCurrentDocument)
{
    std::string const file = m_session.Work().Write("notes.txt", "end\n");
    ASSERT_TRUE(Start({file})) << Diagnostics();
    ASSERT_EQ(m_session.Probe("editor.send_command('CurrentDoc', 'GetFilename')"), file) << Diagnostics();

    m_session.Keys({"alt+v", "p", "alt+Down"});
    // A compound statement takes a second line and an empty one to end it.
    m_session.TypeLines({"for n in range(2):",
                       "    editor.send_command('CurrentDoc', 'Insert', 'line %d\\n' % n)",
                       "",
                       "editor.send_command('CurrentDoc', 'SetCursorPos', 'x=0 y=2 select=false')",
                       "editor.send_command('CurrentDoc', 'CursorEnd', 'select=true')"});
    std::string const edited = "line 0\nline 1\nend\n";
    // The selection first: reading the whole text drops it.
    EXPECT_TRUE(m_session.WaitForProbe("editor.send_command('CurrentDoc', 'GetSelectionBlock')", "end"))
        << Diagnostics();
    EXPECT_TRUE(m_session.WaitForProbe("DocumentText()", edited)) << Diagnostics();

    m_session.Keys({"ctrl+s"});
    EXPECT_TRUE(XvfbSession::WaitFor([&] { return ReadFileBytes(file) == edited; }, 10.0))
        << ReadFileBytes(file) << Diagnostics();

    Quit();
}

} // namespace

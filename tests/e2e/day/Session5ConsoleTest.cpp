// A user's day, fifth session: the Python console, opened from the View menu with the
// keyboard (Alt+V, P) and reached with Alt+Down (showing it leaves the focus where it was), runs typed statements that send commands to the current document:
// a loop over two lines inserts text at the cursor, one more moves the cursor and selects
// a word; the document changes, and Ctrl+S writes it.
#include "tests/support/XvfbSession.h"

#include <gtest/gtest.h>

namespace {

TEST(DaySession5, StatementsTypedInTheConsoleEditTheCurrentDocument)
{
    XvfbSession session;
    std::string reason;
    if (!session.Prepare(reason))
        GTEST_SKIP() << reason;
    std::string const file = session.Work().Write("notes.txt", "end\n");
    session.InstallProbe();
    auto editor = session.StartEditor({file});
    unsigned long const window = session.WaitForWindow();
    ASSERT_NE(window, 0u) << session.Diagnostics(*editor);
    session.Focus(window);
    ASSERT_EQ(session.Probe("editor.send_command('CurrentDoc', 'GetFilename')"), file) << session.Diagnostics(*editor);

    session.Keys({"alt+v", "p", "alt+Down"});
    // A compound statement takes a second line and an empty one to end it.
    session.TypeLines({"for n in range(2):",
                       "    editor.send_command('CurrentDoc', 'Insert', 'line %d\\n' % n)",
                       "",
                       "editor.send_command('CurrentDoc', 'SetCursorPos', 'x=0 y=2 select=false')",
                       "editor.send_command('CurrentDoc', 'CursorEnd', 'select=true')"});
    std::string const edited = "line 0\nline 1\nend\n";
    // The selection first: reading the whole text drops it.
    EXPECT_TRUE(session.WaitForProbe("editor.send_command('CurrentDoc', 'GetSelectionBlock')", "end"))
        << session.Diagnostics(*editor);
    EXPECT_TRUE(session.WaitForProbe("DocumentText()", edited)) << session.Diagnostics(*editor);

    session.Keys({"ctrl+s"});
    EXPECT_TRUE(XvfbSession::WaitFor([&] { return ReadFileBytes(file) == edited; }, 10.0))
        << ReadFileBytes(file) << session.Diagnostics(*editor);

    ProcessResult result;
    ASSERT_TRUE(session.Quit(*editor, result)) << "Ctrl+Q did not end the editor\n" << session.Diagnostics(*editor);
    EXPECT_EQ(result.exitStatus, 0) << result.errors;
}

} // namespace

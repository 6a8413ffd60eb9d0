// Opening a file without any dialog program: Ctrl+O asks on the command line, Tab
// completes a partial path (a folder with a blank in its name, then a file), Enter opens it.
#include "tests/support/XvfbTest.h"

#include <gtest/gtest.h>

namespace {

using PathPromptOnXvfb = XvfbTest;

TEST_F(PathPromptOnXvfb, WithoutDialogProgramsCtrlOTabCompletesAndEnterOpens)
{
    TempDir const &work = m_session.Work();
    std::string const opened = work.Write("my notes/plan \xC3\xA9t\xC3\xA9.txt", "summer\n");
    work.Write("my notes/other.txt", "other\n");
    work.Write("mine.txt", "mine\n");
    TempDir noPrograms; // PATH: neither zenity nor kdialog
    auto [editor, window] = m_session.StartFocusedEditor({}, {{"PATH", noPrograms.Path()}, {"CODEPLINKET_FILE_DIALOG", ""}});
    ASSERT_NE(window, 0u) << m_session.Diagnostics(*editor);
    std::string const filename = "editor.send_command('CurrentDoc', 'GetFilename')";
    ASSERT_NE(m_session.Probe(filename), "(no answer)") << m_session.Diagnostics(*editor);

    m_session.Keys({"ctrl+o"});
    m_session.Type("m");
    m_session.Keys({"Tab"}); // "mine.txt" and "my notes/" agree on nothing more
    m_session.Type("y");
    m_session.Keys({"Tab"}); // "my notes/"
    m_session.Type("p");
    m_session.Keys({"Tab", "Return"}); // "my notes/plan été.txt"
    EXPECT_TRUE(m_session.WaitForProbe(filename, opened)) << m_session.Diagnostics(*editor);

    ProcessResult result;
    ASSERT_TRUE(m_session.Quit(*editor, result)) << m_session.Diagnostics(*editor);
    EXPECT_EQ(result.exitStatus, 0) << result.errors;
}

} // namespace

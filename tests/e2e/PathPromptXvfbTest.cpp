// Opening a file without any dialog program: Ctrl+O asks on the command line, Tab
// completes a partial path (a folder with a blank in its name, then a file), Enter opens it.
#include "tests/support/XvfbSession.h"

#include <gtest/gtest.h>

namespace {

TEST(PathPromptOnXvfb, WithoutDialogProgramsCtrlOTabCompletesAndEnterOpens)
{
    XvfbSession session;
    std::string reason;
    if (!session.Prepare(reason))
        GTEST_SKIP() << reason;
    TempDir const &work = session.Work();
    std::string const opened = work.Write("my notes/plan \xC3\xA9t\xC3\xA9.txt", "summer\n");
    work.Write("my notes/other.txt", "other\n");
    work.Write("mine.txt", "mine\n");
    TempDir noPrograms; // PATH: neither zenity nor kdialog
    auto [editor, window] = session.StartFocusedEditor({}, {{"PATH", noPrograms.Path()}, {"CODEPLINKET_FILE_DIALOG", ""}});
    ASSERT_NE(window, 0u) << session.Diagnostics(*editor);
    std::string const filename = "editor.send_command('CurrentDoc', 'GetFilename')";
    ASSERT_NE(session.Probe(filename), "(no answer)") << session.Diagnostics(*editor);

    session.Keys({"ctrl+o"});
    session.Type("m");
    session.Keys({"Tab"}); // "mine.txt" and "my notes/" agree on nothing more
    session.Type("y");
    session.Keys({"Tab"}); // "my notes/"
    session.Type("p");
    session.Keys({"Tab", "Return"}); // "my notes/plan été.txt"
    EXPECT_TRUE(session.WaitForProbe(filename, opened)) << session.Diagnostics(*editor);

    ProcessResult result;
    ASSERT_TRUE(session.Quit(*editor, result)) << session.Diagnostics(*editor);
    EXPECT_EQ(result.exitStatus, 0) << result.errors;
}

} // namespace

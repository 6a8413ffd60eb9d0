// Opening a file without any dialog program: Ctrl+O asks on the command line, Tab
// completes a partial path (a folder with a blank in its name, then a file), Enter opens it.
#include "tests/e2e/ProbedEditor.h"

#include <gtest/gtest.h>

namespace {

TEST(PathPromptOnXvfb, WithoutDialogProgramsCtrlOTabCompletesAndEnterOpens)
{
    ProbedEditor editor("editor.send_command('CurrentDoc', 'GetFilename')");
    TempDir const &work = editor.Session().Work();
    std::string const opened = work.Write("my notes/plan \xC3\xA9t\xC3\xA9.txt", "summer\n");
    work.Write("my notes/other.txt", "other\n");
    work.Write("mine.txt", "mine\n");
    TempDir noPrograms; // PATH: neither zenity nor kdialog
    std::string reason;
    if (!editor.Start(reason, {}, {{"PATH", noPrograms.Path()}, {"CODEPLINKET_FILE_DIALOG", ""}})) {
        if (!editor.Prepared())
            GTEST_SKIP() << reason;
        FAIL() << reason;
    }
    std::string const untitled = editor.Probe();
    ASSERT_FALSE(untitled.empty()) << editor.Errors();

    editor.Key("ctrl+o");
    editor.Type("m");
    editor.Key("Tab"); // "mine.txt" and "my notes/" agree on nothing more
    editor.Type("y");
    editor.Key("Tab"); // "my notes/"
    editor.Type("p");
    editor.Key("Tab"); // "my notes/plan été.txt"
    editor.Key("Return");
    EXPECT_TRUE(editor.ProbeUntil(opened)) << "the current document: " << editor.LastProbe() << "\n" << editor.Errors();

    EXPECT_EQ(editor.Quit(), 0) << editor.Errors();
}

} // namespace

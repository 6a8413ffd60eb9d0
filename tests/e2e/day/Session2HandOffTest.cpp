// A user's day, second session: with the editor open on one file, the program is run again
// from another shell for two more files; it hands them to the running editor and ends.
// Ctrl+Tab walks the documents most recently used first, and closing a document with
// unsaved changes asks first: Escape keeps it open, Return (Yes) saves it and closes it.
#include "tests/support/XvfbSession.h"

#include <gtest/gtest.h>

namespace {

std::string const kOpenFiles =
    "'\\n'.join(sorted(editor.send_command('DocViewManager', 'GetAllFilenames').split('\\n')))";
std::string const kCurrentFile = "editor.send_command('CurrentDoc', 'GetFilename')";

TEST(DaySession2, FilesHandedToTheRunningEditorAreSwitchedWithCtrlTabAndClosedAfterTheQuestion)
{
    XvfbSession session;
    std::string reason;
    if (!session.Prepare(reason))
        GTEST_SKIP() << reason;
    std::string const first = session.Work().Write("first.txt", "first\n");
    std::string const second = session.Work().Write("second.txt", "second\n");
    std::string const third = session.Work().Write("third.txt", "third\n");
    session.InstallProbe();
    auto editor = session.StartShared({first});
    unsigned long const window = session.WaitForWindow();
    ASSERT_NE(window, 0u) << session.Diagnostics(*editor);
    session.Focus(window);
    ASSERT_EQ(session.Probe(kCurrentFile), first) << session.Diagnostics(*editor);

    for (std::string const &file : {second, third}) {
        auto handOff = session.StartShared({file});
        ProcessResult handed;
        ASSERT_TRUE(handOff->Wait(handed, 20.0)) << "the second program did not end\n" << session.Diagnostics(*editor);
        EXPECT_EQ(handed.exitStatus, 0) << handed.errors;
        ASSERT_TRUE(session.WaitForProbe(kCurrentFile, file)) << session.Diagnostics(*editor);
    }
    EXPECT_EQ(session.Probe(kOpenFiles), first + "\n" + second + "\n" + third) << session.Diagnostics(*editor);
    session.Focus(window);

    // One Ctrl+Tab goes back to the document used before; a second press, after Ctrl was
    // let go, returns; two presses with Ctrl held reach the oldest.
    session.Keys({"ctrl+Tab"});
    EXPECT_TRUE(session.WaitForProbe(kCurrentFile, second)) << session.Diagnostics(*editor);
    EXPECT_TRUE(XvfbSession::WaitFor(
        [&] { return session.Xdotool({"getwindowname", std::to_string(window)}).find("second.txt") != std::string::npos; },
        10.0))
        << "the title does not name the document shown\n" << session.Diagnostics(*editor);
    session.Keys({"ctrl+Tab"});
    EXPECT_TRUE(session.WaitForProbe(kCurrentFile, third)) << session.Diagnostics(*editor);
    session.Xdotool({"keydown", "ctrl"});
    session.Keys({"Tab", "Tab"});
    session.Xdotool({"keyup", "ctrl"});
    EXPECT_TRUE(session.WaitForProbe(kCurrentFile, first)) << session.Diagnostics(*editor);

    // Unsaved typing in the first file, then Ctrl+W: Escape answers Cancel.
    session.Keys({"ctrl+End"});
    session.Type("more");
    ASSERT_TRUE(session.WaitForProbe("DocumentText()", "first\nmore")) << session.Diagnostics(*editor);
    session.Keys({"ctrl+w"});
    ASSERT_TRUE(session.AnswerQuestionBox("Escape")) << "no question\n" << session.Diagnostics(*editor);
    EXPECT_TRUE(session.WaitForProbe(kCurrentFile, first)) << session.Diagnostics(*editor);
    EXPECT_EQ(session.Probe(kOpenFiles), first + "\n" + second + "\n" + third);
    EXPECT_EQ(ReadFileBytes(first), "first\n");

    session.Focus(window);
    session.Keys({"ctrl+w"});
    ASSERT_TRUE(session.AnswerQuestionBox("Return")) << "no question\n" << session.Diagnostics(*editor);
    EXPECT_TRUE(XvfbSession::WaitFor([&] { return ReadFileBytes(first) == "first\nmore"; }, 15.0))
        << "on disk: " << ReadFileBytes(first) << "\n" << session.Diagnostics(*editor);
    session.Focus(window);
    EXPECT_TRUE(session.WaitForProbe(kOpenFiles, second + "\n" + third)) << session.Diagnostics(*editor);

    ProcessResult result;
    ASSERT_TRUE(session.Quit(*editor, result)) << "Ctrl+Q did not end the editor\n" << session.Diagnostics(*editor);
    EXPECT_EQ(result.exitStatus, 0) << result.errors;
    EXPECT_EQ(ReadFileBytes(second), "second\n");
    EXPECT_EQ(ReadFileBytes(third), "third\n");
}

} // namespace

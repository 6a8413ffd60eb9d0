// A user's day, second session: with the editor open on one file, the program is run again
// from another shell for two more files; it hands them to the running editor and ends.
// Ctrl+Tab walks the documents most recently used first, and closing a document with
// unsaved changes asks first: Escape keeps it open, Return (Yes) saves it and closes it.
#include "tests/e2e/day/DayWorld.h"

#include <gtest/gtest.h>

namespace {

std::string const kOpenFiles =
    "'\\n'.join(sorted(editor.send_command('DocViewManager', 'GetAllFilenames').split('\\n')))";
std::string const kCurrentFile = "editor.send_command('CurrentDoc', 'GetFilename')";

using DaySession2 = DayWorld;

TEST_F(DaySession2, FilesHandedToTheRunningEditorAreSwitchedWithCtrlTabAndClosedAfterTheQuestion)
{
    std::string const first = m_session.Work().Write("first.txt", "first\n");
    std::string const second = m_session.Work().Write("second.txt", "second\n");
    std::string const third = m_session.Work().Write("third.txt", "third\n");
    ASSERT_TRUE(Start({first}, true)) << Diagnostics();
    ASSERT_EQ(m_session.Probe(kCurrentFile), first) << Diagnostics();

    for (std::string const &file : {second, third}) {
        auto handOff = m_session.StartShared({file});
        ProcessResult handed;
        ASSERT_TRUE(handOff->Wait(handed, 20.0)) << "the second program did not end\n" << Diagnostics();
        EXPECT_EQ(handed.exitStatus, 0) << handed.errors;
        ASSERT_TRUE(m_session.WaitForProbe(kCurrentFile, file)) << Diagnostics();
    }
    EXPECT_EQ(m_session.Probe(kOpenFiles), first + "\n" + second + "\n" + third) << Diagnostics();
    m_session.Focus(m_window);

    // One Ctrl+Tab goes back to the document used before; a second press, after Ctrl was
    // let go, returns; two presses with Ctrl held reach the oldest.
    m_session.Keys({"ctrl+Tab"});
    EXPECT_TRUE(m_session.WaitForProbe(kCurrentFile, second)) << Diagnostics();
    EXPECT_TRUE(XvfbSession::WaitFor(
        [&] { return m_session.Xdotool({"getwindowname", std::to_string(m_window)}).find("second.txt") != std::string::npos; },
        10.0))
        << "the title does not name the document shown\n" << Diagnostics();
    m_session.Keys({"ctrl+Tab"});
    EXPECT_TRUE(m_session.WaitForProbe(kCurrentFile, third)) << Diagnostics();
    m_session.Xdotool({"keydown", "ctrl"});
    m_session.Keys({"Tab", "Tab"});
    m_session.Xdotool({"keyup", "ctrl"});
    EXPECT_TRUE(m_session.WaitForProbe(kCurrentFile, first)) << Diagnostics();

    // Unsaved typing in the first file, then Ctrl+W: Escape answers Cancel.
    m_session.Keys({"ctrl+End"});
    m_session.Type("more");
    ASSERT_TRUE(m_session.WaitForProbe("DocumentText()", "first\nmore")) << Diagnostics();
    m_session.Keys({"ctrl+w"});
    ASSERT_TRUE(m_session.AnswerQuestionBox("Escape")) << "no question\n" << Diagnostics();
    EXPECT_TRUE(m_session.WaitForProbe(kCurrentFile, first)) << Diagnostics();
    EXPECT_EQ(m_session.Probe(kOpenFiles), first + "\n" + second + "\n" + third);
    EXPECT_EQ(ReadFileBytes(first), "first\n");

    m_session.Focus(m_window);
    m_session.Keys({"ctrl+w"});
    ASSERT_TRUE(m_session.AnswerQuestionBox("Return")) << "no question\n" << Diagnostics();
    EXPECT_TRUE(XvfbSession::WaitFor([&] { return ReadFileBytes(first) == "first\nmore"; }, 15.0))
        << "on disk: " << ReadFileBytes(first) << "\n" << Diagnostics();
    m_session.Focus(m_window);
    EXPECT_TRUE(m_session.WaitForProbe(kOpenFiles, second + "\n" + third)) << Diagnostics();

    Quit();
    EXPECT_EQ(ReadFileBytes(second), "second\n");
    EXPECT_EQ(ReadFileBytes(third), "third\n");
}

} // namespace

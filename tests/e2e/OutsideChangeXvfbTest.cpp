// Another program changes the file of an open document, in the real window: Ctrl+S on the
// edited document asks before it overwrites the change; Escape keeps the other program's
// bytes on disk and the typing in the editor, and Yes (Return) overwrites. Once saved and
// unmodified, the document reads a later change by itself within the watcher's period.
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"
#include "tests/support/XvfbTest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using OutsideChangeOnXvfb = XvfbTest;

TEST_F(OutsideChangeOnXvfb, SavingAsksBeforeOverwritingAndAnUnmodifiedDocumentReloads)
{
    std::string const path = m_session.Work().Write("notes.txt", "mine\n");
    auto [editor, window] = m_session.StartFocusedEditor({path});
    ASSERT_NE(window, 0u) << m_session.Diagnostics(*editor);

    m_session.Type("edit ");
    ASSERT_TRUE(m_session.WaitForProbe("DocumentText()", "edit mine\n")) << m_session.Diagnostics(*editor);
    ASSERT_TRUE(WriteFileBytes(path, "the other program's\n"));
    m_session.Focus(window);
    m_session.Type("more ");
    ASSERT_TRUE(m_session.WaitForProbe("DocumentText()", "edit more mine\n")) << m_session.Diagnostics(*editor);

    m_session.Keys({"ctrl+s"});
    ASSERT_TRUE(m_session.AnswerQuestionBox("Escape")) << "no question before the overwrite\n"
                                                     << m_session.Diagnostics(*editor);
    EXPECT_EQ(ReadFileBytes(path), "the other program's\n");
    m_session.Focus(window);
    EXPECT_TRUE(m_session.WaitForProbe("DocumentText()", "edit more mine\n")) << m_session.Diagnostics(*editor);

    m_session.Keys({"ctrl+s"});
    ASSERT_TRUE(m_session.AnswerQuestionBox("Return")) << "no question at the second save\n"
                                                     << m_session.Diagnostics(*editor);
    EXPECT_TRUE(XvfbSession::WaitFor([&] { return ReadFileBytes(path) == "edit more mine\n"; }, 15.0))
        << "on disk: " << ReadFileBytes(path) << "\n"
        << m_session.Diagnostics(*editor);

    // Saved, so unmodified: the next change outside is read without a question.
    ASSERT_TRUE(WriteFileBytes(path, "changed again\n"));
    m_session.Focus(window);
    EXPECT_TRUE(m_session.WaitForProbe("DocumentText()", "changed again\n", 20.0)) << m_session.Diagnostics(*editor);
    EXPECT_TRUE(m_session.WindowIdTitled("Code Plinket").empty()) << "a question box is open";

    ProcessResult result;
    ASSERT_TRUE(m_session.Quit(*editor, result)) << m_session.Diagnostics(*editor);
    EXPECT_EQ(result.exitStatus, 0) << result.errors;
}

} // namespace

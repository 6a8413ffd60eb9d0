// Another program changes the file of an open document, in the real window: Ctrl+S on the
// edited document asks before it overwrites the change; Escape keeps the other program's
// bytes on disk and the typing in the editor, and Yes (Return) overwrites. Once saved and
// unmodified, the document reads a later change by itself within the watcher's period.
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"
#include "tests/support/XvfbSession.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(OutsideChangeOnXvfb, SavingAsksBeforeOverwritingAndAnUnmodifiedDocumentReloads)
{
    XvfbSession session;
    std::string reason;
    if (!session.Prepare(reason))
        GTEST_SKIP() << reason;
    std::string const path = session.Work().Write("notes.txt", "mine\n");
    auto [editor, window] = session.StartFocusedEditor({path});
    ASSERT_NE(window, 0u) << session.Diagnostics(*editor);

    session.Type("edit ");
    ASSERT_TRUE(session.WaitForProbe("DocumentText()", "edit mine\n")) << session.Diagnostics(*editor);
    ASSERT_TRUE(WriteFileBytes(path, "the other program's\n"));
    session.Focus(window);
    session.Type("more ");
    ASSERT_TRUE(session.WaitForProbe("DocumentText()", "edit more mine\n")) << session.Diagnostics(*editor);

    session.Keys({"ctrl+s"});
    ASSERT_TRUE(session.AnswerQuestionBox("Escape")) << "no question before the overwrite\n"
                                                     << session.Diagnostics(*editor);
    EXPECT_EQ(ReadFileBytes(path), "the other program's\n");
    session.Focus(window);
    EXPECT_TRUE(session.WaitForProbe("DocumentText()", "edit more mine\n")) << session.Diagnostics(*editor);

    session.Keys({"ctrl+s"});
    ASSERT_TRUE(session.AnswerQuestionBox("Return")) << "no question at the second save\n"
                                                     << session.Diagnostics(*editor);
    EXPECT_TRUE(XvfbSession::WaitFor([&] { return ReadFileBytes(path) == "edit more mine\n"; }, 15.0))
        << "on disk: " << ReadFileBytes(path) << "\n"
        << session.Diagnostics(*editor);

    // Saved, so unmodified: the next change outside is read without a question.
    ASSERT_TRUE(WriteFileBytes(path, "changed again\n"));
    session.Focus(window);
    EXPECT_TRUE(session.WaitForProbe("DocumentText()", "changed again\n", 20.0)) << session.Diagnostics(*editor);
    EXPECT_TRUE(session.WindowIdTitled("Code Plinket").empty()) << "a question box is open";

    ProcessResult result;
    ASSERT_TRUE(session.Quit(*editor, result)) << session.Diagnostics(*editor);
    EXPECT_EQ(result.exitStatus, 0) << result.errors;
}

} // namespace

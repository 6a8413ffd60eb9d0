// Closing the real window with unsaved typing in the untitled document: the question box
// appears, Yes (Return) opens the save dialog (a stand-in that answers with a path), the
// text is saved there, and only then does the program end, with status 0.
#include "tests/e2e/EditorTestSupport.h"
#include "tests/support/XvfbSession.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

TEST(ExitSaveOnXvfb, YesToTheQuestionSavesAnUntitledDocumentThroughTheDialogAndEnds)
{
    XvfbSession session;
    std::string reason;
    if (!session.Prepare(reason))
        GTEST_SKIP() << reason;
    TempDir output;
    std::string const target = output.File("saved.txt");
    std::string const dialog = output.Write("dialog", "#!/bin/sh\necho '" + target + "'\n");
    ASSERT_EQ(chmod(dialog.c_str(), 0700), 0);
    auto editor = session.StartEditor({}, {{"CODEPLINKET_FILE_DIALOG", dialog}});
    unsigned long const window = session.WaitForWindow();
    ASSERT_NE(window, 0u) << editor->ErrorsSoFar();
    std::string const id = std::to_string(window);
    session.Xdotool({"windowfocus", "--sync", id});
    session.Xdotool({"type", "--delay", "30", "hello"});

    ASSERT_TRUE(session.SendCloseRequest(window));
    // Return answers with the box's first button, Yes.
    ASSERT_TRUE(session.AnswerQuestionBox("Return")) << "no question box\n" << session.Diagnostics(*editor);

    ProcessResult result;
    ASSERT_TRUE(editor->Wait(result, 20.0)) << "the editor did not end after the save";
    EXPECT_EQ(result.exitStatus, 0) << result.errors;
    EXPECT_EQ(ReadFileBytes(target), "hello");
}

} // namespace

// Saving through the file dialogs: a stand-in dialog program answers, the answer comes
// back as a posted command naming the document it was asked for, and the exit waits for
// the save of an untitled document. Without a dialog program the command line asks.
#include "commands/PostedCommands.h"
#include "gui/CommandLineBar.h"
#include "platform/ExitRequest.h"
#include "tests/docmanager/ManagerTestSupport.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sys/stat.h>
#include <thread>

namespace {

class DialogWorld : public ManagerWorld {
public:
    // The stand-in prints the answer (nothing: cancelled).
    void DialogAnswers(std::string const &path)
    {
        // The script replaces any earlier one, so call this before the command that opens the
        // dialog. The path is put in single quotes for the shell, so spaces are fine but it must
        // not contain a single quote itself. An empty path makes the script exit with 1 and print
        // nothing.
        std::string const script = "#!/bin/sh\n" + (path.empty() ? std::string("exit 1\n") : "echo '" + path + "'\n");
        ASSERT_EQ(chmod(m_dialogDir.Write("dialog", script).c_str(), 0700), 0);
    }
    // Runs posted commands until the condition holds (the dialog thread posts them).
    bool PumpUntil(std::function<bool()> const &done)
    {
        // Up to 1000 rounds with 10 milliseconds between them give the dialog about ten seconds.
        // The condition is tested after each dispatch, so a command that has just run is seen at
        // once; false means the time ran out.
        for (int i = 0; i < 1000; ++i) {
            DispatchPostedCommands();
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

private:
    TempDir m_dialogDir;
    // Declared after m_dialogDir because it needs that folder's path. The script itself may be
    // written later, by DialogAnswers.
    ScopedEnvironmentVariable m_standIn{"CODEPLINKET_FILE_DIALOG", m_dialogDir.File("dialog")};
};

TEST(SaveDialogFlow, TheAnswerSavesTheDocumentItWasAskedForEvenWhenAnotherIsCurrent)
{
    DialogWorld w;
    w.Type("untitled text");
    std::string const target = w.Files().File("chosen.txt");
    w.DialogAnswers(target);
    // Send returns without waiting for the answer, and nothing posted is dispatched until
    // PumpUntil. By then other.txt is the current document, so saving whichever is current would
    // write the wrong one.
    w.Send("Save"); // untitled: the save dialog
    w.Send("Open", w.File("other.txt", "other\n").c_str());
    // ReadFile gives "" until the file exists, so the condition simply stays false while waiting.
    ASSERT_TRUE(w.PumpUntil([&] { return ReadFile(target) == "untitled text"; }));
    EXPECT_EQ(ReadFile(w.Files().File("other.txt")), "other\n");
    EXPECT_EQ(w.Names(), (std::vector<std::string>{"chosen.txt", "other.txt"}));
}

TEST(SaveDialogFlow, TheExitWaitsForTheSaveOfAnUntitledDocument)
{
    for (bool chooses : {true, false}) {
        SCOPED_TRACE(chooses ? "a name chosen" : "dialog cancelled");
        DialogWorld w;
        // The exit request outlives a single world, so one left by an earlier test or pass is
        // thrown away here.
        TakeAppExitRequest();
        w.Type("keep me");
        std::string const target = w.Files().File("kept.txt");
        w.DialogAnswers(chooses ? target : "");
        w.World().Platform().QueueAnswer(MessageBoxAnswer::Yes);
        EXPECT_EQ(w.Manager().CheckUnsavedDocuments(), ExitDecision::Cancel) << "not before the save";
        EXPECT_EQ(w.Manager().CheckUnsavedDocuments(), ExitDecision::Cancel) << "no second question meanwhile";
        // Two checks but a single message box: while the save is pending the user isn't asked
        // again.
        EXPECT_EQ(w.World().Platform().m_boxes.size(), 1u);
        EXPECT_TRUE(w.Manager().IsExitWaitingForSave());
        ASSERT_TRUE(w.PumpUntil([&] { return !w.Manager().IsExitWaitingForSave(); }));
        // The waiting ends either way, but only a finished save asks for the exit again. A
        // cancelled dialog leaves the program running with its text unsaved.
        EXPECT_EQ(TakeAppExitRequest(), chooses);
        EXPECT_EQ(ReadFile(target), chooses ? "keep me" : "");
        if (chooses) {
            EXPECT_EQ(w.Manager().CheckUnsavedDocuments(), ExitDecision::GoAhead);
        }
    }
}

TEST(SaveDialogFlow, WithoutADialogProgramTheCommandLineAsks)
{
    DialogWorld w;
    ScopedEnvironmentVariable const noStandIn("CODEPLINKET_FILE_DIALOG", w.Files().File("no-such-dialog"));
    w.Type("typed");
    w.Send("SaveAsWithDialog");
    auto *bar = w.World().Find<CommandLineBar>("CommandLine");
    ASSERT_NE(bar, nullptr);
    // The prompt also arrives through posted commands, so the bar isn't ready as soon as Send
    // returns.
    ASSERT_TRUE(w.PumpUntil([&] { return bar->IsTakingInput(); }));
    EXPECT_EQ(bar->Prompt(), "Save as:");
    std::string const target = w.Files().File("typed.txt");
    SendCommandAndFree("test", "CommandLine", "insert_text", target.c_str());
    // Return delivers the answer directly: the file is already written on the next line, with no
    // pumping in between.
    SendCommandAndFree("test", "CommandLine", "EditBoxReturn", "");
    EXPECT_EQ(ReadFile(target), "typed");
    EXPECT_EQ(w.CurrentName(), "typed.txt");
}

// Without a dialog program the open prompt completes on Tab from the current document's
// folder, and a relative answer is taken from there too.
TEST(SaveDialogFlow, WithoutADialogProgramTheOpenPromptCompletesFromTheDocumentsFolder)
{
    DialogWorld w;
    ScopedEnvironmentVariable const noStandIn("CODEPLINKET_FILE_DIALOG", w.Files().File("no-such-dialog"));
    w.Send("Open", w.File("project/main.c", "int main;\n").c_str());
    w.File("project/notes about it.txt", "notes\n");
    // A decoy that also starts with "no", one folder up. Completion from the wrong folder would
    // find this name.
    w.File("notes elsewhere.txt", "elsewhere\n");
    w.Send("OpenDialog");
    auto *bar = w.World().Find<CommandLineBar>("CommandLine");
    ASSERT_TRUE(w.PumpUntil([&] { return bar->IsTakingInput(); }));
    EXPECT_EQ(bar->Prompt(), "Open:");
    SendCommandAndFree("test", "CommandLine", "insert_text", "no");
    // In the project folder "no" fits only one name, so Tab fills in all of it, spaces included.
    SendCommandAndFree("test", "CommandLine", "insert_text", "\t");
    EXPECT_EQ(bar->Box().GetText(), "notes about it.txt");
    SendCommandAndFree("test", "CommandLine", "EditBoxReturn", "");
    EXPECT_EQ(w.CurrentName(), "notes about it.txt");
    EXPECT_EQ(w.Names(), (std::vector<std::string>{"main.c", "notes about it.txt"}));
}

} // namespace

namespace {

TEST(SaveDialogFlow, CloseAnsweredYesSavesThroughTheWholeFlow)
{
    struct Case {
        char const *name;
        bool untitled;
        bool readOnly;
        bool closed;
    };
    // The untitled document is written to a new name and closed. The read-only file keeps "old"
    // and stays open. The ordinary file becomes "new old", as the typing goes in at its start.
    for (Case const &c : {Case{"untitled: named in the dialog, then closed", true, false, true},
                          Case{"read-only file: says why, stays open", false, true, false},
                          Case{"file: saved and closed", false, false, true}}) {
        SCOPED_TRACE(c.name);
        DialogWorld w;
        std::string const file = w.File("a.txt", "old\n");
        std::string const target = c.untitled ? w.Files().File("named.txt") : file;
        if (!c.untitled)
            w.Send("Open", file.c_str());
        if (c.readOnly)
            chmod(file.c_str(), 0444);
        w.DialogAnswers(target);
        w.Type("new ");
        w.World().Platform().QueueAnswer(MessageBoxAnswer::Yes);
        w.Send("Close");
        if (c.untitled) {
            // Only the untitled case needs pumping, since its save waits for the dialog; the other
            // two are settled before Send returns.
            ASSERT_TRUE(w.PumpUntil([&] { return w.Manager().Count() == 0; }));
        }
        EXPECT_EQ(w.Manager().Count(), c.closed ? 0 : 1);
        EXPECT_EQ(ReadFile(target), c.readOnly ? "old\n" : c.untitled ? "new " : "new old\n");
        if (!c.closed) {
            EXPECT_TRUE(w.Current().IsModified());
            // The last box is looked at because the question whether to save came before it.
            EXPECT_NE(w.World().Platform().m_boxes.back().text.find("read only"), std::string::npos);
        }
    }
}

} // namespace

// The document manager and the recovery folder: unsaved work reaches the folder in the
// frame of the change (a file's own text as the base, the edits after it), leaves it when saved,
// closed with "No", reloaded or at a clean exit, and a failing folder is reported once.
// At start-up what an ended run left comes back as modified, marked documents.
#include "commands/StatusMessages.h"
#include "docmanager/DocumentOrder.h"
#include "document/RecoveryFile.h"
#include "document/RecoveryFolder.h"
#include "document/RecoveryKeeper.h"
#include "tests/docmanager/ManagerTestSupport.h"
#include "tests/document/DocumentTestSupport.h"

#include <dirent.h>
#include <functional>
#include <unistd.h>

namespace {

// The recovery files in the home folder's recovery folder (".damaged" ones too).
std::vector<std::string> RecoveryFiles(ManagerWorld &w)
{
    // A folder that can't be opened gives an empty list, just as an empty folder does, so a test
    // that expects files has to assert their count first.
    std::vector<std::string> names;
    if (DIR *folder = opendir(w.Home("recovery").c_str())) {
        while (dirent const *entry = readdir(folder))
            if (entry->d_name[0] != '.')
                names.push_back(entry->d_name);
        closedir(folder);
    }
    // readdir returns entries in no set order, so the names are sorted to give files[0] and the
    // loops a fixed order.
    std::sort(names.begin(), names.end());
    return names;
}

// Reads one recovery file back through ReadRecoveryFile and returns the whole text it stands for,
// with the edits already applied to the base. A file that can't be read is a failure that prints
// the reader's reason, but the test goes on with whatever text the record holds.
std::string RecoveredText(ManagerWorld &w, std::string const &name)
{
    RecoveryRecord record;
    std::string reason;
    EXPECT_EQ(ReadRecoveryFile(w.Home("recovery/" + name), record, reason), RecoveryReadResult::Read) << reason;
    return record.text;
}

// Frames far enough apart for every modified document to be written, and the writes done.
void KeepAll(ManagerWorld &w, double &now)
{
    // The time is passed in, so frames can lie kMostLostSeconds apart without any waiting. The
    // caller's now moves on by three such steps, and its next call continues from there instead of
    // going back in time.
    for (int i = 0; i < 3; ++i) {
        w.Manager().KeepUnsavedWork(now);
        now += RecoveryKeeper::kMostLostSeconds;
    }
    // Without this wait a test could look into the folder before the writes have landed there.
    w.Manager().FlushKeptWork();
}

TEST(RecoveryManager, UnsavedWorkIsKeptInTheFrameOfTheChangeAsTheFileAndItsEdits)
{
    ManagerWorld w;
    w.Send("Open", w.File("a.txt", "saved\n").c_str());
    w.Manager().KeepUnsavedWork(9.0); // seen unmodified: its file stands for its text
    w.Type("typed ");
    w.Manager().KeepUnsavedWork(10.0);
    w.Manager().FlushKeptWork();
    std::vector<std::string> const files = RecoveryFiles(w);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(RecoveredText(w, files[0]), "typed saved\n");
    std::string const kept = ReadFile(w.Home("recovery/" + files[0]));
    // The base is stored with its length in bytes: "saved\n" is 6. The typed text is not part of
    // it; it follows as an edit.
    EXPECT_NE(kept.find("base 6\nsaved\n"), std::string::npos) << kept;
    EXPECT_EQ(ReadFile(w.Files().File("a.txt")), "saved\n");

    // The cursor stands after "typed ", so "more " lands there. The second write, 0.1 seconds
    // later, has to go to the same recovery file, because files[0] is read again under its old
    // name.
    w.Type("more ");
    w.Manager().KeepUnsavedWork(10.1);
    w.Manager().FlushKeptWork();
    EXPECT_EQ(RecoveredText(w, files[0]), "typed more saved\n");
}

// One way for unsaved work to end. An answer to a message box has to be queued before the command
// is sent, since the box is answered while the command runs.
struct LeavingCase {
    char const *what;
    std::function<void(ManagerWorld &)> leave;
};

TEST(RecoveryManager, SavingClosingWithNoAndReloadingRemoveTheFile)
{
    LeavingCase const cases[] = {
        {"saved", [](ManagerWorld &w) { w.Send("Save"); }},
        {"closed with No",
         [](ManagerWorld &w) {
             w.World().Platform().QueueAnswer(MessageBoxAnswer::No);
             w.Send("Close");
         }},
        {"reloaded",
         [](ManagerWorld &w) {
             w.World().Platform().QueueAnswer(MessageBoxAnswer::Ok);
             w.Send("ReloadDoc");
         }},
    };
    for (LeavingCase const &c : cases) {
        // Each case gets a world of its own, so a file left by the case before can't be counted.
        ManagerWorld w;
        w.Send("Open", w.File("a.txt", "saved\n").c_str());
        w.Type("typed ");
        double now = 10.0;
        KeepAll(w, now);
        // Without this check a run that never wrote a file would pass the test for an empty folder
        // below.
        ASSERT_EQ(RecoveryFiles(w).size(), 1u) << c.what;
        c.leave(w);
        w.Manager().FlushKeptWork(); // no frame needed
        EXPECT_TRUE(RecoveryFiles(w).empty()) << c.what;
    }
}

TEST(RecoveryManager, TheExitRemovesTheFilesOnlyOnceEveryQuestionIsAnswered)
{
    ManagerWorld w;
    w.Send("Open", w.File("a.txt").c_str());
    w.Type("one ");
    w.Send("Open", w.File("b.txt").c_str());
    w.Type("two ");
    double now = 10.0;
    KeepAll(w, now);
    ASSERT_EQ(RecoveryFiles(w).size(), 2u);
    // Queues the answers in the order the questions will come, then asks CheckUnsavedDocuments
    // again for as long as it defers. The flush comes before the return so that the folder can be
    // listed straight away.
    auto exitWith = [&](std::vector<MessageBoxAnswer> const &answers) {
        for (MessageBoxAnswer answer : answers)
            w.World().Platform().QueueAnswer(answer);
        ExitDecision decision;
        while ((decision = w.Manager().CheckUnsavedDocuments()) == ExitDecision::Defer) {
        }
        w.Manager().FlushKeptWork();
        return decision;
    };

    // The "No" for the first document must not remove its file yet: the "Cancel" that follows
    // keeps both documents open with their changes.
    EXPECT_EQ(exitWith({MessageBoxAnswer::No, MessageBoxAnswer::Cancel}), ExitDecision::Cancel);
    EXPECT_EQ(RecoveryFiles(w).size(), 2u); // the exit was given up: the work is still kept
    EXPECT_EQ(exitWith({MessageBoxAnswer::No, MessageBoxAnswer::No}), ExitDecision::GoAhead);
    EXPECT_TRUE(RecoveryFiles(w).empty());
    EXPECT_EQ(ReadFile(w.Files().File("a.txt")), "text\n");
}

TEST(RecoveryManager, AFolderThatFailsIsReportedOnceAndEditingGoesOn)
{
    ManagerWorld w;
    w.Send("Open", w.File("a.txt", "saved\n").c_str());
    // The folder is replaced by a file after start-up: every write fails, whoever runs it.
    std::string const folder = w.Home("recovery");
    // rmdir fails on a folder that has entries, so this also requires that opening the unmodified
    // document left nothing there.
    ASSERT_EQ(rmdir(folder.c_str()), 0);
    WriteFileBytes(folder, "in the way");
    // The serial is compared and not just the text, because a message repeated word for word would
    // show only in the serial.
    unsigned const before = GetStatusMessage().serial;

    double now = 10.0;
    w.Type("first ");
    KeepAll(w, now);
    w.Manager().KeepUnsavedWork(now); // takes the failure
    EXPECT_EQ(GetStatusMessage().serial, before + 1);
    EXPECT_TRUE(GetStatusMessage().isError);
    EXPECT_NE(GetStatusMessage().text.find("Couldn't write the recovery file"), std::string::npos)
        << GetStatusMessage().text;

    // More unsaved work while the folder is still blocked must neither add a message nor get in
    // the way of typing and saving.
    w.Type("second ");
    KeepAll(w, now);
    w.Manager().KeepUnsavedWork(now);
    EXPECT_EQ(GetStatusMessage().serial, before + 1); // said once
    EXPECT_EQ(SavedBytes(w.Current()), "first second saved\n");
    w.Send("Save");
    EXPECT_EQ(ReadFile(w.Files().File("a.txt")), "first second saved\n");
}

// Files as a run that has ended left them: its identity is this process's id with another
// start time, which is not running.
class LeftOverTest : public ::testing::Test {
protected:
    // Writes a record under the ended run's identity, both in the file name and in the record
    // itself, whatever writer the caller set. Call it before Restart, which picks the files up. A
    // failed assertion here ends only this helper, not the test.
    void Leave(int number, RecoveryRecord record)
    {
        record.writer = m_ended;
        std::string error;
        RecoveryFolder const folder(m_world.Home("recovery"));
        ASSERT_TRUE(folder.Prepare(error)) << error;
        ASSERT_TRUE(WriteRecoveryFile(folder.FileFor(m_ended, number), record, error)) << error;
    }
    // For an untitled document the path holds its name, such as "Untitled 3", and no place on
    // disk.
    static RecoveryRecord Record(bool untitled, std::string path, std::string text, bool dos = false)
    {
        RecoveryRecord record;
        record.untitled = untitled;
        record.path = std::move(path);
        record.text = std::move(text);
        record.dosLineEndings = dos;
        return record;
    }
    int IndexOf(std::string const &path) { return m_world.Manager().GetDocViewIndex(path); }

    ProcessIdentity const m_ended{getpid(), 1};
    ManagerWorld m_world;
};

TEST_F(LeftOverTest, EachComesBackModifiedAndMarkedWithItsFileUntouched)
{
    ManagerWorld &w = m_world;
    std::string const fileText = std::string("first\r\nsecond\r\n", 15);
    std::string const path = w.File("notes.txt", fileText);
    // The length is given because a string made from a plain literal ends at its first NUL. The
    // first line has 7 bytes and the second 10 with the NUL, 17 in all; without the length only 9
    // would be left.
    std::string const recovered = std::string("first\r\nse\0cond!\r\n", 17);
    Leave(1, Record(false, path, recovered, true));
    Leave(2, Record(true, "Untitled 3", "draft\nideas"));
    // This file is never created, so its record has no document on disk to go into and must come
    // back as an untitled one.
    std::string const gone = w.Files().File("gone.txt");
    Leave(3, Record(false, gone, "kept anyway\n"));
    w.Restart();

    ASSERT_EQ(w.Manager().Count(), 3) << ::testing::PrintToString(w.Names());
    int const file = IndexOf(path);
    ASSERT_GE(file, 0);
    EXPECT_TRUE(w.Doc(file).IsModified());
    EXPECT_TRUE(w.Manager().IsRecovered(file));
    EXPECT_TRUE(SavedBytes(w.Doc(file)) == recovered);
    EXPECT_EQ(ReadFile(path), fileText);
    int x = 0, y = 0;
    ASSERT_TRUE(w.Doc(file).Undo(x, y));
    EXPECT_EQ(SavedBytes(w.Doc(file)), fileText); // one undo goes back to the file
    // Puts the recovered text back. The checks of the kept file and of the save further down
    // depend on it.
    ASSERT_TRUE(w.Doc(file).Redo(x, y));

    // Untitled documents are numbered afresh: the record named "Untitled 3" comes back as the
    // first, and the one whose file is gone as the second.
    int const untitled = IndexOf(UntitledName(1));
    ASSERT_GE(untitled, 0);
    EXPECT_TRUE(w.Manager().IsRecovered(untitled));
    EXPECT_EQ(SavedBytes(w.Doc(untitled)), "draft\nideas");
    int const orphan = IndexOf(UntitledName(2));
    ASSERT_GE(orphan, 0);
    EXPECT_EQ(SavedBytes(w.Doc(orphan)), "kept anyway\n");
    EXPECT_FALSE(std::ifstream(gone).good());

    std::string const message = GetStatusMessage().text;
    EXPECT_FALSE(GetStatusMessage().isError);
    // A single message has to name all three documents, and for the one without its file also the
    // path it came from.
    for (std::string const &name : {path, UntitledName(1), UntitledName(2) + " (from " + gone + ")"})
        EXPECT_NE(message.find(name), std::string::npos) << message;
    EXPECT_EQ(w.Send("GetRecoveredFilenames"), w.Doc(0).GetFullPath() + "\n" + w.Doc(1).GetFullPath() + "\n" +
                                                   w.Doc(2).GetFullPath());

    // The files are this run's now; a save ends the mark and the file.
    std::vector<std::string> files = RecoveryFiles(w);
    ASSERT_EQ(files.size(), 3u);
    // File names carry the writer's process id and start time. None may still show the ended
    // run's, while the count of three shows that no work was dropped on the way.
    for (std::string const &name : files)
        EXPECT_EQ(name.find(std::to_string(m_ended.pid) + "-1-"), std::string::npos) << name;
    // Kept on from here as the file and the recovered changes, not a copy of the text.
    w.Manager().KeepUnsavedWork(100.0);
    w.Manager().FlushKeptWork();
    // Counts the records that have the path of notes.txt on a line of its own. Without the count
    // the loop could skip every file and check nothing.
    int asFile = 0;
    for (std::string const &name : RecoveryFiles(w)) {
        std::string const kept = ReadFile(w.Home("recovery/" + name));
        if (kept.find("\n" + path + "\n") == std::string::npos)
            continue;
        ++asFile;
        // 15 is the length of the file's text in bytes, with the carriage returns counted.
        EXPECT_NE(kept.find("base 15\n" + fileText), std::string::npos) << kept;
        EXPECT_TRUE(RecoveredText(w, name) == recovered);
    }
    EXPECT_EQ(asFile, 1);
    // "Save" acts on the current document, so the recovered file has to be made current first.
    w.Manager().MakeDocCurrent(file);
    w.Send("Save");
    w.Manager().KeepUnsavedWork(200.0);
    w.Manager().FlushKeptWork();
    EXPECT_TRUE(ReadFile(path) == recovered);
    EXPECT_FALSE(w.Manager().IsRecovered(IndexOf(path)));
    // Only the saved document's file goes; the two untitled documents are still unsaved.
    EXPECT_EQ(RecoveryFiles(w).size(), 2u);
}

TEST_F(LeftOverTest, ADamagedFileIsKeptAsideAndReported)
{
    ManagerWorld &w = m_world;
    // A whole file next to the damaged one shows that a file that can't be read doesn't keep the
    // others from coming back.
    Leave(1, Record(true, "Untitled 1", "whole"));
    RecoveryFolder const folder(w.Home("recovery"));
    std::string const damaged = folder.FileFor(m_ended, 2);
    WriteFileBytes(damaged, "codeplinket-recovery 1\ncut short");
    w.Restart();

    EXPECT_EQ(SavedBytes(w.Current()), "whole");
    // The recovered names and the damaged file share one message, which counts as an error even
    // though some work came back.
    EXPECT_TRUE(GetStatusMessage().isError);
    EXPECT_NE(GetStatusMessage().text.find("Recovered unsaved work: " + UntitledName(1)), std::string::npos)
        << GetStatusMessage().text;
    EXPECT_NE(GetStatusMessage().text.find(".damaged"), std::string::npos) << GetStatusMessage().text;
    std::vector<std::string> const files = RecoveryFiles(w);
    EXPECT_EQ(std::count_if(files.begin(), files.end(),
                            [](std::string const &name) { return name.find(".damaged") != std::string::npos; }),
              1);
}

TEST_F(LeftOverTest, WorkOnAFileOpenedFromTheLastRunGoesIntoThatDocument)
{
    ManagerWorld &w = m_world;
    std::string const path = w.File("listed.txt", "listed\n");
    w.Send("Open", path.c_str());
    Leave(1, Record(false, path, "listed and changed\n"));
    w.Restart(); // opened_files.prj opens it first

    // There must be one document, not two: the record's path is already open, so its text goes
    // into that document.
    ASSERT_EQ(w.Manager().Count(), 1) << ::testing::PrintToString(w.Names());
    EXPECT_EQ(SavedBytes(w.Doc(0)), "listed and changed\n");
    EXPECT_TRUE(w.Manager().IsRecovered(0));
}

} // namespace

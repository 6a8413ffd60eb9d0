// Saving: the safe rewrite, failures that leave the file alone, the save command's
// clean-up and messages, save-as, read-only files and the changed-on-disk test.
#include "tests/document/DocumentTestSupport.h"
#include "tests/document/EditingTestSupport.h"

#include "commands/StatusMessages.h"
#include "document/DocumentCommands.h"
#include "foundation/FileRewriter.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <csignal>
#include <cstring>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Edits documents loaded from a temporary folder, saves them directly or through the save command,
// and checks three things: the bytes on disk, the document's modified state, and the status
// message or message box the user gets. Failures come from an injected rewrite error or from a
// real limit on the disk or file size. The fixture holds the folder, a fake platform that records
// message boxes, and a file watcher that scans only when a test runs a pass. Status message and
// injected failure are shared by all tests, so they are reset around each one.
class DocumentSave : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearStatusMessage();
    }
    void TearDown() override
    {
        // CleanUpStaysWhenTheWriteFails leaves its failure set and relies on this reset; without
        // it the next save in the process would fail too.
        SetRewriteFailureForTesting(RewriteFailure::None);
    }

    std::vector<std::string> DirectoryEntries() const { return ListDirectoryNames(m_dir.Path()); }

    // Declared first and so destroyed last: the folder outlives the watcher, the platform and
    // whatever a test body creates in it.
    TempDir m_dir;
    FakePlatform m_platform;
    WatcherForTest m_files;
};

TEST_F(DocumentSave, SaveMarksTheDocumentUnmodifiedAndUndoFindsTheSavedState)
{
    std::string const path = m_dir.Write("a.txt", "one\ntwo");
    Document document;
    ASSERT_TRUE(document.Load(path));
    TypeText(document, 3, 0, "!");
    EXPECT_TRUE(document.IsModified());
    ASSERT_TRUE(SaveDocumentAndReport(document, DocumentSaveOptions()));
    EXPECT_EQ(GetStatusMessage().text, "File saved");
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(ReadFileBytes(path), "one!\ntwo");

    // Save, type, undo: unmodified again.
    TypeText(document, 4, 0, "?");
    // The "?" was typed right behind the "!", yet undo must take back only the "?". So the save
    // has to end the typing run, or both would share one record.
    int x, y;
    document.Undo(x, y);
    EXPECT_FALSE(document.IsModified());

    // Save, undo twice, type: the saved state can no longer be reached.
    document.Undo(x, y);
    // The save was made at undo index 0. After two undos the index is -1, and this typing puts a
    // different record at 0. The saved index must therefore become -2, which no position in the
    // history has, since -1 already stands for the start.
    TypeText(document, 0, 1, "x");
    EXPECT_EQ(document.GetSavedUndoIndex(), -2);
    document.Undo(x, y);
    EXPECT_TRUE(document.IsModified());
}

// A failure at any step of the rewrite leaves the file as it was, no temporary file behind,
// the document modified, and the user told why, the system's reason first.
TEST_F(DocumentSave, FailureAtAnyStepLeavesTheFileAlone)
{
    // The reasons are the system's texts for EACCES, ENOSPC, EIO (twice) and EXDEV, so these rows
    // depend on the wording of the C library.
    struct Case {
        RewriteFailure failure;
        char const *message; // how the box begins
    } const cases[] = {
        {RewriteFailure::Create, "Couldn't save file: Permission denied\n\nCould not save '"},
        {RewriteFailure::Write, "Couldn't save file: No space left on device\n\nCould not save '"},
        {RewriteFailure::Fsync, "Couldn't save file: Input/output error\n\nCould not save '"},
        {RewriteFailure::Close, "Couldn't save file: Input/output error\n\nCould not save '"},
        {RewriteFailure::Rename, "Couldn't save file: Invalid cross-device link\n\nCould not save '"},
    };
    for (auto const &[failure, message] : cases) {
        std::string const original = "keep\r\nthese\r\nbytes\r\n";
        std::string const path = m_dir.Write("keep.txt", original);
        Document document;
        ASSERT_TRUE(document.Load(path));
        TypeText(document, 0, 0, "changed ");
        // All rounds share one fake platform; clearing it lets the check below count just this
        // round's box.
        m_platform.m_boxes.clear();

        SetRewriteFailureForTesting(failure);
        EXPECT_FALSE(SaveDocumentAndReport(document, DocumentSaveOptions()));
        // Reset before the checks, because the same document has to save successfully at the end
        // of the round.
        SetRewriteFailureForTesting(RewriteFailure::None);

        EXPECT_EQ(ReadFileBytes(path), original) << static_cast<int>(failure);
        // A temporary file left behind would show up as a second name.
        EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{"keep.txt"}) << static_cast<int>(failure);
        EXPECT_TRUE(document.IsModified());
        ASSERT_EQ(m_platform.m_boxes.size(), 1u);
        EXPECT_EQ(m_platform.m_boxes[0].title, "Code Plinket");
        // rfind with position 0 can match only at the start, so this tests how the text begins;
        // the path that follows differs from run to run.
        EXPECT_EQ(m_platform.m_boxes[0].text.rfind(message, 0), 0u) << m_platform.m_boxes[0].text;
        EXPECT_FALSE(document.HasChangedOnDisk());

        // The same document saves fine once the disk behaves again.
        ASSERT_TRUE(document.Save()) << document.GetSaveError();
        EXPECT_EQ(ReadFileBytes(path), "changed " + original);
        EXPECT_FALSE(document.IsModified());
    }
}

// A disk that fills up during the save, for real: a tiny file system of its own where the
// test may mount one (as root), and a limit on the size of the files this process writes,
// which anyone may set.
class FullDisk {
public:
    explicit FullDisk(std::string folder) : m_folder(std::move(folder))
    {
        // Without the right to mount, this only leaves m_mounted false, and the test decides what
        // that means. It uses the member because the parameter has been moved from.
        m_mounted = mount("tmpfs", m_folder.c_str(), "tmpfs", 0, "size=64k") == 0;
    }
    ~FullDisk()
    {
        // MNT_DETACH takes the mount out of the tree at once even if something still uses it, so
        // the folder can be removed afterwards.
        if (m_mounted)
            umount2(m_folder.c_str(), MNT_DETACH);
    }
    bool Mounted() const { return m_mounted; }

private:
    std::string m_folder;
    bool m_mounted = false;
};

// Holds for the whole process, not just one file, so it should live no longer than the saves it is
// meant for.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        // By default the signal ends the process, so it is ignored before the limit is lowered.
        m_oldAction = signal(SIGXFSZ, SIG_IGN); // the write fails with EFBIG instead
        // Only the soft limit goes down. Without privileges a lowered hard limit could not be
        // raised again, and the destructor could not restore the old state.
        rlimit const limit = {bytes, m_old.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        // The limit is lifted before the signal gets its old action back, the reverse of the
        // constructor, so no write can meet the limit with the default action in place.
        setrlimit(RLIMIT_FSIZE, &m_old);
        signal(SIGXFSZ, m_oldAction);
    }

private:
    rlimit m_old = {};
    sighandler_t m_oldAction = SIG_DFL;
};

TEST_F(DocumentSave, ADiskThatFillsUpIsTheReasonGiven)
{
    std::string const original(1000, 'o');
    // With the original 1000 bytes the save needs 201,000, more than both the 64 KiB file system
    // and the limit of 100,000 bytes; the original alone fits in either.
    std::string const added(200'000, 'a');
    // An ASSERT in here leaves only the lambda, so the second scenario still runs when the first
    // one fails.
    auto saveTooMuch = [&](std::string const &folder, char const *reason) {
        std::string const path = folder + "/full.txt";
        WriteFileBytes(path, original);
        Document document;
        ASSERT_TRUE(document.Load(path));
        TypeText(document, 0, 0, added);
        m_platform.m_boxes.clear();
        EXPECT_FALSE(SaveDocumentAndReport(document, DocumentSaveOptions()));
        ASSERT_EQ(m_platform.m_boxes.size(), 1u);
        std::string const &text = m_platform.m_boxes[0].text;
        EXPECT_EQ(text.rfind("Couldn't save file: " + std::string(reason) + "\n\n", 0), 0u) << text;
        EXPECT_EQ(text.find("reason unknown"), std::string::npos) << text;
        EXPECT_EQ(ReadFileBytes(path), original);
        EXPECT_EQ(ListDirectoryNames(folder), std::vector<std::string>{"full.txt"});
        EXPECT_TRUE(document.IsModified());
    };

    std::string const small = m_dir.File("small");
    ASSERT_EQ(mkdir(small.c_str(), 0700), 0);
    // Mounted before anything is written to the folder, since a mount hides what the folder held.
    FullDisk const disk(small);
    // Where mounting is refused this half is skipped, which is accepted only when the test does
    // not run as root.
    if (disk.Mounted())
        saveTooMuch(small, "No space left on device");
    else
        EXPECT_NE(geteuid(), 0u) << "root could not mount a file system of 64 KiB: " << strerror(errno);

    std::string const limited = m_dir.File("limited");
    ASSERT_EQ(mkdir(limited.c_str(), 0700), 0);
    FileSizeLimit const limit(100'000);
    saveTooMuch(limited, "File too large");
}

TEST_F(DocumentSave, ModeAndSymbolicLinkAreKept)
{
    std::string const target = m_dir.Write("target.txt", "text\n");
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    std::string const link = m_dir.File("link.txt");
    // The link is relative, so it resolves against its own folder, where target.txt lies.
    ASSERT_EQ(symlink("target.txt", link.c_str()), 0);

    Document document;
    ASSERT_TRUE(document.Load(link));
    TypeText(document, 0, 0, "more ");
    ASSERT_TRUE(document.Save()) << document.GetSaveError();

    struct stat status;
    // lstat looks at the link itself. Renaming a new file over the link's path would replace the
    // link with a regular file, so the rewrite has to work on the target.
    ASSERT_EQ(lstat(link.c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
    ASSERT_EQ(stat(target.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadFileBytes(target), "more text\n");
    // The save's own change to the file must count as the known state, not as one made by another
    // program.
    EXPECT_FALSE(document.HasChangedOnDisk());
}

TEST_F(DocumentSave, ReadOnlyFileIsRefusedUntilMadeWritable)
{
    std::string const path = m_dir.Write("ro.txt", "locked");
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    Document document;
    ASSERT_TRUE(document.Load(path));
    EXPECT_TRUE(document.IsReadOnly());
    // Read-only concerns the file, not the text: the document still takes edits, and they survive
    // the refused save to give "unlocked" below.
    TypeText(document, 0, 0, "un");

    // The save offers to make the file writable; the box closed without an answer says no.
    EXPECT_FALSE(SaveDocumentAndReport(document, DocumentSaveOptions()));
    ASSERT_EQ(m_platform.m_boxes.size(), 1u);
    EXPECT_EQ(m_platform.m_boxes[0].text, "File " + path + " is read only.\nMake it writable and save it?");
    EXPECT_EQ(ReadFileBytes(path), "locked");

    MakeWritableAndReport(document);
    EXPECT_EQ(GetStatusMessage().text, "File is now writable");
    EXPECT_FALSE(document.IsReadOnly());
    EXPECT_TRUE(SaveDocumentAndReport(document, DocumentSaveOptions()));
    EXPECT_EQ(GetStatusMessage().text, "File saved");
    EXPECT_EQ(ReadFileBytes(path), "unlocked");
}

TEST_F(DocumentSave, MissingDirectoryAsksWhetherThePathExists)
{
    std::string const path = m_dir.Write("gone/file.txt", "x");
    Document document;
    ASSERT_TRUE(document.Load(path));
    TypeText(document, 0, 0, "y");
    ASSERT_EQ(unlink(path.c_str()), 0);
    // rmdir removes only an empty folder, so the file has to go first. A missing file alone would
    // be created again by the save; the missing folder is what makes it fail.
    ASSERT_EQ(rmdir(m_dir.File("gone").c_str()), 0);
    EXPECT_FALSE(SaveDocumentAndReport(document, DocumentSaveOptions()));
    ASSERT_EQ(m_platform.m_boxes.size(), 1u);
    EXPECT_EQ(m_platform.m_boxes[0].text, "Couldn't save - does path exist?");
    EXPECT_TRUE(document.IsModified());
}

TEST_F(DocumentSave, MakeWritableFailureIsReported)
{
    Document document; // no file
    EXPECT_FALSE(MakeWritableAndReport(document));
    EXPECT_EQ(GetStatusMessage().text, "Couldn't make file writable");
    EXPECT_TRUE(GetStatusMessage().isError);
}

// The clean-up settings come through the settings lookup, per language.
TEST_F(DocumentSave, CleanUpSettingsApplyAndUndoInOneStepEach)
{
    ScopedDocumentSettings settings({{"RemoveTrailingSpaceOnSave", 1}, {"ConvertTabsToSpacesOnSave", 1}, {"TabSize", 4}});
    std::string const path = m_dir.Write("clean.txt", "\tx\ty  \nkeep \t\nz");
    Document document;
    ASSERT_TRUE(document.Load(path));
    // Called without options, so they come from the settings; the other tests pass options of
    // their own and do not depend on them.
    ASSERT_TRUE(SaveDocumentAndReport(document));
    // Trailing white space goes first, then the tabs, each up to the next multiple of 4: the first
    // fills columns 0 to 3, x stands at 4, and the second fills 5 to 7, which makes three spaces.
    EXPECT_EQ(ReadFileBytes(path), "    x   y\nkeep\nz");
    EXPECT_FALSE(document.IsModified());

    int x, y;
    ASSERT_TRUE(document.Undo(x, y)); // the tab conversion
    EXPECT_EQ(LinesOf(document), (std::vector<std::string>{"\tx\ty", "keep", "z"}));
    // The saved state includes both clean-up steps, so undoing either one departs from what is on
    // disk.
    EXPECT_TRUE(document.IsModified());
    ASSERT_TRUE(document.Undo(x, y)); // the trailing white space
    EXPECT_EQ(LinesOf(document), (std::vector<std::string>{"\tx\ty  ", "keep \t", "z"}));
}

TEST_F(DocumentSave, CleanUpStaysWhenTheWriteFails)
{
    std::string const path = m_dir.Write("c.txt", "a  ");
    Document document;
    ASSERT_TRUE(document.Load(path));
    DocumentSaveOptions options;
    options.removeTrailingSpace = true;
    SetRewriteFailureForTesting(RewriteFailure::Write);
    EXPECT_FALSE(SaveDocumentAndReport(document, options));
    EXPECT_EQ(LinesOf(document), std::vector<std::string>{"a"});
    // Nothing was typed; the clean-up alone makes the document differ from the file.
    EXPECT_TRUE(document.IsModified());
    EXPECT_EQ(ReadFileBytes(path), "a  ");
}

TEST_F(DocumentSave, SaveAsMovesTheWatchAndKeepsTheOldFile)
{
    std::string const oldPath = m_dir.Write("old.txt", "old");
    Document document;
    ASSERT_TRUE(document.Load(oldPath));
    TypeText(document, 3, 0, "er");
    std::string const newPath = m_dir.File("new.txt");
    ASSERT_TRUE(document.SaveAs(newPath));
    EXPECT_EQ(document.GetFullPath(), newPath);
    EXPECT_EQ(ReadFileBytes(oldPath), "old");
    EXPECT_EQ(ReadFileBytes(newPath), "older");
    EXPECT_FALSE(document.IsModified());

    m_files.watcher.RunPass(); // processes the ended watch
    // The old path loses its watch only in a pass, so the count is read after one.
    EXPECT_EQ(m_files.watcher.RefCount(oldPath), 0);
    EXPECT_EQ(m_files.watcher.RefCount(newPath), 1);
    EXPECT_FALSE(document.HasChangedOnDisk());
}

TEST_F(DocumentSave, UntitledDocumentSavesOnlyThroughSaveAs)
{
    Document document;
    document.SetUntitledName("Untitled 1");
    TypeText(document, 0, 0, "new\ntext");
    EXPECT_FALSE(document.HasFile());
    EXPECT_FALSE(document.Save());
    // Sets LF explicitly, so the bytes expected below do not rest on the default for new
    // documents.
    document.SetLineEnding(0);
    ASSERT_TRUE(document.SaveAs(m_dir.File("named.txt")));
    EXPECT_EQ(ReadFileBytes(m_dir.File("named.txt")), "new\ntext");
    EXPECT_TRUE(document.HasFile());
}

// Changes by another process: a new length, a rewrite within the same second with the
// same size, and a deletion (which keeps the last known state: no change reported).
TEST_F(DocumentSave, ChangedOnDiskComparesTimeSizeAndInode)
{
    std::string const path = m_dir.Write("w.txt", "12345");
    Document document;
    ASSERT_TRUE(document.Load(path));
    EXPECT_FALSE(document.HasChangedOnDisk()); // seeded by the load, before any scan
    m_files.watcher.RunPass();
    EXPECT_FALSE(document.HasChangedOnDisk());

    // Same size, modification time within the same second.
    struct stat before;
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    ASSERT_TRUE(WriteFileBytes(path, "54321"));
    timespec times[2] = {before.st_atim, before.st_mtim};
    // Moves the time by one nanosecond and wraps within the second (999999999 becomes 0), leaving
    // tv_sec alone. With size and second unchanged, a comparison in whole seconds would miss the
    // rewrite.
    times[1].tv_nsec = (times[1].tv_nsec + 1) % 1000000000;
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    m_files.watcher.RunPass();
    EXPECT_TRUE(document.HasChangedOnDisk());

    // Saving makes the document current again.
    ASSERT_TRUE(document.Save());
    // This pass sees the file the save has just written and must not report it as a foreign
    // change.
    m_files.watcher.RunPass();
    EXPECT_FALSE(document.HasChangedOnDisk());

    // Another program appends.
    ProcessResult const appended = RunProcess({"/bin/sh", "-c", "printf more >> \"$0\"", path});
    // The shell got the path as $0, so it needs no quoting of its own; the file has grown from 5
    // to 9 bytes.
    ASSERT_EQ(appended.exitStatus, 0);
    m_files.watcher.RunPass();
    EXPECT_TRUE(document.HasChangedOnDisk());

    // Deleted: the last known state stays.
    Document other;
    std::string const path2 = m_dir.Write("d.txt", "x");
    ASSERT_TRUE(other.Load(path2));
    ASSERT_EQ(unlink(path2.c_str()), 0);
    m_files.watcher.RunPass();
    EXPECT_FALSE(other.HasChangedOnDisk());
}

} // namespace

// Temporary files left beside a file by saves that were killed part-way: the next save of
// that file removes them once they are abandoned, and touches nothing else.
#include "foundation/FileRewriter.h"
#include "foundation/FileRewriterTemporaries.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// Makes the file look untouched for longer than an abandoned temporary needs.
void MakeOld(std::string const &path)
{
    timespec const times[2] = {{time(nullptr) - kAbandonedTemporarySeconds - 60, 0},
                               {time(nullptr) - kAbandonedTemporarySeconds - 60, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// The names in the directory other than the ones given.
Names OtherNames(std::string const &directory, Names const &known)
{
    Names others;
    for (std::string const &name : ListDirectoryNames(directory))
        if (std::find(known.begin(), known.end(), name) == known.end())
            others.push_back(name);
    return others;
}

} // namespace

TEST(FileRewriterTemporaries, TheNextSaveRemovesWhatAKilledSaveLeftOnceItIsAbandoned)
{
    TempDir dir;
    std::string const path = dir.Write("notes.txt", "first\n");
    pid_t const child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FileRewriter rewriter(path);
        if (rewriter.Begin() && rewriter.Write(std::string(1 << 20, 'x')) && rewriter.Write("y"))
            kill(getpid(), SIGKILL); // as kill -9 in the middle of a save
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    Names const left = OtherNames(dir.Path(), {"notes.txt"});
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(IsTemporaryNameFor(left[0], "notes.txt")) << left[0];

    // Just killed: too young to be sure nobody is still about to use it.
    ASSERT_TRUE(ReplaceFile(path, "second\n"));
    EXPECT_EQ(OtherNames(dir.Path(), {"notes.txt"}), left);

    MakeOld(dir.File(left[0]));
    ASSERT_TRUE(ReplaceFile(path, "third\n"));
    EXPECT_EQ(ListDirectoryNames(dir.Path()), Names{"notes.txt"});
    EXPECT_EQ(ReadFileBytes(path), "third\n");
}

TEST(FileRewriterTemporaries, OnlyAbandonedTemporariesOfTheSavedFileAreRemoved)
{
    TempDir dir;
    std::string const path = dir.Write("notes.txt", "text\n");
    Names const abandoned = {".notes.txt.Old12345.tmp", ".notes.txt.00000000.tmp"};
    Names const otherFiles = {
        ".other.txt.AbCd1234.tmp",      // another file's
        ".notes.txt.AbCd123.tmp",       // seven letters
        ".notes.txt.AbCd12345.tmp",     // nine letters
        ".notes.txt.AbCd-234.tmp",      // not a letter or digit
        "notes.txt.AbCd1234.tmp",       // not hidden
        ".notes.txt.AbCd1234.tmp.bak",  // something after it
        ".notes.txt.AbCd1234.TMP",
        "hard-linked.txt",
    };
    for (std::string const &name : abandoned)
        dir.Write(name, "half a save");
    for (std::string const &name : otherFiles)
        dir.Write(name, "not ours to remove");
    // Names of the pattern that are no abandoned temporary file.
    ASSERT_EQ(mkdir(dir.File(".notes.txt.Dir12345.tmp").c_str(), 0700), 0);
    ASSERT_EQ(symlink("hard-linked.txt", dir.File(".notes.txt.Link1234.tmp").c_str()), 0);
    ASSERT_EQ(link(dir.File("hard-linked.txt").c_str(), dir.File(".notes.txt.Hard1234.tmp").c_str()), 0);
    ASSERT_EQ(mkfifo(dir.File(".notes.txt.Fifo1234.tmp").c_str(), 0600), 0);
    Names kept = otherFiles;
    kept.insert(kept.end(), {"notes.txt", ".notes.txt.Dir12345.tmp", ".notes.txt.Link1234.tmp",
                             ".notes.txt.Hard1234.tmp", ".notes.txt.Fifo1234.tmp"});
    if (geteuid() == 0) {
        std::string const foreign = dir.Write(".notes.txt.Othr1234.tmp", "another user's");
        ASSERT_EQ(chown(foreign.c_str(), 65534, 65534), 0);
        kept.push_back(".notes.txt.Othr1234.tmp");
    }
    for (std::string const &name : ListDirectoryNames(dir.Path()))
        MakeOld(dir.File(name));

    std::string error;
    ASSERT_TRUE(ReplaceFile(path, "saved\n", &error)) << error;
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(ListDirectoryNames(dir.Path()), kept);
    EXPECT_EQ(ReadFileBytes(dir.File("hard-linked.txt")), "not ours to remove");
}

TEST(FileRewriterTemporaries, ASaveStillBeingWrittenKeepsItsTemporary)
{
    TempDir dir;
    std::string const path = dir.Write("notes.txt", "text\n");
    FileRewriter slow(path);
    ASSERT_TRUE(slow.Begin());
    ASSERT_TRUE(slow.Write("the slow save\n"));
    Names const writing = OtherNames(dir.Path(), {"notes.txt"});
    ASSERT_EQ(writing.size(), 1u);
    // Old by its time stamp, as a save that waits long for a slow disk, but locked.
    MakeOld(dir.File(writing[0]));

    ASSERT_TRUE(ReplaceFile(path, "a quick save\n"));
    EXPECT_EQ(OtherNames(dir.Path(), {"notes.txt"}), writing);
    ASSERT_TRUE(slow.Commit()) << slow.Error();
    EXPECT_EQ(ReadFileBytes(path), "the slow save\n");
    EXPECT_EQ(ListDirectoryNames(dir.Path()), Names{"notes.txt"});
}

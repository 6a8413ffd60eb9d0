// The file update watcher: reference-counted entries with deferred removal, the thread's
// scans (triggered by the test hook, never by sleeping), and pausing while inactive.
#include "docmanager/FileUpdateWatcher.h"

#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

class Watcher : public ::testing::Test {
protected:

    FileStamp Stamp(std::string const &path)
    {
        FileStamp stamp;
        EXPECT_TRUE(QueryFileStamp(path, stamp));
        return stamp;
    }

    // Gives the file a new modification time within the same second, as a quick rewrite does.
    void Touch(std::string const &path, std::string const &bytes)
    {
        struct stat before;
        ASSERT_EQ(stat(path.c_str(), &before), 0);
        ASSERT_TRUE(WriteFileBytes(path, bytes));
        timespec times[2] = {before.st_atim, before.st_mtim};
        times[1].tv_nsec = (times[1].tv_nsec + 7) % 1000000000;
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }

    TempDir m_dir;
    FileUpdateWatcher m_watcher;
};

TEST_F(Watcher, UnwatchedPathsAnswerUnknown)
{
    std::string const path = m_dir.Write("a.txt", "a");
    EXPECT_FALSE(m_watcher.GetModTime(path).known);
    EXPECT_FALSE(m_watcher.GetModTimeForce(path).known);
    EXPECT_FALSE(m_watcher.EndWatch(path));
}

TEST_F(Watcher, EntriesAreCountedAndRemovedByThePass)
{
    std::string const path = m_dir.Write("a.txt", "a");
    m_watcher.StartWatch(path);
    m_watcher.StartWatch(path);
    EXPECT_EQ(m_watcher.RefCount(path), 2);
    EXPECT_TRUE(m_watcher.EndWatch(path));
    EXPECT_EQ(m_watcher.RefCount(path), 2); // deferred to the thread
    m_watcher.RunPass();
    EXPECT_EQ(m_watcher.RefCount(path), 1);
    EXPECT_TRUE(m_watcher.EndWatch(path));
    m_watcher.RunPass();
    EXPECT_EQ(m_watcher.RefCount(path), 0);
    EXPECT_FALSE(m_watcher.GetModTime(path).known);
}

// A reload ends the watch and starts it again in one frame: the entry and what it knows survive.
TEST_F(Watcher, ReloadKeepsOneEntry)
{
    std::string const path = m_dir.Write("r.txt", "r");
    FileStamp const seed = Stamp(path);
    m_watcher.StartWatch(path, &seed);
    m_watcher.EndWatch(path);
    m_watcher.StartWatch(path, &seed);
    m_watcher.RunPass();
    EXPECT_EQ(m_watcher.RefCount(path), 1);
    EXPECT_EQ(m_watcher.GetModTime(path), seed);
}

TEST_F(Watcher, PathsAreCaseSensitive)
{
    std::string const lower = m_dir.Write("case.txt", "1");
    std::string const upper = m_dir.Write("CASE.txt", "22");
    m_watcher.StartWatch(lower);
    m_watcher.RunPass();
    EXPECT_EQ(m_watcher.GetModTime(lower).size, 1);
    EXPECT_FALSE(m_watcher.GetModTime(upper).known);
}

TEST_F(Watcher, ThreadNoticesChangesByAnotherProcessAndKeepsDeletedFilesKnown)
{
    ASSERT_TRUE(m_watcher.Start());
    ASSERT_TRUE(m_watcher.Start()); // a second start is harmless
    std::string const path = m_dir.Write("w.txt", "before");
    FileStamp const seed = Stamp(path);
    m_watcher.StartWatch(path, &seed);
    EXPECT_EQ(m_watcher.GetModTime(path), seed);

    ProcessResult const result = RunProcess({"/bin/sh", "-c", "printf after > \"$0\"", path});
    ASSERT_EQ(result.exitStatus, 0);
    m_watcher.RunPass();
    FileStamp const changed = m_watcher.GetModTime(path);
    EXPECT_NE(changed, seed);
    EXPECT_EQ(changed.size, 5);

    Touch(path, "AFTER");
    m_watcher.RunPass();
    EXPECT_NE(m_watcher.GetModTime(path), changed);
    EXPECT_EQ(m_watcher.GetModTime(path), Stamp(path));

    FileStamp const last = m_watcher.GetModTime(path);
    ASSERT_EQ(unlink(path.c_str()), 0);
    m_watcher.RunPass();
    EXPECT_EQ(m_watcher.GetModTime(path), last);
}

// The thread keeps its own time: with nothing else in the process reading a clock (no frame
// loop here), each change is noticed by the thread's next scan, round after round.
TEST_F(Watcher, TheThreadKeepsScanningOnItsOwn)
{
    std::string const path = m_dir.Write("t.txt", "0");
    FileStamp const seed = Stamp(path);
    m_watcher.StartWatch(path, &seed);
    ASSERT_TRUE(m_watcher.Start());
    for (std::string const text : {"11", "222", "3333"}) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(WriteFileBytes(path, text));
        auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (m_watcher.GetModTime(path).size != int64_t(text.size()) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(m_watcher.GetModTime(path), Stamp(path)) << "the change was not noticed by a scan";
    }
}

TEST_F(Watcher, ReplacedFileIsNoticedByItsInode)
{
    std::string const path = m_dir.Write("i.txt", "same");
    FileStamp const seed = Stamp(path);
    m_watcher.StartWatch(path, &seed);
    // Another file with the same size and time renamed over it.
    std::string const other = m_dir.Write("other.txt", "SAME");
    timespec const when{static_cast<time_t>(seed.seconds), static_cast<long>(seed.nanoseconds)};
    timespec const times[2] = {when, when};
    ASSERT_EQ(utimensat(AT_FDCWD, other.c_str(), times, 0), 0);
    ASSERT_EQ(rename(other.c_str(), path.c_str()), 0);
    m_watcher.RunPass();
    FileStamp const now = m_watcher.GetModTime(path);
    EXPECT_EQ(now.seconds, seed.seconds);
    EXPECT_EQ(now.nanoseconds, seed.nanoseconds);
    EXPECT_NE(now, seed);
}

TEST_F(Watcher, ForcedQueryWinsOverTheTable)
{
    std::string const path = m_dir.Write("f.txt", "1");
    m_watcher.StartWatch(path);
    EXPECT_FALSE(m_watcher.GetModTime(path).known); // not scanned yet, no seed
    Touch(path, "2");
    FileStamp const forced = m_watcher.GetModTimeForce(path);
    EXPECT_TRUE(forced.known);
    EXPECT_EQ(m_watcher.GetModTime(path), forced);
    EXPECT_EQ(m_watcher.CurrentLockHolder(), "");
}

// A save tells the watcher what it wrote; a later scan replaces that only with what the disk
// then holds, and an unwatched path is not added.
TEST_F(Watcher, RecordedStampIsKeptUntilTheNextScan)
{
    std::string const path = m_dir.Write("s.txt", "saved");
    m_watcher.StartWatch(path);
    FileStamp const written = Stamp(path);
    m_watcher.RecordModTime(path, written);
    EXPECT_EQ(m_watcher.GetModTime(path), written);
    Touch(path, "other");
    EXPECT_EQ(m_watcher.GetModTime(path), written);
    m_watcher.RunPass();
    EXPECT_EQ(m_watcher.GetModTime(path), Stamp(path));

    std::string const other = m_dir.Write("u.txt", "u");
    m_watcher.RecordModTime(other, Stamp(other));
    EXPECT_FALSE(m_watcher.GetModTime(other).known);
    EXPECT_EQ(m_watcher.RefCount(other), 0);
}

// While the window is inactive the thread scans once more, then holds until it is active.
TEST_F(Watcher, PausesWhileInactive)
{
    ASSERT_TRUE(m_watcher.Start());
    std::string const path = m_dir.Write("p.txt", "1");
    m_watcher.StartWatch(path);
    Touch(path, "2");
    m_watcher.SetSuspended(true);
    m_watcher.RunPass(); // the last scan before holding
    m_watcher.RunPass(); // holding from here on
    EXPECT_EQ(m_watcher.GetModTime(path), Stamp(path));

    FileStamp const known = m_watcher.GetModTime(path);
    Touch(path, "3");
    m_watcher.RunPass();
    EXPECT_EQ(m_watcher.GetModTime(path), known);

    // Ended watches are still tidied while paused.
    m_watcher.StartWatch(path);
    m_watcher.EndWatch(path);
    m_watcher.RunPass();
    EXPECT_EQ(m_watcher.RefCount(path), 1);

    m_watcher.SetSuspended(false);
    m_watcher.RunPass();
    EXPECT_EQ(m_watcher.GetModTime(path), Stamp(path));
}

TEST_F(Watcher, ShutdownJoinsAndCanRestart)
{
    ASSERT_TRUE(m_watcher.Start());
    m_watcher.Stop();
    m_watcher.Stop();
    std::string const path = m_dir.Write("s.txt", "x");
    m_watcher.StartWatch(path);
    m_watcher.RunPass(); // runs here when no thread is running
    EXPECT_TRUE(m_watcher.GetModTime(path).known);
    ASSERT_TRUE(m_watcher.Start());
    m_watcher.RunPass();
}

} // namespace

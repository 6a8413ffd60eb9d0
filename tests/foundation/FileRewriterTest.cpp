/*
 * Checks that saving a file replaces its contents as a whole or leaves the old file as it was,
 * with no temporary file left beside it. The tests save either with one ReplaceFile call or step
 * by step with Begin, Write and Commit on a FileRewriter, then compare bytes, mode bits and
 * directory listing with what is expected. Failures are provoked through a process-wide setting
 * that names the step to fail, so a test that sets it must clear it before the next one runs. Each
 * test works in a temporary directory of its own, which lets a listing be compared with the exact
 * names expected.
 */
#include "foundation/FileRewriter.h"

#include "tests/support/TempDir.h"

#include <algorithm>
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The mask drops the file type and keeps the permission, set-user-ID, set-group-ID and sticky
// bits. A failed stat() is not reported: the zeroed struct then gives mode 0, which matches none
// of the modes the tests expect.
mode_t ModeOf(std::string const &path)
{
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

// umask() can only be read by setting it, so the mask is 0 for a moment and then put back. It
// belongs to the whole process: a file that another thread creates in between would get no
// masking.
mode_t CurrentUmask()
{
    mode_t const mask = umask(0);
    umask(mask);
    return mask;
}

// Clearing the failure in the destructor also covers a failed ASSERT, which returns from the test
// early. It goes back to None rather than to the former value, so guards must not be nested.
struct InjectedFailureGuard {
    explicit InjectedFailureGuard(RewriteFailure failure) { SetRewriteFailureForTesting(failure); }
    ~InjectedFailureGuard() { SetRewriteFailureForTesting(RewriteFailure::None); }
};

} // namespace

TEST(FileRewriter, ReplacesContentsAndKeepsMode)
{
    TempDir dir;
    std::string const path = dir.Write("notes.txt", "old contents that are longer\n");
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);

    std::string error;
    ASSERT_TRUE(ReplaceFile(path, "new\n", &error)) << error;
    EXPECT_EQ(ReadFileBytes(path), "new\n");
    EXPECT_EQ(ModeOf(path), 0640u);
    EXPECT_EQ(ListDirectoryNames(dir.Path()), std::vector<std::string>{"notes.txt"});
}

// The stamp of the rewrite is the new file's own: it matches the target right after the
// commit, and a program that replaces the target afterwards does not change it.
TEST(FileRewriter, TheCommittedStampIsTheNewFilesOwn)
{
    TempDir dir;
    std::string const path = dir.Write("notes.txt", "old\n");
    FileRewriter rewriter(path);
    EXPECT_FALSE(rewriter.CommittedStamp().known);
    ASSERT_TRUE(rewriter.Begin() && rewriter.Write("new text\n") && rewriter.Commit()) << rewriter.Error();
    FileStamp onDisk;
    ASSERT_TRUE(QueryFileStamp(path, onDisk));
    EXPECT_EQ(rewriter.CommittedStamp(), onDisk);
    // "new text" and its newline are 9 bytes.
    EXPECT_EQ(rewriter.CommittedStamp().size, 9);

    ASSERT_TRUE(ReplaceFile(path, "another program's\n"));
    ASSERT_TRUE(QueryFileStamp(path, onDisk));
    EXPECT_NE(rewriter.CommittedStamp(), onDisk);

    // Set only now, because the saves above must succeed; it stays in force to the end of the
    // test.
    InjectedFailureGuard guard(RewriteFailure::Rename);
    FileRewriter failed(path);
    EXPECT_FALSE(failed.Begin() && failed.Write("x") && failed.Commit());
    EXPECT_FALSE(failed.CommittedStamp().known);
}

TEST(FileRewriter, NewFileGetsUmaskMode)
{
    TempDir dir;
    std::string const path = dir.File("fresh.txt");
    ASSERT_TRUE(ReplaceFile(path, "hello"));
    EXPECT_EQ(ReadFileBytes(path), "hello");
    // With a umask of 022, for example, this is 0666 & ~022 = 0644.
    EXPECT_EQ(ModeOf(path), 0666u & ~CurrentUmask());
}

TEST(FileRewriter, RewritesTargetOfSymbolicLinkAndKeepsLink)
{
    TempDir dir;
    std::string const target = dir.Write("real/settings.txt", "old");
    std::string const link = dir.File("link.txt");
    // The link text is relative, so it counts from the directory of the link and not from the
    // working directory; the second link below holds an absolute path.
    ASSERT_EQ(symlink("real/settings.txt", link.c_str()), 0);
    // A link to a link is followed to the end as well.
    std::string const link2 = dir.File("link2.txt");
    ASSERT_EQ(symlink(link.c_str(), link2.c_str()), 0);

    FileRewriter rewriter(link2);
    EXPECT_EQ(rewriter.TargetPath(), dir.Path() + "/real/settings.txt");
    ASSERT_TRUE(rewriter.Begin());
    ASSERT_TRUE(rewriter.Write("new contents"));
    ASSERT_TRUE(rewriter.Commit()) << rewriter.Error();

    struct stat info {};
    // lstat() looks at the link itself. stat() would follow it and report a regular file even
    // where the link is intact.
    ASSERT_EQ(lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    ASSERT_EQ(lstat(link2.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(ReadFileBytes(target), "new contents");
    // The temporary file lived beside the target and is gone.
    EXPECT_EQ(ListDirectoryNames(dir.File("real")), std::vector<std::string>{"settings.txt"});
}

TEST(FileRewriter, DanglingLinkCreatesItsTarget)
{
    TempDir dir;
    std::string const link = dir.File("link.txt");
    ASSERT_EQ(symlink("missing.txt", link.c_str()), 0);
    ASSERT_TRUE(ReplaceFile(link, "made"));
    EXPECT_EQ(ReadFileBytes(dir.File("missing.txt")), "made");
    struct stat info {};
    ASSERT_EQ(lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
}

TEST(FileRewriter, InjectedFailureLeavesTargetUntouched)
{
    struct Case {
        RewriteFailure failure;
        char const *errorPart;
    };
    // The texts are the system's messages for EACCES, ENOSPC, EIO (twice) and EXDEV.
    Case const cases[] = {
        {RewriteFailure::Create, "Permission denied"},
        {RewriteFailure::Write, "No space left on device"},
        {RewriteFailure::Fsync, "Input/output error"},
        {RewriteFailure::Close, "Input/output error"},
        {RewriteFailure::Rename, "Invalid cross-device link"},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.failure));
        TempDir dir;
        std::string const path = dir.Write("keep.txt", "precious\n");
        ASSERT_EQ(chmod(path.c_str(), 0604), 0);
        // Lives for one pass of the loop, so each case starts with the former failure cleared.
        InjectedFailureGuard guard(c.failure);

        std::string error;
        EXPECT_FALSE(ReplaceFile(path, std::string(200000, 'x'), &error));
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
        EXPECT_EQ(ReadFileBytes(path), "precious\n");
        EXPECT_EQ(ModeOf(path), 0604u);
        EXPECT_EQ(ListDirectoryNames(dir.Path()), std::vector<std::string>{"keep.txt"});
    }
}

TEST(FileRewriter, FailedWriteMakesLaterWritesAndCommitFail)
{
    TempDir dir;
    std::string const path = dir.Write("keep.txt", "precious");
    FileRewriter rewriter(path);
    ASSERT_TRUE(rewriter.Begin());
    {
        // The injected failure ends with this block. The calls after it fail only because the
        // rewriter remembers that a write was lost; committing then would put a truncated file in
        // place.
        InjectedFailureGuard guard(RewriteFailure::Write);
        EXPECT_FALSE(rewriter.Write(std::string(100000, 'y')));
    }
    EXPECT_FALSE(rewriter.Write("more"));
    EXPECT_FALSE(rewriter.Commit());
    EXPECT_FALSE(rewriter.Error().empty());
    EXPECT_EQ(ReadFileBytes(path), "precious");
    // The rewriter is still alive here, so the temporary file is gone before its destructor runs.
    EXPECT_EQ(ListDirectoryNames(dir.Path()), std::vector<std::string>{"keep.txt"});
}

TEST(FileRewriter, AbandonedRewriteRemovesTemporaryFile)
{
    TempDir dir;
    std::string const path = dir.Write("keep.txt", "precious");
    {
        // The block ends without a Commit, which leaves the clean-up to the destructor.
        FileRewriter rewriter(path);
        ASSERT_TRUE(rewriter.Begin());
        ASSERT_TRUE(rewriter.Write("half"));
        EXPECT_EQ(ListDirectoryNames(dir.Path()).size(), 2u); // the temporary file exists meanwhile
    }
    EXPECT_EQ(ReadFileBytes(path), "precious");
    EXPECT_EQ(ListDirectoryNames(dir.Path()), std::vector<std::string>{"keep.txt"});
}

TEST(FileRewriter, RefusesDirectoriesReadOnlyFilesAndMissingParent)
{
    TempDir dir;
    std::string error;
    // Without any write bit the file stays as it is, also for root.
    std::string const readOnly = dir.Write("locked.txt", "keep me");
    ASSERT_EQ(chmod(readOnly.c_str(), 0444), 0);
    EXPECT_FALSE(ReplaceFile(readOnly, "x", &error));
    EXPECT_NE(error.find("read-only"), std::string::npos) << error;
    EXPECT_EQ(ReadFileBytes(readOnly), "keep me");
    EXPECT_EQ(ModeOf(readOnly), 0444u);

    EXPECT_FALSE(ReplaceFile(dir.Path(), "x", &error));
    EXPECT_NE(error.find("directory"), std::string::npos) << error;
    EXPECT_FALSE(ReplaceFile(dir.File("no/such/dir/file.txt"), "x", &error));
    EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
}

TEST(FileRewriter, LongestNameStillGetsTemporaryFile)
{
    TempDir dir;
    // 255 bytes is the longest name that common Linux file systems allow. A temporary name made by
    // adding to the full name would be too long to create.
    std::string const path = dir.Write(std::string(255, 'n'), "old");
    std::string error;
    ASSERT_TRUE(ReplaceFile(path, "new", &error)) << error;
    EXPECT_EQ(ReadFileBytes(path), "new");
    EXPECT_EQ(ListDirectoryNames(dir.Path()).size(), 1u);
}

TEST(FileRewriter, FullRewriteOfLargeFileInPieces)
{
    TempDir dir;
    // The old file has 3145728 bytes and the new text about 1.4 million, so a tail left over from
    // the old contents would show in the comparison.
    std::string const path = dir.Write("big.txt", std::string(3 << 20, 'o'));
    std::string expected;
    FileRewriter rewriter(path);
    ASSERT_TRUE(rewriter.Begin());
    // Small and large pieces mixed, so that both the buffer and the direct writes are used.
    for (int i = 0; i < 20000; ++i) {
        std::string piece = "line " + std::to_string(i) + "\n";
        // True for i = 0, 5000, 10000 and 15000, which adds blocks of 'a', 'b', 'c' and 'd'. The
        // different letters make swapped or repeated blocks visible.
        if (i % 5000 == 0)
            piece += std::string(300000, static_cast<char>('a' + i / 5000));
        expected += piece;
        ASSERT_TRUE(rewriter.Write(piece));
    }
    ASSERT_TRUE(rewriter.Commit()) << rewriter.Error();
    EXPECT_EQ(ReadFileBytes(path), expected);
    EXPECT_EQ(ListDirectoryNames(dir.Path()), std::vector<std::string>{"big.txt"});
}

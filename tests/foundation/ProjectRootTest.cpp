// The project root: the nearest folder with ".git" above a file, else its folder, else
// (no file) the working folder or the repository holding it.
#include "foundation/ProjectRoot.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <unistd.h>

namespace {

TEST(ProjectRoot, NearestFolderWithGitElseTheFileFolderElseTheWorkingFolder)
{
    TempDir dir;
    dir.Write("repo/.git/HEAD", "ref\n");
    dir.Write("repo/src/deep/file.c", "");
    dir.Write("worktree/.git", "gitdir: elsewhere\n"); // a linked worktree has a .git file
    dir.Write("worktree/a.c", "");
    dir.Write("plain/notes.txt", "");
    EXPECT_EQ(FindProjectRoot(dir.File("repo/src/deep/file.c")), dir.File("repo"));
    EXPECT_EQ(FindProjectRoot(dir.File("repo/top.c")), dir.File("repo"));
    EXPECT_EQ(FindProjectRoot(dir.File("worktree/a.c")), dir.File("worktree"));
    EXPECT_EQ(FindProjectRoot(dir.File("plain/notes.txt")), dir.File("plain"));
    EXPECT_EQ(NearestFolderWithGit(dir.File("plain")), "");

    char before[PATH_MAX];
    ASSERT_TRUE(getcwd(before, sizeof before));
    ASSERT_EQ(chdir(dir.File("plain").c_str()), 0);
    EXPECT_EQ(FindProjectRoot(""), dir.File("plain"));
    ASSERT_EQ(chdir(dir.File("repo/src/deep").c_str()), 0);
    EXPECT_EQ(FindProjectRoot(""), dir.File("repo"));
    ASSERT_EQ(chdir(before), 0);
}

} // namespace

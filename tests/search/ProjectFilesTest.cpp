// The go-anywhere box's project files: where a project starts, what a walk leaves out,
// the cap, and the list kept between requests.
#include "search/ProjectFiles.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <unistd.h>

namespace {

std::vector<std::string> Sorted(std::vector<std::string> files)
{
    std::sort(files.begin(), files.end());
    return files;
}

TEST(ProjectFiles, WalkLeavesOutVersionControlBinariesAndLinkLoops)
{
    TempDir dir;
    dir.WriteFiles({
        {".git/objects/ab/cdef", "blob"},
        {".hg/store", "x"},
        {"src/main.c", "int main;\n"},
        {"src/.svn/entries", "x"},
        {"src/util/strings.h", "#pragma once\n"},
        {"build/main.o", "not really an object"},
        {"data/blob", std::string("text then \0 binary", 18)},
        {"README", "readme\n"},
    });
    ASSERT_EQ(symlink(dir.Path().c_str(), dir.File("src/loop").c_str()), 0);

    ProjectFileIndex index;
    index.Get(dir.Path());
    index.WaitForWalk();
    std::shared_ptr<ProjectFileList const> const list = index.Get(dir.Path());
    EXPECT_TRUE(list->complete);
    EXPECT_FALSE(list->capped);
    EXPECT_EQ(list->root, dir.Path());
    EXPECT_EQ(Sorted(list->files), (std::vector<std::string>{"README", "src/main.c", "src/util/strings.h"}));
}

// The index leaves out what find in files leaves out: a repository's ignored files and
// folders, nested rules and negations included.
TEST(ProjectFiles, WalkHonoursTheRepositorysIgnoreRules)
{
    TempDir dir;
    dir.Write(".git/HEAD", "ref\n");
    dir.Write(".gitignore", "build/\n*.log\n");
    dir.Write("src/.gitignore", "!keep.log\ngenerated.c\n");
    for (char const *name : {"main.c", "build/out.c", "a.log", "src/keep.log", "src/other.log", "src/generated.c",
                             "src/real.c"})
        dir.Write(name, "x\n");
    ProjectFileIndex index;
    index.Get(dir.Path());
    index.WaitForWalk();
    EXPECT_EQ(Sorted(index.Get(dir.Path())->files),
              (std::vector<std::string>{".gitignore", "main.c", "src/.gitignore", "src/keep.log", "src/real.c"}));
}

TEST(ProjectFiles, CapAndKeptList)
{
    TempDir dir;
    for (int i = 0; i < 30; ++i)
        dir.Write("f" + std::to_string(i) + ".txt", "x");
    {
        ProjectFileIndex capped(10);
        capped.Get(dir.Path());
        capped.WaitForWalk();
        std::shared_ptr<ProjectFileList const> const list = capped.Get(dir.Path());
        EXPECT_EQ(list->files.size(), 10u);
        EXPECT_TRUE(list->capped);
    }

    ProjectFileIndex index(1000, std::chrono::seconds(3600));
    index.Get(dir.Path());
    index.WaitForWalk();
    std::shared_ptr<ProjectFileList const> const first = index.Get(dir.Path());
    dir.Write("new.txt", "x");
    // Recent: the same list, no new walk.
    EXPECT_EQ(index.Get(dir.Path()), first);
    index.WaitForWalk();
    EXPECT_EQ(index.Get(dir.Path())->files.size(), 30u);

    // Old: walked again, and meanwhile the old list is still shown.
    ProjectFileIndex ageing(1000, std::chrono::seconds(0));
    ageing.Get(dir.Path());
    ageing.WaitForWalk();
    EXPECT_EQ(ageing.Get(dir.Path())->files.size(), 31u); // and walks again
    ageing.WaitForWalk();
    dir.Write("newer.txt", "x");
    EXPECT_EQ(ageing.Get(dir.Path())->files.size(), 31u);
    ageing.WaitForWalk();
    EXPECT_EQ(ageing.Get(dir.Path())->files.size(), 32u);
}

// The box lets go of each list as a newer one comes; freeing a big one would take the
// frame's time, so the index keeps it until a walk's thread frees it.
TEST(ProjectFiles, AReplacedListOutlivesTheFrameThatLetsGoUntilTheNextWalkFreesIt)
{
    TempDir dir;
    for (int i = 0; i < 5; ++i)
        dir.Write("f" + std::to_string(i) + ".txt", "x");
    ProjectFileIndex index(1000, std::chrono::seconds(0)); // every Get walks again
    index.Get(dir.Path());
    index.WaitForWalk();
    std::shared_ptr<ProjectFileList const> held = index.Get(dir.Path());
    index.WaitForWalk(); // the second walk's list replaces it
    std::weak_ptr<ProjectFileList const> const watched = held;
    held.reset();
    EXPECT_FALSE(watched.expired()) << "not freed by the holder letting go";
    EXPECT_NE(index.Get(dir.Path()), nullptr); // a third walk
    index.WaitForWalk();
    EXPECT_TRUE(watched.expired()) << "freed on the walk's thread";
}

} // namespace

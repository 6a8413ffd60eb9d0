/*
 * Checks the order, filtering and error reports of DirectoryWalker against real trees built in a
 * temporary folder. The expected order is worked out at run time from the system's own listing,
 * because readdir promises none; where only the set of results matters, both sides are sorted.
 * Recursive walks are drained through a helper that also checks that the walk stays finished. Two
 * tests take one item, change the tree on disk and then drain the rest, which relies on a
 * directory being listed before its subdirectories are entered.
 */
#include "foundation/DirectoryWalker.h"

#include "tests/support/TempDir.h"

#include <algorithm>
#include <dirent.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Subdirectory and file names of a directory in the order the system lists them.
void ListInSystemOrder(std::string const &directory, std::vector<std::string> &files,
                       std::vector<std::string> &subdirectories)
{
    // ASSERT_NE returns from the function on failure, so this helper has to be void and hand its
    // results back through the parameters.
    DIR *dir = opendir(directory.c_str());
    ASSERT_NE(dir, nullptr);
    while (dirent *entry = readdir(dir)) {
        std::string const name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        struct stat info {};
        // lstat does not follow links, so a symbolic link counts as neither a directory nor a file
        // here and is left out of the expected order.
        lstat((directory + "/" + name).c_str(), &info);
        if (S_ISDIR(info.st_mode))
            subdirectories.push_back(name);
        else if (S_ISREG(info.st_mode))
            files.push_back(name);
    }
    closedir(dir);
}

// The walk order the editor promises: a directory's files in listing order, then its
// subdirectories, the last listed first, each walked whole.
void ExpectedOrder(std::string const &directory, std::vector<std::string> &out)
{
    std::vector<std::string> files, subdirectories;
    ListInSystemOrder(directory, files, subdirectories);
    for (std::string const &file : files)
        out.push_back(directory + "/" + file);
    // Walking the list backwards puts the last listed first: d1, d2, d3 in the listing gives all
    // of d3, with its own subdirectories, then d2, then d1.
    for (auto it = subdirectories.rbegin(); it != subdirectories.rend(); ++it)
        ExpectedOrder(directory + "/" + *it, out);
}

std::vector<std::string> WalkAll(DirectoryWalker &walker)
{
    // Collects from wherever the walker stands, so a caller may take items first and get only the
    // remainder here.
    std::vector<std::string> paths;
    DirectoryEntry entry;
    while (walker.GetNextItem(entry)) {
        EXPECT_EQ(entry.path.substr(entry.path.size() - entry.name.size()), entry.name);
        paths.push_back(entry.path);
    }
    // Once over, the walk stays over.
    EXPECT_FALSE(walker.GetNextItem(entry));
    return paths;
}

std::vector<std::string> WalkAll(std::string const &path, bool recursive)
{
    // The walker ends with this call and its errors with it; tests that look at Errors() keep
    // their own walker and use the other overload.
    DirectoryWalker walker(path, recursive);
    return WalkAll(walker);
}

std::vector<std::string> Sorted(std::vector<std::string> values)
{
    std::sort(values.begin(), values.end());
    return values;
}

} // namespace

TEST(DirectoryWalker, FilesBeforeSubdirectoriesLastListedFirst)
{
    TempDir dir;
    dir.WriteFiles({
        {"a", "1"},
        {"b", "2"},
        {"d1/f1", "3"},
        {"d2/f2", "4"},
        {"d3/f3", "5"},
        {"d3/deep/g", "6"},
        {"d3/deep/deeper/h", "7"},
        {"d3/z", "8"},
    });

    std::vector<std::string> expected;
    ExpectedOrder(dir.Path(), expected);
    // One for each file written above, so that two equally short lists cannot pass as a match.
    ASSERT_EQ(expected.size(), 8u);
    std::vector<std::string> const walked = WalkAll(dir.Path(), true);
    EXPECT_EQ(walked, expected);

    // The root's own files come first whatever the listing order.
    EXPECT_EQ(Sorted({walked[0], walked[1]}), Sorted({dir.File("a"), dir.File("b")}));
    // And a trailing "/" on the start makes no difference to the paths returned.
    EXPECT_EQ(WalkAll(dir.Path() + "/", true), expected);
}

TEST(DirectoryWalker, NonRecursiveListsFilesAndDirectories)
{
    TempDir dir;
    dir.Write("a", "1");
    dir.Write("d1/f1", "2");
    // The target is relative to the link's own folder. A link to a directory is listed with
    // isDirectory set, and f1 stays out because nothing is entered.
    ASSERT_EQ(symlink("d1", dir.File("linked").c_str()), 0);

    DirectoryWalker walker(dir.Path(), false);
    std::vector<std::pair<std::string, bool>> seen;
    DirectoryEntry entry;
    while (walker.GetNextItem(entry))
        seen.emplace_back(entry.name, entry.isDirectory);
    std::sort(seen.begin(), seen.end());
    std::vector<std::pair<std::string, bool>> const expected = {{"a", false}, {"d1", true}, {"linked", true}};
    EXPECT_EQ(seen, expected);
}

TEST(DirectoryWalker, UnlistableDirectoryIsReportedAndWalkGoesOn)
{
    TempDir dir;
    dir.WriteFiles({
        {"top", "1"},
        {"keep1/k1", "2"},
        {"gone/g", "3"},
        {"notdir/n", "4"},
        {"keep2/k2", "5"},
    });

    DirectoryWalker walker(dir.Path(), true);
    std::vector<std::string> reported;
    walker.SetErrorHandler([&](DirectoryWalkError const &error) { reported.push_back(error.Message()); });
    DirectoryEntry entry;
    // "top" is the only file directly in the root, so it comes first in any listing order. By now
    // the four subdirectories are known but not yet entered.
    ASSERT_TRUE(walker.GetNextItem(entry));
    EXPECT_EQ(entry.path, dir.File("top"));

    // The tree changes under the walk: one directory vanishes, another becomes a file.
    std::filesystem::remove_all(dir.File("gone"));
    std::filesystem::remove_all(dir.File("notdir"));
    dir.Write("notdir", "now a file");

    std::vector<std::string> const rest = WalkAll(walker);
    EXPECT_EQ(Sorted(rest), Sorted({dir.File("keep1/k1"), dir.File("keep2/k2")}));
    // Each failure is both kept in Errors() and passed to the handler, and neither one ends the
    // walk.
    ASSERT_EQ(walker.Errors().size(), 2u);
    ASSERT_EQ(reported.size(), 2u);
    std::vector<std::string> const expectedMessages = {
        "DirectoryWalker::GetNextItem: Path not found: '" + dir.File("gone") + "'",
        "DirectoryWalker::GetNextItem: Not a directory: '" + dir.File("notdir") + "'",
    };
    EXPECT_EQ(Sorted(reported), Sorted(expectedMessages));
}

TEST(DirectoryWalker, DirectorySwappedForLinkIsNotEntered)
{
    TempDir dir;
    dir.WriteFiles({
        {"first", "1"},
        {"outside/secret", "2"},
        {"tree/sub/s", "3"},
        {"tree/file", "4"},
    });
    DirectoryWalker walker(dir.File("tree"), true);
    DirectoryEntry entry;
    // The first call lists "tree"; "sub" is swapped for a link before it is entered.
    ASSERT_TRUE(walker.GetNextItem(entry));
    EXPECT_EQ(entry.path, dir.File("tree/file"));
    // If the walk followed the new link, it would return tree/sub/secret; instead the swap counts
    // as one error and nothing more comes out.
    std::filesystem::remove_all(dir.File("tree/sub"));
    ASSERT_EQ(symlink(dir.File("outside").c_str(), dir.File("tree/sub").c_str()), 0);
    std::vector<std::string> const rest = WalkAll(walker);
    EXPECT_TRUE(rest.empty());
    EXPECT_EQ(walker.Errors().size(), 1u);
}

TEST(DirectoryWalker, PermissionDeniedWhenNotRoot)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root can list a directory of mode 000";
    TempDir dir;
    dir.Write("open/o", "1");
    dir.Write("closed/c", "2");
    ASSERT_EQ(chmod(dir.File("closed").c_str(), 0), 0);
    DirectoryWalker walker(dir.Path(), true);
    EXPECT_EQ(WalkAll(walker), std::vector<std::string>{dir.File("open/o")});
    ASSERT_EQ(walker.Errors().size(), 1u);
    EXPECT_EQ(walker.Errors()[0].reason, "Permission denied");
    // Without its permissions the directory cannot be listed or emptied by its owner, so they are
    // put back to let the temporary tree be removed.
    chmod(dir.File("closed").c_str(), 0700);
}

TEST(DirectoryWalker, MissingStartIsReported)
{
    TempDir dir;
    DirectoryWalker walker(dir.File("missing"), true);
    DirectoryEntry entry;
    // A start that does not exist raises no exception: the walk is simply over at once, with the
    // reason in Errors().
    EXPECT_FALSE(walker.GetNextItem(entry));
    ASSERT_EQ(walker.Errors().size(), 1u);
    EXPECT_EQ(walker.Errors()[0].reason, "Path not found");
}

TEST(DirectoryWalker, LinkLoopsFifosAndDanglingLinksAreSkipped)
{
    TempDir dir;
    std::string const root = dir.File("root");
    dir.Write("root/real.txt", "1");
    dir.Write("root/sub/inner.txt", "2");
    // Both "loop" and "sub/up" lead back to the root, so following either would return real.txt
    // again under a longer path. "self" resolves to nothing, as does "dangling".
    ASSERT_EQ(symlink(".", (root + "/loop").c_str()), 0);
    ASSERT_EQ(symlink("..", (root + "/sub/up").c_str()), 0);
    ASSERT_EQ(symlink("self", (root + "/self").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", (root + "/dangling").c_str()), 0);
    ASSERT_EQ(symlink("real.txt", (root + "/alias.txt").c_str()), 0);
    ASSERT_EQ(mkfifo((root + "/pipe").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((root + "/sub/pipe2").c_str(), 0600), 0);

    std::vector<std::string> const walked = WalkAll(root, true);
    // A link to a file is a file; nothing else that is not a regular file is returned.
    EXPECT_EQ(Sorted(walked), Sorted({root + "/real.txt", root + "/alias.txt", root + "/sub/inner.txt"}));
}

TEST(DirectoryWalker, StartingFromLinkToDirectory)
{
    TempDir dir;
    dir.Write("real/a", "1");
    // The returned path keeps the link's name, start/a and not real/a. Only the start is treated
    // this way; links to directories met further down a recursive walk are not entered.
    ASSERT_EQ(symlink("real", dir.File("start").c_str()), 0);
    // The directory the user named is walked even when it is a link.
    EXPECT_EQ(WalkAll(dir.File("start"), true), std::vector<std::string>{dir.File("start/a")});
}

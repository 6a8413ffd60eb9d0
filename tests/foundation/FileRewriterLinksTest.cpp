// Symbolic links the safe rewrite must not follow: a loop, and a link another user put in a
// shared sticky folder such as /tmp to make the editing user overwrite a file of their own.
#include "foundation/FileRewriter.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr uid_t kOtherUser = 65534; // "nobody": owns nothing the test relies on

bool IsLink(std::string const &path)
{
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

} // namespace

TEST(FileRewriterLinks, ALinkLoopIsAnErrorAndTheLinksStay)
{
    TempDir dir;
    std::string const a = dir.File("a.txt");
    std::string const b = dir.File("b.txt");
    std::string const self = dir.File("self.txt");
    ASSERT_EQ(symlink("b.txt", a.c_str()), 0);
    ASSERT_EQ(symlink("a.txt", b.c_str()), 0);
    ASSERT_EQ(symlink("self.txt", self.c_str()), 0);

    for (std::string const &path : {a, self}) {
        SCOPED_TRACE(path);
        std::string error;
        EXPECT_FALSE(ReplaceFile(path, "contents", &error));
        EXPECT_NE(error.find("Too many levels of symbolic links"), std::string::npos) << error;
    }
    EXPECT_TRUE(IsLink(a));
    EXPECT_TRUE(IsLink(b));
    EXPECT_TRUE(IsLink(self));
    EXPECT_EQ(ListDirectoryNames(dir.Path()), (std::vector<std::string>{"a.txt", "b.txt", "self.txt"}));
}

// The rule the kernel's protected_symlinks applies to opens: in a sticky world-writable
// folder a link is followed only when it belongs to the editing user or to the folder's
// owner.
TEST(FileRewriterLinks, ALinkAnotherUserPlantedInASharedStickyFolderIsRefused)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to make links that belong to another user";

    struct Case {
        char const *name;
        uid_t folderOwner;
        mode_t folderMode;
        uid_t linkOwner;
        bool followed;
    };
    Case const cases[] = {
        {"planted by another user in a sticky shared folder", 0, 01777, kOtherUser, false},
        {"the editing user's own link there", 0, 01777, 0, true},
        {"the folder owner's link", kOtherUser, 01777, kOtherUser, true},
        {"a shared folder without the sticky bit", 0, 0777, kOtherUser, true},
        {"a sticky folder others cannot write", 0, 01755, kOtherUser, true},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // A file only the editing user (root) can write: what the planted link points at.
        std::string const victim = dir.Write("private.txt", "root's own file\n");
        ASSERT_EQ(chmod(victim.c_str(), 0600), 0);
        std::string const folder = dir.File("shared");
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        ASSERT_EQ(chown(folder.c_str(), c.folderOwner, c.folderOwner), 0);
        ASSERT_EQ(chmod(folder.c_str(), c.folderMode), 0);
        // The file the editor has open, replaced by its owner with a link.
        std::string const link = folder + "/notes.txt";
        ASSERT_EQ(symlink(victim.c_str(), link.c_str()), 0);
        ASSERT_EQ(lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);

        std::string error;
        EXPECT_EQ(ReplaceFile(link, "saved text\n", &error), c.followed) << error;
        EXPECT_TRUE(IsLink(link));
        EXPECT_EQ(ReadFileBytes(victim), c.followed ? "saved text\n" : "root's own file\n");
        EXPECT_EQ(ListDirectoryNames(folder), std::vector<std::string>{"notes.txt"});
        if (!c.followed) {
            EXPECT_NE(error.find("link that another user put in a shared folder"), std::string::npos) << error;
        }
    }
}

// A link of the editing user's own that leads on to a planted one is refused as well.
TEST(FileRewriterLinks, APlantedLinkFurtherAlongTheChainIsRefused)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to make links that belong to another user";
    TempDir dir;
    std::string const victim = dir.Write("private.txt", "keep\n");
    std::string const folder = dir.File("shared");
    ASSERT_EQ(mkdir(folder.c_str(), 01777), 0);
    ASSERT_EQ(chmod(folder.c_str(), 01777), 0);
    std::string const planted = folder + "/planted";
    ASSERT_EQ(symlink(victim.c_str(), planted.c_str()), 0);
    ASSERT_EQ(lchown(planted.c_str(), kOtherUser, kOtherUser), 0);
    std::string const own = dir.File("mine.txt");
    ASSERT_EQ(symlink(planted.c_str(), own.c_str()), 0);

    std::string error;
    EXPECT_FALSE(ReplaceFile(own, "x", &error));
    EXPECT_EQ(ReadFileBytes(victim), "keep\n");
    EXPECT_TRUE(IsLink(own));
    EXPECT_TRUE(IsLink(planted));
}

// The recent-files list on real files: its order and limit, the file it survives a restart
// in (paths of any length, one per line), the safe rewrite, and opening an entry whose file
// has gone.
#include "settings/RecentFiles.h"

#include "commands/CommandSender.h"
#include "commands/StatusMessages.h"
#include "foundation/FileRewriter.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using Paths = std::vector<std::string>;

// Each case builds its own list and uses only Add and Paths. Adding /1 to /5 and then /1 again
// still leaves five entries, so only the order changes, while /6 in its place makes six and pushes
// out /1, the oldest. Rejected paths leave the entries already there untouched.
TEST(RecentFiles, NewestFirstAtMostFiveAndEachPathOnce)
{
    struct {
        char const *name;
        Paths added;
        Paths expected;
    } const cases[] = {
        {"newest first", {"/a", "/b", "/c"}, {"/c", "/b", "/a"}},
        {"the same file again moves to the front, once", {"/a", "/b", "/a"}, {"/a", "/b"}},
        {"a sixth file drops the oldest", {"/1", "/2", "/3", "/4", "/5", "/6"}, {"/6", "/5", "/4", "/3", "/2"}},
        {"a known file again drops nothing", {"/1", "/2", "/3", "/4", "/5", "/1"}, {"/1", "/5", "/4", "/3", "/2"}},
        {"paths differing only in case are two files", {"/x/A.txt", "/x/a.txt"}, {"/x/a.txt", "/x/A.txt"}},
        {"no empty paths, none with line breaks", {"/a", "", "/b\nc", "/d\r"}, {"/a"}},
    };
    for (auto const &c : cases) {
        SCOPED_TRACE(c.name);
        // Neither Load nor Save is called here, so the path need not exist.
        RecentFiles recent("/nowhere/recent_files.txt");
        for (std::string const &path : c.added)
            recent.Add(path);
        EXPECT_EQ(recent.Paths(), c.expected);
    }
}

TEST(RecentFiles, TheListSurvivesARestartWithPathsOfAnyLength)
{
    TempDir dir;
    // One slash and 4999 letters make 5000 characters, more than the usual Linux path limit of
    // 4096, so a reader with a line buffer of that size would cut the path.
    std::string const longPath = "/" + std::string(4999, 'p');
    // The last path holds a space, a hash, a colon and a comma, which must be plain text in the
    // file and neither start a comment nor split the line.
    Paths const added = {"/home/me/notes.txt", longPath, "/srv/with space/#hash: and, commas.c"};
    {
        // This instance ends with the block, so the second one can learn the paths only from the
        // file.
        RecentFiles recent(dir.File("recent_files.txt"));
        for (std::string const &path : added)
            recent.Add(path);
        std::string reason;
        ASSERT_TRUE(recent.Save(reason)) << reason;
    }
    // The file runs the opposite way to Paths(): the last line is the newest entry and comes out
    // in front after loading.
    EXPECT_EQ(ReadFileBytes(dir.File("recent_files.txt")),
              "/home/me/notes.txt\n" + longPath + "\n/srv/with space/#hash: and, commas.c\n")
        << "oldest first, one whole path per line";

    RecentFiles again(dir.File("recent_files.txt"));
    std::string reason;
    ASSERT_TRUE(again.Load(reason)) << reason;
    // The parentheses keep the macro from taking the commas inside the braces as separators
    // between its own arguments.
    EXPECT_EQ(again.Paths(), (Paths{"/srv/with space/#hash: and, commas.c", longPath, "/home/me/notes.txt"}));
    EXPECT_EQ(again.Paths()[1].size(), 5000u);
}

TEST(RecentFiles, ReadingKeepsTheLastLineWithoutABreakAndSkipsEmptyLines)
{
    TempDir dir;
    // The carriage return must not become part of "/one", the blank line gives no entry, and
    // "/three" counts although nothing ends its line.
    dir.Write("recent_files.txt", "/one\r\n\n/two\n/three");
    RecentFiles recent(dir.File("recent_files.txt"));
    std::string reason;
    ASSERT_TRUE(recent.Load(reason));
    EXPECT_EQ(recent.Paths(), (Paths{"/three", "/two", "/one"}));

    RecentFiles missing(dir.File("absent.txt"));
    EXPECT_FALSE(missing.Load(reason));
    EXPECT_TRUE(missing.Paths().empty());
}

TEST(RecentFiles, AFailedWriteLeavesTheOldFileAsItWas)
{
    TempDir dir;
    std::string const old = "/kept\n";
    dir.Write("recent_files.txt", old);
    RecentFiles recent(dir.File("recent_files.txt"));
    recent.Add("/new");
    // The failure setting is shared by the whole process, so the result is kept in a variable and
    // the setting put back before anything is checked. Otherwise later saves would fail too.
    SetRewriteFailureForTesting(RewriteFailure::Rename);
    std::string reason;
    bool const written = recent.Save(reason);
    SetRewriteFailureForTesting(RewriteFailure::None);
    EXPECT_FALSE(written);
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(ReadFileBytes(dir.File("recent_files.txt")), old);
    EXPECT_EQ(ListDirectoryNames(dir.Path()), Paths{"recent_files.txt"}) << "no temporary file left behind";
}

// Two instances on one file, each saving in turn: the later one adds its own closings to
// what the earlier one wrote and drops only what it removed itself; with no change of its
// own it leaves the file alone.
TEST(RecentFiles, InstancesSharingTheFileKeepEachOthersEntries)
{
    TempDir dir;
    std::string const path = dir.Write("recent_files.txt", "/old/1\n/old/2\n/gone\n");
    // Both instances load before either saves, so the second knows nothing of /first/a when its
    // own turn comes.
    RecentFiles first(path);
    RecentFiles second(path);
    std::string reason;
    ASSERT_TRUE(first.Load(reason) && second.Load(reason)) << reason;
    // Replacing a file by renaming a new one over it changes the inode number. Comparing contents
    // would miss a rewrite with the same text.
    auto inode = [&] {
        struct stat status;
        EXPECT_EQ(stat(path.c_str(), &status), 0);
        return status.st_ino;
    };
    ino_t const before = inode();
    ASSERT_TRUE(second.Save(reason)) << reason;
    EXPECT_EQ(inode(), before) << "nothing changed: not written";

    first.Add("/first/a");
    ASSERT_TRUE(first.Save(reason)) << reason;
    // The file now also holds /first/a. The second must take that in, append /second/b and leave
    // out /gone, which it removed itself.
    second.Add("/second/b");
    second.Remove("/gone");
    ASSERT_TRUE(second.Save(reason)) << reason;
    EXPECT_EQ(ReadFileBytes(path), "/old/1\n/old/2\n/first/a\n/second/b\n");
    EXPECT_EQ(second.Paths(), (Paths{"/second/b", "/first/a", "/old/2", "/old/1"}));
    // The first, ending last with nothing new, leaves the second's list.
    ASSERT_TRUE(first.Save(reason)) << reason;
    EXPECT_EQ(ReadFileBytes(path), "/old/1\n/old/2\n/first/a\n/second/b\n");
}

// Stands in for the document manager.
class Opener : public CommandReceiver {
public:
    // Registered for as long as the object lives, so commands for DocViewManager land in the
    // opened list below.
    Opener() : CommandReceiver("DocViewManager") { RegisterCommandReceiver(this); }
    ~Opener() override { UnregisterCommandReceiver(this); }
    CommandValue HandleCommand(char const *, char const *command, char const *argument) override
    {
        opened.push_back(std::string(command) + " " + argument);
        return CommandValue::Nothing();
    }
    Paths opened;
};

TEST(RecentFiles, OpeningAnEntryWhoseFileHasGoneDropsItWithAMessage)
{
    FakePlatform platform;
    TempDir dir;
    std::string const here = dir.Write("here.txt", "text");
    std::string const gone = dir.File("gone.txt");
    RecentFiles recent(dir.File("recent_files.txt"));
    recent.Add(gone);
    recent.Add(here);
    Opener opener;

    ClearStatusMessage();
    EXPECT_TRUE(SendCommand("MenuItem", "RecentFiles", "Open", here.c_str()).IsNothing());
    EXPECT_EQ(opener.opened, Paths{"Open " + here});
    // The missing file is still listed: opening one entry does not check the others.
    EXPECT_EQ(recent.Paths(), (Paths{here, gone}));

    unsigned const version = recent.GetVersion();
    EXPECT_TRUE(SendCommand("MenuItem", "RecentFiles", "Open", gone.c_str()).IsNothing());
    // Still the one open from before, so the command for the missing file never reached the
    // opener.
    EXPECT_EQ(opener.opened.size(), 1u) << "nothing to open";
    EXPECT_EQ(recent.Paths(), Paths{here});
    EXPECT_GT(recent.GetVersion(), version);
    EXPECT_TRUE(GetStatusMessage().isError);
    EXPECT_NE(GetStatusMessage().text.find(gone), std::string::npos) << GetStatusMessage().text;
}

} // namespace

// The file tree's model on a real project: a git repository made here with the git
// command, a .gitignore at the top and one below, tracked, changed, new and ignored files.
// Also the operations on disk (making, renaming, the freedesktop trash) and the inotify
// watch that keeps the tree up to date.
#include "foundation/RunProgram.h"
#include "search/FileTreeModel.h"
#include "search/FileTreeOperations.h"
#include "search/FolderWatch.h"
#include "search/GitStatus.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

// Each test gets a repository of its own, with one commit, in "project" below the temporary
// folder. "config" lies beside it and not inside, so it serves both as an empty home for git and
// as a folder outside the repository.
class FileTreeProject : public ::testing::Test {
protected:
    void SetUp() override
    {
        // FAIL() is a fatal failure, and after one in SetUp googletest does not run the test's
        // body, so no test goes on with a half-made project.
        if (FindProgramOnPath("git").empty())
            FAIL() << "git is needed for these tests";
        // The empty file is there to make the folder that HOME and XDG_CONFIG_HOME point to.
        m_dir.Write("config/.keep", "");
        m_root = m_dir.File("project");
        // These patterns hide build/ and trace.log. The .gitignore written in src below hides
        // scratch.tmp, so both levels of ignore files have something to act on.
        m_dir.Write("project/.gitignore", "build/\n*.log\n");
        m_dir.Write("project/src/main.cpp", "int main() {}\n");
        m_dir.Write("project/src/util.cpp", "// util\n");
        m_dir.Write("project/src/.gitignore", "*.tmp\n");
        m_dir.Write("project/src/scratch.tmp", "x\n");
        m_dir.Write("project/README", "hello\n");
        m_dir.Write("project/build/out.o", "o\n");
        m_dir.Write("project/trace.log", "log\n");
        m_dir.Write("project/docs/guide.txt", "guide\n");
        Git({"init", "-q"});
        // Adding everything still leaves out what is ignored. After the commit the work tree is
        // clean, so any mark a test sees comes from a change that test made.
        Git({"add", "-A"});
        Git({"commit", "-q", "-m", "first"});
    }

    // The name and address are given on the command line because the redirected HOME has no
    // configuration, and git refuses to commit without an identity. The function returns void
    // because ASSERT_TRUE needs that; a failure leaves this function only, not its caller.
    void Git(std::vector<std::string> arguments)
    {
        std::vector<std::string> argv = {"git", "-C", m_root, "-c", "user.name=Test", "-c", "user.email=t@example.com"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        ProgramResult const result = RunProgram(argv);
        ASSERT_TRUE(result.started && result.exitStatus == 0) << "git " << arguments.front();
    }

    // Indents each name by two spaces for each level of depth, the root having none, so that one
    // comparison checks names, order and nesting together.
    std::vector<std::string> Names(FileTreeModel const &model) const
    {
        std::vector<std::string> names;
        for (FileTreeRow const &row : model.Rows())
            names.push_back(std::string(size_t(row.depth) * 2, ' ') + row.name);
        return names;
    }

    // Checks with EXPECT_TRUE, since the ASSERT macros cannot be used in a function that returns a
    // value.
    FileTreeModel Opened(bool showIgnored = false)
    {
        FileTreeModel model;
        std::string reason;
        EXPECT_TRUE(model.SetRoot(m_root, reason)) << reason;
        model.SetShowIgnored(showIgnored);
        return model;
    }

    // Must stay the first member: the environment variables below ask it for paths when they are
    // constructed, and as members are destroyed in reverse order it also outlives them.
    TempDir m_dir;
    // Neither the user's git configuration nor their global excludes take part.
    ScopedEnvironmentVariable m_home{"HOME", m_dir.File("config")};
    ScopedEnvironmentVariable m_xdg{"XDG_CONFIG_HOME", m_dir.File("config")};
    // Makes git skip the system-wide configuration, which the two variables above do not reach.
    ScopedEnvironmentVariable m_system{"GIT_CONFIG_NOSYSTEM", std::string("1")};
    std::string m_root;
};

TEST_F(FileTreeProject, FoldersFirstIgnoredLeftOutOrMarked)
{
    FileTreeModel model = Opened();
    // build and trace.log are missing because they are ignored. The folders stand before the
    // files, and each group is in order of name.
    EXPECT_EQ(Names(model), (std::vector<std::string>{"project", "  docs", "  src", "  .gitignore", "  README"}));
    model.Expand(model.RowOfPath(m_root + "/src"));
    // The folder's own .gitignore hides scratch.tmp.
    EXPECT_EQ(Names(model), (std::vector<std::string>{"project", "  docs", "  src", "    .gitignore", "    main.cpp",
                                                      "    util.cpp", "  .gitignore", "  README"}));

    // src is open at this point. It has to stay open, and scratch.tmp has to appear between
    // main.cpp and util.cpp without another Expand.
    model.SetShowIgnored(true);
    EXPECT_EQ(Names(model), (std::vector<std::string>{"project", "  build", "  docs", "  src", "    .gitignore",
                                                      "    main.cpp", "    scratch.tmp", "    util.cpp", "  .gitignore",
                                                      "  README", "  trace.log"}));
    for (char const *ignored : {"/build", "/src/scratch.tmp", "/trace.log"}) {
        int const row = model.RowOfPath(m_root + ignored);
        ASSERT_GE(row, 0) << ignored;
        // No git marks were handed to this model, so both the flag and the Ignored mark must come
        // from the tree's own handling of the ignore files.
        EXPECT_TRUE(model.Rows()[row].ignored) << ignored;
        EXPECT_EQ(model.Rows()[row].git, GitMark::Ignored) << ignored;
    }
    EXPECT_FALSE(model.Rows()[model.RowOfPath(m_root + "/README")].ignored);
}

TEST_F(FileTreeProject, KeysWalkTheTree)
{
    FileTreeModel model = Opened();
    struct Step {
        char const *key;
        char const *selected; // relative to the root, "" for the root
        // The number of visible rows after the key, which tells a step that opened or closed a
        // folder from one that only moved.
        int rows;
    };
    // The closed tree has 5 rows, and opening src adds its 3 visible files to make 8. Right opens
    // a closed folder and stays on it, and a second right enters it. Left goes from a file to its
    // folder, and from an open folder closes it. At the root, up and left change nothing, while
    // right goes to docs because the root is already open.
    Step const steps[] = {
        {"down", "docs", 5},   {"down", "src", 5},          {"right", "src", 8},   {"right", "src/.gitignore", 8},
        {"down", "src/main.cpp", 8}, {"left", "src", 8},     {"left", "src", 5},    {"up", "docs", 5},
        {"up", "", 5},         {"up", "", 5},               {"left", "", 5},       {"right", "docs", 5},
    };
    for (Step const &step : steps) {
        std::string const key = step.key;
        if (key == "down")
            model.MoveSelection(1);
        else if (key == "up")
            model.MoveSelection(-1);
        else if (key == "right")
            model.StepIn();
        else
            model.StepOut();
        // The root's path has no slash at its end, so the empty case cannot simply be joined on.
        std::string const expected = *step.selected ? m_root + "/" + step.selected : m_root;
        EXPECT_EQ(model.Rows()[model.Selected()].path, expected) << "after " << key << " towards " << step.selected;
        EXPECT_EQ(int(model.Rows().size()), step.rows) << "after " << key << " towards " << step.selected;
    }
}

TEST_F(FileTreeProject, GitMarksFilesAndTheFoldersAboveThem)
{
    // Four kinds of change: a tracked file edited, a loose new file, a new folder git knows
    // nothing of, and, after the add below, a new file already staged.
    m_dir.Write("project/src/util.cpp", "// util, changed\n");
    m_dir.Write("project/notes.txt", "new\n");
    m_dir.Write("project/drafts/a.txt", "a\n");
    m_dir.Write("project/docs/added.txt", "added\n");
    Git({"add", "docs/added.txt"});

    FileTreeModel model = Opened();
    model.SetGitMarks(ReadGitStatus(m_root));
    // The folders are opened after the marks were set, so rows that are listed later must get
    // their marks too. The names are relative to the root.
    model.ExpandFolders({"src", "drafts", "docs"});
    // A path without a row gives a failed check and None, so the rows are not indexed with -1.
    auto mark = [&](char const *relative) {
        int const row = model.RowOfPath(m_root + "/" + relative);
        EXPECT_GE(row, 0) << relative;
        return row < 0 ? GitMark::None : model.Rows()[row].git;
    };
    EXPECT_EQ(mark("src/util.cpp"), GitMark::Modified);
    // The folder has no entry of its own in git's output; it takes the mark of util.cpp inside it.
    EXPECT_EQ(mark("src"), GitMark::Modified);
    EXPECT_EQ(mark("src/main.cpp"), GitMark::None);
    EXPECT_EQ(mark("notes.txt"), GitMark::New);
    // git names an untracked folder once; what is inside is new too.
    EXPECT_EQ(mark("drafts"), GitMark::New);
    EXPECT_EQ(mark("drafts/a.txt"), GitMark::New);
    EXPECT_EQ(mark("docs/added.txt"), GitMark::New);
    EXPECT_EQ(mark("docs/guide.txt"), GitMark::None);
    // The root has both new and modified entries below it, and Modified wins.
    EXPECT_EQ(model.Rows()[0].git, GitMark::Modified);

    // From a folder inside the repository the paths are its own.
    std::map<std::string, GitMark> const inside = ReadGitStatus(m_root + "/src");
    // Only what lies in src is listed, and without the "src/" in front. notes.txt and the other
    // changes are outside and left out.
    EXPECT_EQ(inside, (std::map<std::string, GitMark>{{"util.cpp", GitMark::Modified}}));
    // Outside any repository there are no marks.
    EXPECT_TRUE(ReadGitStatus(m_dir.File("config")).empty());
}

TEST(GitStatusParse, PorcelainEntries)
{
    using namespace std::string_literals;
    // Entries end in NUL, and a rename is followed by its old name as a field without a status,
    // which must not be read as an entry. The s suffix keeps the NULs inside the string; without
    // it the text would end at the first one.
    std::string const output = " M a/changed.c\0?? a/new/\0R  a/renamed.c\0a/old.c\0A  a/added.c\0MM top.c\0"
                               "D  a/gone.c\0!! a/build/\0"s;
    std::map<std::string, GitMark> const marks = ParseGitStatus(output, "a/");
    std::map<std::string, GitMark> const expected = {
        {"changed.c", GitMark::Modified}, {"new", GitMark::New},         {"renamed.c", GitMark::Modified},
        {"added.c", GitMark::New},        {"gone.c", GitMark::Modified}, {"build", GitMark::Ignored}};
    EXPECT_EQ(marks, expected);
    EXPECT_EQ(ParseGitStatus(output, "").count("top.c"), 1u);
}

TEST_F(FileTreeProject, ReloadKeepsExpansionAndSelectionAndTheWatchSeesChanges)
{
    FileTreeModel model = Opened();
    model.ExpandFolders({"src"});
    model.Select(model.RowOfPath(m_root + "/src/util.cpp"));
    // The empty name stands for the root, which is open from the start.
    EXPECT_EQ(model.ExpandedFolders(), (std::vector<std::string>{"", "src"}));

    FolderWatch watch;
    ASSERT_TRUE(watch.IsWorking());
    // The watch has to be set before the files change, or the change to src could go unseen. docs
    // is closed, so its contents were not listed.
    watch.WatchFolders(model.ListedFolders());
    m_dir.Write("project/src/added.cpp", "\n");
    std::filesystem::remove(m_root + "/docs/guide.txt");
    std::set<std::string> changed;
    // The loop ends as soon as src is reported; the ten seconds only limit how long a failing run
    // takes.
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (changed.count(m_root + "/src") == 0 && std::chrono::steady_clock::now() < deadline) {
        for (std::string const &folder : watch.TakeChangedFolders())
            changed.insert(folder);
        std::this_thread::yield();
    }
    // docs was never listed, so only the listed folders are watched.
    EXPECT_EQ(changed.count(m_root + "/src"), 1u);
    EXPECT_EQ(changed.count(m_root + "/docs"), 0u);
    for (std::string const &folder : changed)
        model.Reload(folder);
    EXPECT_GE(model.RowOfPath(m_root + "/src/added.cpp"), 0);
    // The selection is kept by path, not by row: added.cpp comes in above, so util.cpp moves from
    // row 5 to row 6.
    EXPECT_EQ(model.Rows()[model.Selected()].path, m_root + "/src/util.cpp");
    EXPECT_EQ(model.ExpandedFolders(), (std::vector<std::string>{"", "src"}));

    // A folder renamed away goes from the tree when its parent is listed again.
    std::filesystem::rename(m_root + "/src", m_root + "/source");
    model.Reload(m_root);
    EXPECT_LT(model.RowOfPath(m_root + "/src"), 0);
    EXPECT_GE(model.RowOfPath(m_root + "/source"), 0);
}

TEST_F(FileTreeProject, RevealExpandsTheFoldersAbove)
{
    FileTreeModel model = Opened();
    // src was closed, so main.cpp had no row before. Its depth is 2 because the root counts as 0
    // and src as 1.
    int const row = model.Reveal(m_root + "/src/main.cpp");
    ASSERT_GE(row, 0);
    EXPECT_EQ(model.Rows()[row].depth, 2);
    // A path outside the root has no place in the tree and gives -1.
    EXPECT_EQ(model.Reveal(m_dir.File("config")), -1);
    std::string reason;
    EXPECT_FALSE(model.SetRoot(m_dir.File("missing"), reason));
    EXPECT_NE(reason.find("missing"), std::string::npos) << reason;
    EXPECT_EQ(model.Root(), m_root); // as it was
}

TEST(FileTreeOperations, MakeAndRenameNeverOverwrite)
{
    TempDir dir;
    std::string reason;
    std::string const file = dir.File("a.txt");
    EXPECT_TRUE(CreateEmptyFile(file, reason)) << reason;
    // Gives the file contents that would be lost if the second CreateEmptyFile truncated it; the
    // last line of the test reads them back.
    WriteFileBytes(file, "kept");
    EXPECT_FALSE(CreateEmptyFile(file, reason));
    EXPECT_NE(reason.find("a.txt"), std::string::npos);
    EXPECT_TRUE(CreateFolder(dir.File("sub"), reason)) << reason;
    EXPECT_FALSE(CreateFolder(dir.File("sub"), reason));
    dir.Write("b.txt", "other");
    // A plain rename on POSIX replaces an existing target without a word, so the refusal has to
    // come from RenamePath itself.
    EXPECT_FALSE(RenamePath(file, dir.File("b.txt"), reason));
    EXPECT_NE(reason.find("already exists"), std::string::npos) << reason;
    EXPECT_EQ(ReadFileBytes(dir.File("b.txt")), "other");
    EXPECT_TRUE(RenamePath(file, dir.File("sub/c.txt"), reason)) << reason;
    EXPECT_EQ(ReadFileBytes(dir.File("sub/c.txt")), "kept");
}

TEST(FileTreeOperations, TrashKeepsTheOriginalPlace)
{
    TempDir dir;
    // Points the trash into the temporary folder, so the test does not fill the user's own.
    ScopedEnvironmentVariable data("XDG_DATA_HOME", dir.File("data"));
    EXPECT_EQ(TrashFolder(), dir.File("data/Trash"));
    // The space and the percent sign have to be escaped in the info file's Path, but stay as they
    // are in the name of the trashed file.
    std::string const first = dir.Write("work/odd name%.txt", "one");
    std::string reason, trashed;
    ASSERT_TRUE(MoveToTrash(first, reason, &trashed)) << reason;
    EXPECT_EQ(trashed, dir.File("data/Trash/files/odd name%.txt"));
    EXPECT_EQ(ReadFileBytes(trashed), "one");
    EXPECT_FALSE(std::filesystem::exists(first));
    std::string const info = ReadFileBytes(dir.File("data/Trash/info/odd name%.txt.trashinfo"));
    // rfind with position 0 tests for a prefix. The date differs from run to run, so the
    // comparison stops just before it.
    EXPECT_EQ(info.rfind("[Trash Info]\nPath=" + EncodeTrashPath(first) + "\nDeletionDate=", 0), 0u) << info;
    EXPECT_NE(info.find("odd%20name%25.txt"), std::string::npos) << info;

    // The same name again takes another place in the trash; a folder goes whole.
    dir.Write("work/odd name%.txt", "two");
    dir.Write("work/folder/inside.txt", "in");
    ASSERT_TRUE(MoveToTrash(first, reason, &trashed)) << reason;
    // The number goes after the whole name, extension included.
    EXPECT_EQ(trashed, dir.File("data/Trash/files/odd name%.txt.2"));
    ASSERT_TRUE(MoveToTrash(dir.File("work/folder"), reason, &trashed)) << reason;
    EXPECT_EQ(ReadFileBytes(trashed + "/inside.txt"), "in");

    EXPECT_FALSE(MoveToTrash(dir.File("work/missing"), reason));
    EXPECT_NE(reason.find("missing"), std::string::npos) << reason;
    // A failed move must not leave an info file that describes nothing in the trash.
    EXPECT_FALSE(std::filesystem::exists(dir.File("data/Trash/info/missing.trashinfo")));
}

} // namespace

// The changes against the git index on a real repository made here: the marks for a table
// of edits against the hunks `git diff -U0` prints for the same text, the tracker that
// compares a document off the main thread (edits not yet saved, a `git add`, a file git
// does not track, a file outside any repository), and the branch it reports.
#include "document/Document.h"
#include "document/GitChangeTracker.h"
#include "document/GitRepository.h"
#include "document/LineChanges.h"
#include "tests/support/TestGitRepository.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string Lines(int from, int to, std::string const &prefix = "line ")
{
    std::string text;
    for (int i = from; i <= to; ++i)
        text += prefix + std::to_string(i) + "\n";
    return text;
}

// The hunks of `git diff -U0` for the file, as change ranges.
std::vector<LineChangeRange> GitDiffHunks(TestGitRepository const &repository, std::string const &name)
{
    std::string output;
    EXPECT_TRUE(repository.Git({"diff", "-U0", "--no-color", "--", name}, &output));
    std::vector<LineChangeRange> hunks;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("@@ ", 0) != 0)
            continue;
        int oldCount = 1, newStart = 0, newCount = 1;
        // "@@ -a[,b] +c[,d] @@": a missing count is 1.
        char const *at = std::strpbrk(line.c_str() + 4, ", ");
        if (*at == ',')
            oldCount = std::stoi(at + 1);
        at = std::strchr(at, '+') + 1;
        newStart = std::stoi(at);
        at = std::strpbrk(at, ", ");
        if (*at == ',')
            newCount = std::stoi(at + 1);
        LineChangeRange hunk;
        if (newCount == 0)
            hunk = {LineChange::Deleted, newStart - 1, oldCount};
        else
            hunk = {oldCount == 0 ? LineChange::Added : LineChange::Changed, newStart - 1, newCount};
        hunks.push_back(hunk);
    }
    return hunks;
}

class GitChanges : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_repository.IsReady()) << "git is needed for these tests";
        m_path = m_repository.Write("src/file.txt", Lines(1, 12));
        m_repository.Write("README", "read me\n");
        ASSERT_TRUE(m_repository.CommitAll("first"));
    }

    // Compares until the tracker has taken a comparison of the document as it is now.
    void Settle(GitChangeTracker &tracker, Document const &document)
    {
        for (int i = 0; i < 4; ++i) {
            tracker.Follow(document, m_now);
            tracker.WaitForComparison();
        }
        tracker.Follow(document, m_now);
    }

    TestGitRepository m_repository;
    std::string m_path;
    double m_now = 100.0;
};

struct Edit {
    char const *name;
    std::function<std::string()> text;
};

// Each edit of the committed file gives the hunks git prints for it, both from the text
// compared directly and from a document of the edited file followed by the tracker.
TEST_F(GitChanges, MarksAreGitDiffsHunks)
{
    Edit const edits[] = {
        {"unchanged", [] { return Lines(1, 12); }},
        {"a line added in the middle", [] { return Lines(1, 5) + "new\n" + Lines(6, 12); }},
        {"lines added at the top", [] { return "a\nb\n" + Lines(1, 12); }},
        {"lines added at the end", [] { return Lines(1, 12) + "x\ny\nz\n"; }},
        {"a line changed", [] { return Lines(1, 3) + "changed\n" + Lines(5, 12); }},
        {"two lines become three", [] { return Lines(1, 3) + "p\nq\nr\n" + Lines(6, 12); }},
        {"a line deleted in the middle", [] { return Lines(1, 6) + Lines(8, 12); }},
        {"the first lines deleted", [] { return Lines(4, 12); }},
        {"the last line deleted", [] { return Lines(1, 11); }},
        {"everything deleted", [] { return std::string(); }},
        {"the final line break gone", [] { std::string t = Lines(1, 12); t.pop_back(); return t; }},
        {"several hunks", [] { return "top\n" + Lines(1, 2) + Lines(4, 8) + "mid\n" + Lines(9, 11) + "end\n"; }},
    };
    for (Edit const &edit : edits) {
        SCOPED_TRACE(edit.name);
        std::string const text = edit.text();
        ASSERT_TRUE(WriteFileBytes(m_path, text));
        std::vector<LineChangeRange> const hunks = GitDiffHunks(m_repository, "src/file.txt");
        EXPECT_EQ(hunks.empty(), std::string(edit.name) == "unchanged");
        GitFileBase const base = ReadGitFileBase(m_path);
        ASSERT_TRUE(base.tracked) << base.error;
        EXPECT_EQ(DiffLines(base.text, text), hunks);

        Document document;
        ASSERT_TRUE(document.Load(m_path));
        GitChangeTracker tracker;
        Settle(tracker, document);
        EXPECT_EQ(tracker.Changes(), hunks);
        EXPECT_EQ(tracker.Branch(), "main");
    }
}

// Typing is compared without a save; staging the edit takes the marks away at the next
// look at the index, and a new branch is named from then.
TEST_F(GitChanges, TheTrackerFollowsEditsAndTheIndex)
{
    Document document;
    ASSERT_TRUE(document.Load(m_path));
    GitChangeTracker tracker;
    Settle(tracker, document);
    EXPECT_TRUE(tracker.Changes().empty());

    document.Insert(0, 2, 'X'); // "Xline 3"
    Settle(tracker, document);
    EXPECT_EQ(tracker.Changes(), (std::vector<LineChangeRange>{{LineChange::Changed, 2, 1}}));
    int x = 0;
    for (char c : std::string("new\n"))
        document.Insert(x++, 7, c); // a new line 8
    Settle(tracker, document);
    EXPECT_EQ(tracker.Changes(),
              (std::vector<LineChangeRange>{{LineChange::Changed, 2, 1}, {LineChange::Added, 7, 1}}));

    ASSERT_TRUE(document.Save());
    ASSERT_TRUE(m_repository.Git({"add", "src/file.txt"}));
    Settle(tracker, document);
    EXPECT_FALSE(tracker.Changes().empty()) << "the index is looked at again only after a while";
    m_now += GitChangeTracker::kIndexRecheckSeconds;
    Settle(tracker, document);
    EXPECT_TRUE(tracker.Changes().empty());

    // Another branch is seen at the next look as well.
    ASSERT_TRUE(m_repository.Git({"checkout", "-q", "-b", "topic"}));
    Settle(tracker, document);
    EXPECT_EQ(tracker.Branch(), "main");
    m_now += GitChangeTracker::kIndexRecheckSeconds;
    Settle(tracker, document);
    EXPECT_EQ(tracker.Branch(), "topic");
}

// Nothing is marked for a file git does not track, nor outside a repository; a detached
// head is named by its short commit id.
TEST_F(GitChanges, UntrackedFilesAndOtherPlaces)
{
    std::string const untracked = m_repository.Write("notes.txt", "one\ntwo\n");
    GitFileBase base = ReadGitFileBase(untracked);
    EXPECT_TRUE(base.inRepository);
    EXPECT_FALSE(base.tracked);
    EXPECT_EQ(base.branch, "main");
    Document document;
    ASSERT_TRUE(document.Load(untracked));
    GitChangeTracker tracker;
    Settle(tracker, document);
    EXPECT_TRUE(tracker.Changes().empty());
    EXPECT_EQ(tracker.Branch(), "main");

    TempDir outside;
    std::string const loose = outside.Write("loose.txt", "loose\n");
    base = ReadGitFileBase(loose);
    EXPECT_FALSE(base.inRepository);
    EXPECT_TRUE(base.error.empty());
    Document looseDocument;
    ASSERT_TRUE(looseDocument.Load(loose));
    GitChangeTracker looseTracker;
    Settle(looseTracker, looseDocument);
    EXPECT_TRUE(looseTracker.Changes().empty());
    EXPECT_EQ(looseTracker.Branch(), "");

    std::string head;
    ASSERT_TRUE(m_repository.Git({"rev-parse", "--short=7", "HEAD"}, &head));
    ASSERT_TRUE(m_repository.Git({"checkout", "-q", "--detach"}));
    EXPECT_EQ(ReadGitFileBase(m_path).branch, head.substr(0, 7));
}

TEST(LineChanges, NextAndPreviousChangeWrapRound)
{
    std::vector<LineChangeRange> const changes = {
        {LineChange::Added, 2, 3},   // lines 2-4
        {LineChange::Deleted, 7, 2}, // after line 7: at line 8
        {LineChange::Changed, 12, 1},
    };
    struct Case {
        int line;
        bool backwards;
        int want;
    } const cases[] = {
        {0, false, 2}, {2, false, 8}, {3, false, 8}, {8, false, 12}, {12, false, 2}, {40, false, 2},
        {40, true, 12}, {12, true, 8}, {9, true, 8}, {8, true, 2}, {3, true, 2}, {2, true, 12}, {0, true, 12},
    };
    for (Case const &c : cases)
        EXPECT_EQ(NextChangeLine(changes, c.line, c.backwards), c.want)
            << "from " << c.line << (c.backwards ? " back" : " on");
    EXPECT_EQ(NextChangeLine({}, 3, false), -1);
    EXPECT_EQ(NextChangeLine({{LineChange::Deleted, -1, 2}}, 5, false), 0); // deleted at the top
}

} // namespace

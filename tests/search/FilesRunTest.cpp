// Find and replace across files as the find bar runs them: the result lines, failures
// reported, and stop. (Open documents: FilesRunDocumentsTest.cpp.)
#include "search/FilesRun.h"

#include "foundation/FileRewriter.h"
#include "tests/search/FilesRunTestSupport.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace files_run_test;

TEST(FilesRun, FindWritesHeadingsHitsAndTheSummary)
{
    TempDir dir;
    // Four files count as contained, since .git is passed over. The filter leaves out c.txt, and
    // bin.c passes it but is skipped as binary. Its length is given by hand because the NUL that
    // makes it binary would otherwise end the string.
    dir.WriteFiles({
        {"sub/a.c", "needle; x\n\tno\nneedle  needle\n"},
        {"b.h", "nothing\n"},
        {"c.txt", "needle\n"},
        {".git/config", "needle\n"},
        {"bin.c", std::string("needle\0", 7)},
    });
    FilesRunRequest request = Request(dir.Path(), "NEEDLE");
    request.filter = "*.c;*.h";
    ResultList results;
    // Must be gone afterwards: starting a search empties the list first.
    results.Add("old line");
    std::string error;
    auto run = FilesRun::Start(request, results, nullptr, error);
    ASSERT_TRUE(run) << error;
    RunToEnd(*run);
    std::vector<std::string> const expected = {
        "", "Searching in " + dir.Path() + "/...", "sub/a.c:", " 1: needle; x", " 3: needle needle", "",
        "Path contained 4 files", "Filter matched 3 files", "Skipped 1 binary files", "Match found in 1 files",
        "Total of 3 matches found"};
    EXPECT_EQ(Texts(results), expected);
    ResultLine const &hit = results.Line(4);
    ASSERT_TRUE(hit.IsHit());
    EXPECT_EQ(results.FileOf(hit), dir.File("sub/a.c"));
    EXPECT_EQ(hit.lineIndex, 2);
    EXPECT_FALSE(results.Line(2).IsHit());
}

// A repository: what git ignores is left out unless asked for, and a replace that follows
// links says how many files it left alone outside the folder.
TEST(FilesRun, SummaryCountsIgnoredFilesAndFilesOutsideTheFolder)
{
    TempDir dir;
    // The three files found are .gitignore, a.c and the link made below. a.o is ignored and
    // counted apart.
    dir.WriteFiles({
        {"repo/.git/HEAD", "ref: refs/heads/main\n"},
        {"repo/.gitignore", "*.o\n"},
        {"repo/a.c", "old\n"},
        {"repo/a.o", "old\n"},
        {"outside.txt", "old\n"},
    });
    // The target is relative to the folder of the link, so it leads from repo to outside.txt
    // beside it.
    symlink("../outside.txt", dir.File("repo/link").c_str());
    FilesRunRequest request = Request(dir.File("repo"), "old");
    request.replace = true;
    request.replacement = "new";
    request.followLinks = true;
    ResultList results;
    std::string error;
    auto run = FilesRun::Start(request, results, nullptr, error);
    ASSERT_TRUE(run) << error;
    RunToEnd(*run);
    std::vector<std::string> const texts = Texts(results);
    // The six lines of the summary; the heading and the hits before them are not looked at here.
    std::vector<std::string> const summary(texts.end() - 6, texts.end());
    EXPECT_EQ(summary, (std::vector<std::string>{
                           "Path contained 3 files", "Filter matched 3 files", // .gitignore too
                           "Left out 1 files and folders that git ignores",
                           "Not changed: 1 files a link leads outside " + dir.File("repo"),
                           "Replacements made in 1 files", "Total of 1 replacements made"}));
    EXPECT_EQ(ReadFileBytes(dir.File("outside.txt")), "old\n");
    EXPECT_EQ(ReadFileBytes(dir.File("repo/a.o")), "old\n");

    // Only ignoring is switched off for the second run. a.o is then changed, but the file outside
    // the folder still is not, as that rule does not depend on git.
    request.includeIgnored = true;
    run = FilesRun::Start(request, results, nullptr, error);
    ASSERT_TRUE(run) << error;
    RunToEnd(*run);
    EXPECT_EQ(ReadFileBytes(dir.File("repo/a.o")), "new\n");
    EXPECT_EQ(ReadFileBytes(dir.File("outside.txt")), "old\n");
}

TEST(FilesRun, BadPatternStartsNothingAndMissingRootIsAResultLine)
{
    TempDir dir;
    ResultList results;
    std::string error;
    // The group is never closed, which shows only at the end of the pattern, hence offset 2.
    FilesRunRequest request = Request(dir.Path(), "a(");
    request.options.regularExpression = true;
    EXPECT_FALSE(FilesRun::Start(request, results, nullptr, error));
    EXPECT_EQ(error.rfind("Regular expression compilation failed at offset 2", 0), 0u) << error;
    // Just the blank line every list has: a bad pattern is reported through error and writes no
    // results.
    EXPECT_EQ(results.Count(), 1);

    // A missing folder also makes Start fail, but leaves lines in the list: the reason at 1 and
    // the heading at 2.
    request = Request(dir.File("missing"), "a");
    EXPECT_FALSE(FilesRun::Start(request, results, nullptr, error));
    ASSERT_EQ(results.Count(), 3);
    EXPECT_FALSE(results.Line(1).text.empty());
    EXPECT_EQ(results.Line(2).text, "Searching in " + dir.File("missing") + "/...");
}

TEST(FilesRun, WriteFailureLeavesTheFileAndSaysWhy)
{
    TempDir dir;
    std::string const path = dir.Write("a.txt", "old\n");
    FilesRunRequest request = Request(dir.Path(), "old");
    request.replace = true;
    request.replacement = "new";
    ResultList results;
    std::string error;
    // Holds until it is set back, so it is cleared right after the run and before any later test
    // rewrites a file.
    SetRewriteFailureForTesting(RewriteFailure::Write);
    auto run = FilesRun::Start(request, results, nullptr, error);
    ASSERT_TRUE(run) << error;
    RunToEnd(*run);
    SetRewriteFailureForTesting(RewriteFailure::None);
    EXPECT_EQ(ReadFileBytes(path), "old\n");
    ASSERT_GE(results.Count(), 3);
    // Only the start is compared, because the reason after the colon comes from the system.
    EXPECT_EQ(results.Line(2).text.rfind("Couldn't replace in file " + path + ": ", 0), 0u) << results.Line(2).text;
    EXPECT_EQ(results.Line(results.Count() - 1).text, "Total of 0 replacements made");
}

TEST(FilesRun, StopEndsAtOnceWithoutSummary)
{
    TempDir dir;
    for (int i = 0; i < 300; ++i)
        dir.Write("f" + std::to_string(i) + ".txt", "hit\nhit\n");
    ResultList results;
    std::string error;
    auto run = FilesRun::Start(Request(dir.Path(), "hit"), results, nullptr, error);
    ASSERT_TRUE(run) << error;
    // A small step leaves most of the 300 files unsearched, so the stop comes in the middle of a
    // run.
    run->Advance(3);
    run->Stop();
    EXPECT_FALSE(run->IsRunning());
    // After a stop, further calls do nothing and say there is no more to do.
    EXPECT_FALSE(run->Advance(100));
    std::vector<std::string> const texts = Texts(results);
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts.back(), "Stopped");
    EXPECT_EQ(texts[texts.size() - 2], "");
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [](auto &t) { return t.rfind("Total of", 0) == 0; }), 0);
}

TEST(FilesRun, ReplaceQuestionNamesWhereWhatAndThatItCannotBeUndone)
{
    struct Case {
        bool openFilesOnly;
        std::string filter;
        // The third case has a filter too, but the question does not name it: with only the open
        // documents searched, that wording takes over.
        std::string where;
    } const cases[] = {
        {false, "*.c;*.h", "in the files matching \"*.c;*.h\" in /src/proj?"},
        {false, "", "in every file in /src/proj?"},
        {true, "*.c", "in the open documents?"},
    };
    for (Case const &c : cases) {
        // The folder need not exist, since the question is built from the request alone.
        FilesRunRequest request = Request("/src/proj", "old");
        request.replace = true;
        request.replacement = "new";
        request.openFilesOnly = c.openFilesOnly;
        request.filter = c.filter;
        std::string const question = ReplaceInFilesQuestion(request);
        EXPECT_EQ(question.rfind("Replace \"old\" with \"new\" " + c.where + "\n", 0), 0u) << question;
        EXPECT_NE(question.find("This cannot be undone."), std::string::npos) << question;
    }
}

TEST(ResultList, LinesShareFilesAndLoseBlankRunsAndBreaks)
{
    ResultList results;
    std::string const a = "/p/a.c", b = "/p/b.c";
    // The tab becomes a space, each double space a single one, and the line end is dropped, which
    // gives " x = 1". The line number 3 counts from 1 and is stored as index 2; 0 stays 0 and does
    // not become -1.
    results.Add("\tx  =  1\r\n", &a, 3);
    results.Add("y", &a, 4);
    results.Add("z", &b, 1);
    results.Add("w", &a, 0);
    EXPECT_EQ(results.Line(1).text, " x = 1");
    // A line shares the file entry of the line before it. Coming back to a after b makes a new
    // entry, so a is listed twice.
    EXPECT_EQ(results.Files(), (std::vector<std::string>{a, b, a}));
    EXPECT_EQ(results.Line(1).lineIndex, 2);
    EXPECT_EQ(results.Line(4).lineIndex, 0);
    EXPECT_EQ(results.Line(1).fileIndex, results.Line(2).fileIndex);
    results.DeleteAll();
    // The blank first line stays even in an emptied list.
    EXPECT_EQ(results.Count(), 1);
    EXPECT_TRUE(results.Files().empty());
}

TEST(ResultList, NextHitGoesRoundBothWays)
{
    ResultList results;
    std::string const a = "/a";
    results.Add("heading");
    results.Add("hit", &a, 1);
    results.Add("summary");
    // The hit is at 2, between the heading at 1 and the summary at 3. Going forward from 3 runs
    // off the end and comes round to it; going back from 0 comes round the other way.
    EXPECT_EQ(results.NextHit(3, 1), 2);
    EXPECT_EQ(results.NextHit(2, 1), -1); // the only hit: only itself
    EXPECT_EQ(results.NextHit(0, -1), 2);
    ResultList none;
    none.Add("x");
    EXPECT_EQ(none.NextHit(0, 1), -1);
}

TEST(ResultList, InsertLineSplitsAtTheRightSemicolons)
{
    TempDir dir;
    // A real file with a semicolon in its name, which a split at fixed semicolons would cut in
    // two.
    std::string const odd = dir.Write("a;b.c", "");
    // Handed to the split so that it can tell which semicolon belongs to a file name by asking
    // whether the path exists.
    auto exists = [](std::string const &path) { return access(path.c_str(), F_OK) == 0; };
    struct Case {
        std::string argument;
        bool ok;
        std::string text, file;
        // The last part is the line. In the second case the path from the first semicolon on
        // exists, so "a;b.c" stays whole; in the third the text keeps its own semicolon instead.
        // An empty file name is allowed, but fewer than two semicolons are refused.
        std::int64_t line;
    } const cases[] = {
        {"text;/x.c;12", true, "text", "/x.c", 12},
        {"t;" + odd + ";3", true, "t", odd, 3},
        {"a;b;" + odd + ";3", true, "a;b", odd, 3},
        {"text;;5", true, "text", "", 5},
        {"text;/x.c", false, "", "", -1},
        {"no separator", false, "", "", -1},
    };
    for (Case const &c : cases) {
        InsertLineParts parts;
        ASSERT_EQ(SplitInsertLine(c.argument, parts, exists), c.ok) << c.argument;
        // A refused argument has no parts worth comparing; the -1 in those cases is only a filler.
        if (!c.ok)
            continue;
        EXPECT_EQ(parts.text, c.text) << c.argument;
        EXPECT_EQ(parts.file, c.file) << c.argument;
        EXPECT_EQ(parts.line, c.line) << c.argument;
    }
}

} // namespace

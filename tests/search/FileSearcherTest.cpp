// The file searcher and replacer as find in files drives them. A stop reaches into the
// file being searched or rewritten: the stop check is asked between reads, so a cancelled
// search of a huge file ends within one read of it (the files here are a few megabytes,
// several reads long; the check itself says when to stop, so nothing depends on timing).
// The binary probe looks at the first block the search reads anyway.
#include "document/TextSearchFileReplacer.h"
#include "document/TextSearchFileSearcher.h"
#include "document/TextSearchRegex.h"
#include "document/TextSearchReplacement.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A check that asks to stop from its nth call on, counting the calls.
struct StopAfter {
    int stopAt;
    std::shared_ptr<int> calls = std::make_shared<int>(0);

    std::function<bool()> Check() const
    {
        return [calls = calls, stopAt = stopAt] { return ++*calls >= stopAt; };
    }
};

// "needle" first and last, with megabytes between: lines of text, or one line longer than
// the reader's buffer (which then grows from read to read).
std::string HugeFile(bool oneLine)
{
    std::string const filler = oneLine ? std::string(3 << 20, 'x') : [] {
        std::string lines;
        while (lines.size() < (3u << 20))
            lines += "some text that does not match at all\n";
        return lines;
    }();
    return "needle\n" + filler + "needle\n";
}

TEST(FileSearchStop, SearchEndsWithinOneReadOfTheStopAndStartsAfreshWithTheNextFile)
{
    for (bool oneLine : {false, true}) {
        TempDir dir;
        std::string const path = dir.Write("huge.txt", HugeFile(oneLine));
        std::unique_ptr<SearchRegex> const regex = CompileSearchRegex("needle", SearchPlainText);
        ASSERT_TRUE(regex);
        StopAfter const stop{3};
        FileSearcher searcher;
        searcher.SetStopCheck(stop.Check());
        ASSERT_TRUE(searcher.Open(path));
        ASSERT_TRUE(searcher.FindMatch(*regex, false)) << oneLine;
        EXPECT_EQ(searcher.LineNumber(), 1);
        // Without the check the search would go on to the last line's needle.
        EXPECT_FALSE(searcher.FindMatch(*regex, false)) << oneLine;
        EXPECT_TRUE(searcher.Stopped());
        EXPECT_FALSE(searcher.Failed()) << "a stop is no failure: " << searcher.Error();
        EXPECT_EQ(*stop.calls, 3) << oneLine;
        EXPECT_FALSE(searcher.FindMatch(*regex, false));
        EXPECT_EQ(*stop.calls, 3) << "a stopped file is not read again";

        // The next file is searched from its start, and the check still holds.
        std::string const small = dir.Write("small.txt", "a needle\n");
        ASSERT_TRUE(searcher.Open(small));
        EXPECT_FALSE(searcher.Stopped());
        *stop.calls = -100;
        ASSERT_TRUE(searcher.FindMatch(*regex, false));
        EXPECT_EQ(searcher.LineText(), "a needle");
    }
}

TEST(FileSearchStop, ReplaceStoppedMidFileLeavesTheFileAsItWasAndNoTemporaryFile)
{
    TempDir dir;
    std::string const contents = HugeFile(false);
    std::string const path = dir.Write("huge.txt", contents);
    std::unique_ptr<SearchRegex> const regex = CompileSearchRegex("needle", SearchPlainText);
    ASSERT_TRUE(regex);
    ReplacementTemplate const replacement("pin", regex->CaptureCount());
    // The first pass finds the first needle (one read); the rewrite then stops in its
    // second read.
    StopAfter const stop{3};
    FileReplacer replacer;
    replacer.SetStopCheck(stop.Check());
    ASSERT_TRUE(replacer.Open(path));
    EXPECT_FALSE(replacer.ReplaceAll(*regex, replacement, false));
    EXPECT_EQ(replacer.ErrorText(), "Replace stopped in " + path + "; the file was not changed");
    EXPECT_EQ(replacer.Replacements(), 0);
    EXPECT_EQ(*stop.calls, 3);
    EXPECT_TRUE(ReadFileBytes(path) == contents);
    EXPECT_EQ(ListDirectoryNames(dir.Path()), std::vector<std::string>{"huge.txt"});
}

TEST(FileSearcherBinary, ANulInTheFirst8KiBMarksABinaryFileAndTheSearchGoesOnFromTheProbe)
{
    struct Case {
        size_t nulAt; // 0: none
        bool binary;
    } const cases[] = {{0, false}, {7, true}, {8191, true}, {8192, false}, {300000, false}};
    TempDir dir;
    std::unique_ptr<SearchRegex> const regex = CompileSearchRegex("needle", SearchPlainText);
    ASSERT_TRUE(regex);
    FileSearcher searcher;
    for (Case const &c : cases) {
        std::string text = "needle\n";
        while (text.size() < 400000)
            text += "filler text line\n";
        text += "needle\n";
        if (c.nulAt > 0)
            text[c.nulAt] = '\0';
        std::string const path = dir.Write("f" + std::to_string(c.nulAt), text);
        ASSERT_TRUE(searcher.Open(path));
        EXPECT_EQ(searcher.IsBinary(), c.binary) << c.nulAt;
        int found = 0;
        while (searcher.FindMatch(*regex, false))
            ++found;
        EXPECT_EQ(found, 2) << "the probed block is searched too: " << c.nulAt;
    }
    ASSERT_TRUE(searcher.Open(dir.Write("empty", "")));
    EXPECT_FALSE(searcher.IsBinary());
    EXPECT_FALSE(searcher.FindMatch(*regex, false));
}

} // namespace

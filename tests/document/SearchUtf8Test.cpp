// Searches over UTF-8 text: caseless matching of letters beyond ASCII, "." as one
// character, whole words of any script, and subjects with invalid bytes.
#include "document/TextSearchFileSearcher.h"
#include "document/TextSearchLines.h"
#include "document/TextSearchRegex.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The largest size_t cannot be the offset of a real match, which leaves 0 free to mean a match at
// the very start of the subject.
constexpr size_t kNone = ~size_t(0);

// Offsets count bytes, not characters, and the end is exclusive. In the first case "un " takes
// bytes 0 to 2 and the five bytes of the caseless match follow, so the match is 3 to 8.
struct Utf8Case {
    char const *name;
    std::string pattern;
    unsigned flags;
    std::string subject;
    bool wholeWord;
    size_t expectStart; // kNone: no match
    size_t expectEnd;
};

TEST(SearchUtf8, MatchTable)
{
    constexpr unsigned kRegex = SearchRegularExpression;
    constexpr unsigned kText = SearchPlainText;
    constexpr unsigned kCaseless = SearchCaseless;
    // Some literals are split in two because a hex escape takes in every hex digit after it:
    // "\xAC" "b" written as one literal would read the b as part of the escape.
    std::vector<Utf8Case> const cases = {
        {"caseless E acute finds e acute", "\xC3\x89t\xC3\xA9", kText | kCaseless, "un \xC3\xA9T\xC3\x89", false, 3, 8},
        {"caseless sigma, whose cases differ in the first byte", "\xCE\xA3", kText | kCaseless, "x\xCF\x83", false, 1, 3},
        {"caseless Cyrillic", "\xD0\x96", kRegex | kCaseless, "ab\xD0\xB6", false, 2, 4},
        {"with case the other case is not found", "\xC3\x89", kText, "\xC3\xA9", false, kNone, 0},
        {"dot is one character of any length", "a.b", kRegex, "a\xE2\x82\xAC" "b", false, 0, 5},
        {"three dots over 2, 3 and 4 bytes", "^...$", kRegex, "\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E", false, 0, 9},
        {"dot does not match an invalid byte", "caf.", kRegex, "caf\xE9 caf\xC3\xA9", false, 5, 10},
        {"text after an invalid byte is found", "caf\xC3\xA9", kText, "\xFF\xFE" "caf\xC3\xA9", false, 2, 7},
        {"an invalid byte inside the subject ends no search", "z+", kRegex, "a\x80\x80z", false, 3, 4},
        {"a pattern of raw bytes matches bytes", "caf\xE9", kText, "la caf\xE9", false, 3, 7},
        {"accented letters are word characters", "caf", kText, "caf\xC3\xA9 caf", true, 6, 9},
        {"CJK is made of word characters", "\xE4\xB8\xAD", kText, "\xE6\x96\x87\xE4\xB8\xAD \xE4\xB8\xAD", true, 7, 10},
        {"punctuation beyond ASCII separates words", "cat", kText, "\xC2\xAB" "cat\xC2\xBB", true, 2, 5},
        {"a Latin-1 letter is a word character too", "caf", kText, "caf\xE9 caf", true, 5, 8},
        {"\\w takes letters of any script", "\\w+", kRegex, "--na\xC3\xAFve--", false, 2, 8},
        {"bytes mode folds no accented letter", "\xC3\x89t\xC3\xA9", kText | kCaseless | SearchBytes,
         "un \xC3\xA9T\xC3\x89", false, kNone, 0},
        {"bytes mode still folds ASCII", "\xC3\x89t\xC3\xA9", kText | kCaseless | SearchBytes, "un \xC3\x89T\xC3\xA9",
         false, 3, 8},
        {"bytes mode: dot is one byte", "a.b", kRegex | SearchBytes, "a\xC3\xA9" "b a\xC3" "b", false, 5, 8},
    };
    for (Utf8Case const &c : cases) {
        RegexCompileError error;
        auto regex = CompileSearchRegex(c.pattern, c.flags, &error);
        // An ASSERT ends the whole table at the first pattern that does not compile, since the
        // regex is dereferenced below; the EXPECT lines let the remaining cases run.
        ASSERT_TRUE(regex) << c.name << ": " << error.message;
        MatchPairs pairs;
        int const result = RegexMatch(*regex, c.subject, 0, &pairs, c.wholeWord);
        // A negative result is an error, zero is no match and a positive value is a match. Ruling
        // out errors first keeps a failed search from passing as "no match" in the kNone cases.
        ASSERT_GE(result, 0) << c.name;
        if (c.expectStart == kNone) {
            EXPECT_EQ(result, 0) << c.name;
            // The pairs are read only after a match, so expectEnd has no meaning in a kNone case.
            continue;
        }
        ASSERT_GT(result, 0) << c.name;
        EXPECT_EQ(pairs.Start(), c.expectStart) << c.name;
        EXPECT_EQ(pairs.End(), c.expectEnd) << c.name;
    }
}

TEST(SearchUtf8, BackwardsAndEmptyMatchesStepOverWholeCharacters)
{
    auto regex = CompileSearchRegex("\xC3\xA9", SearchCaseless);
    ASSERT_TRUE(regex);
    std::string const line = "\xC3\x89 x \xC3\xA9 \xC3\x89";
    MatchPairs pairs;
    // The search runs backwards from the end of the line. The three matches start at bytes 0, 5
    // and 8, so the last one has to come first; it also differs in case from the pattern.
    ASSERT_GT(FindInLine(*regex, line, line.size(), true, false, &pairs), 0);
    EXPECT_EQ(pairs.Start(), 8u);

    // An empty pattern walks the line a character at a time, never inside one.
    auto empty = CompileSearchRegex("", SearchRegularExpression);
    ASSERT_TRUE(empty);
    std::string const text = "\xC3\xA9\xE4\xB8\xAD" "a";
    std::vector<size_t> starts;
    MatchCursor cursor;
    // The limit of 20 stops the loop if the cursor ever fails to move past an empty match, so the
    // test then fails on the comparison instead of hanging.
    while (FindNextMatch(*empty, text, cursor, false, &pairs) > 0 && starts.size() < 20) {
        starts.push_back(pairs.Start());
        cursor.MovePast(pairs);
    }
    // The characters are 2, 3 and 1 bytes long, so they begin at 0, 2 and 5. The 6 is the empty
    // match at the end of the text, after which the walk stops.
    EXPECT_EQ(starts, (std::vector<size_t>{0, 2, 5, 6}));
}

TEST(SearchUtf8, FilesWithLatin1BytesAreSearchedCaselessly)
{
    TempDir dir;
    // The first and third lines hold bytes that are not valid UTF-8, on either side of the line
    // with the matches, so the searcher has to read past one to reach them.
    std::string const path = dir.Write("mixed.txt", "caf\xE9 au lait\n\xC3\xA9t\xC3\xA9 \xC3\x89T\xC3\x89\nfin\xFF\n");
    auto regex = CompileSearchRegex("\xC3\xA9t\xC3\xA9", SearchCaseless);
    ASSERT_TRUE(regex);
    FileSearcher searcher;
    ASSERT_TRUE(searcher.Open(path));
    std::vector<std::pair<int64_t, size_t>> hits;
    while (searcher.FindMatch(*regex, true))
        hits.emplace_back(searcher.LineNumber(), searcher.Match().Start());
    // FindMatch also ends the loop by returning false, so only this check tells the end of the
    // file from a read or match error.
    EXPECT_FALSE(searcher.Failed()) << searcher.Error();
    EXPECT_EQ(hits, (std::vector<std::pair<int64_t, size_t>>{{2, 0}, {2, 6}}));
}

} // namespace

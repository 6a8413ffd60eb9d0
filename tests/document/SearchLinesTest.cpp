/*
 * Checks how matches are found within single lines and across the lines of a LineBuffer.
 * AllMatches walks a line with FindNextMatch and a MatchCursor, which has to be moved past each
 * match before the next call. FindInLine and FindInDocument instead look for one match from a
 * given position, forwards or backwards. A positive result means a match whose offsets are in the
 * MatchPairs, zero means none, and a negative result is a matching error.
 */
#include "document/LineBuffer.h"
#include "document/TextSearchLines.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

using Span = std::pair<size_t, size_t>;

std::unique_ptr<SearchRegex> Regex(std::string const &pattern, unsigned flags = SearchRegularExpression)
{
    auto regex = CompileSearchRegex(pattern, flags);
    EXPECT_TRUE(regex) << pattern;
    return regex;
}

// Every match of a line, in order, as the file searcher and replacer walk them.
std::vector<Span> AllMatches(SearchRegex const &regex, std::string const &line, bool wholeWord = false)
{
    std::vector<Span> spans;
    MatchCursor cursor;
    MatchPairs pairs;
    while (FindNextMatch(regex, line, cursor, wholeWord, &pairs) > 0) {
        spans.emplace_back(pairs.Start(), pairs.End());
        cursor.MovePast(pairs);
        if (spans.size() > 100)
            break; // a loop that does not move on
    }
    return spans;
}

// Appends the texts in order, since inserting at Count puts each one after the last line.
void Fill(LineBuffer &lines, std::vector<std::string> const &texts)
{
    for (std::string const &text : texts)
        lines.InsertLine(lines.Count(), text);
}

} // namespace

// An empty match must neither repeat nor hide a later one. On "baa", "a*" matches empty at 0, then
// 1 to 3, then empty again at 3, where the previous match ended.
TEST(SearchLines, EmptyMatchesMoveOn)
{
    struct {
        char const *pattern;
        char const *line;
        std::vector<Span> expected;
    } const cases[] = {
        {"x*", "ab", {{0, 0}, {1, 1}, {2, 2}}},
        {"a*", "baa", {{0, 0}, {1, 3}, {3, 3}}},
        {"^", "abc", {{0, 0}}},
        {"$", "abc", {{3, 3}}},
        {"\\b", "ab cd", {{0, 0}, {2, 2}, {3, 3}, {5, 5}}},
        {"x*", "", {{0, 0}}},
        {"a|", "aa", {{0, 1}, {1, 2}, {2, 2}}},
    };
    for (auto const &c : cases) {
        auto regex = Regex(c.pattern);
        EXPECT_EQ(AllMatches(*regex, c.line), c.expected) << c.pattern << " in " << c.line;
    }
}

TEST(SearchLines, WholeWordWalk)
{
    auto regex = Regex("cat", SearchPlainText);
    // "concat" and "cat_" are passed over because a letter or an underscore touches the word,
    // which leaves the first and the last "cat".
    EXPECT_EQ(AllMatches(*regex, "cat concat cat_ cat", true), (std::vector<Span>{{0, 3}, {16, 19}}));
    auto empty = Regex("\\b|x");
    // Whole-word rule and empty matches together still end.
    EXPECT_FALSE(AllMatches(*empty, "ab cd", true).empty());
    // "ab cd" has six positions, 0 to 5, so more hits than that would mean that a position was
    // reported twice.
    EXPECT_LE(AllMatches(*empty, "ab cd", true).size(), 6u);
}

// Backwards, the match has to start before the given position but may reach up to or over it. From
// 4 in "a a a" the result is 2, not 4, and from 0 there is none. In "aaaa" the "aa" at 2 is found,
// although a walk from the left would have taken 0 and 2 without trying 1.
TEST(SearchLines, FindInLineBothWays)
{
    struct {
        char const *pattern;
        char const *line;
        size_t start;
        bool backwards;
        bool wholeWord;
        int expectStart; // -1: none
    } const cases[] = {
        {"a", "a a a", 4, true, false, 2},
        {"a", "a a a", 5, true, false, 4},
        {"a", "a a a", 1, true, false, 0},
        {"a", "a a a", 0, true, false, -1},
        {"a", "a a a", 1, false, false, 2},
        {"a", "a a a", 99, true, false, 4}, // start past the end is the end
        {"aa", "aaaa", 4, true, false, 2},  // overlapping candidates: the last start before 4
        {"cat", "cat concat", 10, true, true, 0},
        {"cat", "cat concat", 10, true, false, 7},
        {"x*", "abc", 3, true, false, 2},
        {"b", "abc", 1, true, false, -1},
    };
    for (auto const &c : cases) {
        auto regex = Regex(c.pattern);
        MatchPairs pairs;
        int const result = FindInLine(*regex, c.line, c.start, c.backwards, c.wholeWord, &pairs);
        if (c.expectStart < 0) {
            EXPECT_EQ(result, 0) << c.pattern << " in " << c.line << " from " << c.start;
        } else {
            ASSERT_GT(result, 0) << c.pattern << " in " << c.line << " from " << c.start;
            EXPECT_EQ(pairs.Start(), static_cast<size_t>(c.expectStart)) << c.pattern << " from " << c.start;
        }
    }
}

// From 6 the "56" starts too late, so "34" at 3 is the match. The result 3 counts the whole match
// and two groups, and the second group must be the "4" at 4, not one left from another candidate.
TEST(SearchLines, BackwardsKeepsTheCapturesOfTheFoundMatch)
{
    auto regex = Regex("(\\d)(\\d)");
    MatchPairs pairs;
    ASSERT_EQ(FindInLine(*regex, "12 34 56", 6, true, false, &pairs), 3);
    EXPECT_EQ(pairs.Start(), 3u);
    EXPECT_EQ(pairs.start[2], 4u);
}

TEST(SearchLines, FindInDocument)
{
    LineBuffer lines;
    Fill(lines, {"foo bar", "", "bar baz", "qux"});
    auto regex = Regex("bar", SearchPlainText);
    struct {
        int x;
        int y;
        bool backwards;
        int expectX; // -1: none
        int expectY;
    } const cases[] = {
        {0, 0, false, 4, 0},
        {5, 0, false, 0, 2},  // the next line, from its start
        {-1, 1, false, 0, 2},
        {1, 2, false, -1, 0}, // no wrap at the end
        {0, 2, true, 4, 0},
        {-1, 3, true, 0, 2},  // -1 backwards: from the line's end
        {4, 0, true, -1, 0},  // no wrap at the start
        {3, 99, true, 0, 2},  // a start line past the end searches from the last line
        {0, 99, false, -1, 0},
    };
    for (auto const &c : cases) {
        MatchPairs pairs;
        // No valid line number, so a match that failed to set the line would show up below.
        int line = -7;
        int const result = FindInDocument(*regex, lines, c.x, c.y, c.backwards, false, &pairs, &line);
        if (c.expectX < 0) {
            EXPECT_EQ(result, 0) << c.x << "," << c.y;
            continue;
        }
        ASSERT_GT(result, 0) << c.x << "," << c.y;
        EXPECT_EQ(line, c.expectY) << c.x << "," << c.y;
        EXPECT_EQ(pairs.Start(), static_cast<size_t>(c.expectX)) << c.x << "," << c.y;
    }
}

TEST(SearchLines, AnchorsWorkAtEveryLine)
{
    LineBuffer lines;
    Fill(lines, {"xa", "ab"});
    auto regex = Regex("^a");
    MatchPairs pairs;
    int line = -1;
    ASSERT_GT(FindInDocument(*regex, lines, 0, 0, false, false, &pairs, &line), 0);
    EXPECT_EQ(line, 1);
    EXPECT_EQ(pairs.Start(), 0u);
}

TEST(SearchLines, MatchingErrorReachesTheCaller)
{
    LineBuffer lines;
    Fill(lines, {"short", std::string(64, 'a') + "b"});
    auto regex = Regex("(a+)+$");
    MatchPairs pairs;
    int line = -1;
    EXPECT_LT(FindInDocument(*regex, lines, 0, 0, false, false, &pairs, &line), 0);
    // Backwards from 65, the end of that line, the error must come through as well instead of
    // looking like no match.
    EXPECT_LT(FindInLine(*regex, lines.Get(1), 65, true, false, &pairs), 0);
}

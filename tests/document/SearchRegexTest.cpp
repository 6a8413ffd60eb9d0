/*
 * Checks the compiling of patterns and the matching of single subjects, below the level of lines
 * and files. CompileSearchRegex turns a pattern and its flags into a SearchRegex, or gives no
 * object and fills a RegexCompileError. RegexMatch then returns the number of pairs set, zero for
 * no match or a negative error that RegexErrorText puts into words. The last tests look at the
 * bytes a compiled pattern names as required, which let a search skip lines that can't match.
 */
#include "document/TextSearchRegex.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Reports the library's message when a pattern unexpectedly fails to compile, and leaves the
// caller as owner of the result.
std::unique_ptr<SearchRegex> Compile(std::string const &pattern, unsigned flags)
{
    RegexCompileError error;
    auto regex = CompileSearchRegex(pattern, flags, &error);
    EXPECT_TRUE(regex) << pattern << ": " << error.message;
    return regex;
}

// The largest size_t, which can't be a real offset, so it is free to mean that no match is
// expected.
constexpr size_t kNone = ~size_t(0);

// One row of the table below. Pattern and subject are strings rather than C strings so that they
// can hold NUL bytes.
struct MatchCase {
    char const *name;
    std::string pattern;
    unsigned flags;
    std::string subject;
    bool wholeWord;
    size_t start;
    size_t expectStart; // kNone: no match
    size_t expectEnd;
};

} // namespace

// Runs one search per row from a given start offset. With the whole-word rule a candidate inside a
// word is skipped and the search goes on: in "concat cat" the "cat" at 4 to 6 is refused and 7 to
// 10 is found. Offsets always count from the start of the subject, so "ab" searched from 1 in "ab
// ab" is reported at 3.
TEST(SearchRegex, MatchTable)
{
    constexpr unsigned kRegex = SearchRegularExpression;
    constexpr unsigned kText = SearchPlainText;
    std::vector<MatchCase> const cases = {
        {"whole word skips the word inside another", "cat", kText, "concat cat", true, 0, 7, 10},
        {"without the rule the first one counts", "cat", kText, "concat cat", false, 0, 3, 6},
        {"underscore is a word character", "cat", kText, "cat_", true, 0, kNone, 0},
        {"digits are word characters", "cat", kText, "cat9 cat", true, 0, 5, 8},
        {"punctuation ends a word", "cat", kText, "(cat)", true, 0, 1, 4},
        {"whole word at the very end", "a", kText, "ba a", true, 0, 3, 4},
        {"start offset is honoured", "ab", kText, "ab ab", false, 1, 3, 5},
        {"plain text takes metacharacters literally", "a.b(", kText, "axb( a.b(", false, 0, 5, 9},
        {"plain text backslash is literal", "\\d", kText, "1 \\d", false, 0, 2, 4},
        {"case matters by default", "Cat", kText, "a CAT Cat", false, 0, 6, 9},
        {"caseless plain text", "Cat", kText | SearchCaseless, "a CAT Cat", false, 0, 2, 5},
        {"caseless regex", "c[a]t", kRegex | SearchCaseless, "xCAT", false, 0, 1, 4},
        {"regex classes", "[0-9]+", kRegex, "ab 123 c", false, 0, 3, 6},
        {"NUL bytes are searched over", "b", kText, std::string("a\0b", 3), false, 0, 2, 3},
        {"NUL inside a plain-text pattern", std::string("a\0b", 3), kText, std::string("xa\0b", 4), false, 0, 1, 4},
        {"NUL inside a regex subject", "a.b", kRegex, std::string("a\0b", 3), false, 0, 0, 3},
        {"bytes above 127 are plain bytes", "\xe9", kText, "caf\xe9", false, 0, 3, 4},
        {"empty match at the end with whole word", "$", kRegex, "ab", true, 0, 2, 2},
        {"no match", "zz", kText, "abc", false, 0, kNone, 0},
    };
    for (MatchCase const &c : cases) {
        auto regex = Compile(c.pattern, c.flags);
        ASSERT_TRUE(regex);
        MatchPairs pairs;
        int const result = RegexMatch(*regex, c.subject, c.start, &pairs, c.wholeWord);
        // The pairs are looked at only after a positive result, as the offsets of a failed search
        // mean nothing here.
        if (c.expectStart == kNone) {
            EXPECT_EQ(result, 0) << c.name;
            continue;
        }
        ASSERT_GT(result, 0) << c.name;
        EXPECT_EQ(pairs.Start(), c.expectStart) << c.name;
        EXPECT_EQ(pairs.End(), c.expectEnd) << c.name;
    }
}

TEST(SearchRegex, BadPatternGivesTheLibrarysMessage)
{
    RegexCompileError error;
    EXPECT_FALSE(CompileSearchRegex("a(b", SearchRegularExpression, &error));
    EXPECT_NE(error.message.find("missing closing parenthesis"), std::string::npos) << error.message;
    // The offset is where the parser noticed the problem, here the end of the three-byte pattern,
    // not the open parenthesis at 1.
    EXPECT_EQ(error.offset, 3u);

    EXPECT_FALSE(CompileSearchRegex("x[", SearchRegularExpression, &error));
    EXPECT_FALSE(error.message.empty());
    // The same text as plain text is fine.
    EXPECT_TRUE(CompileSearchRegex("a(b", SearchPlainText, &error));
    // Plain text has no syntax to get wrong, with or without the caseless flag.
    EXPECT_TRUE(CompileSearchRegex("x[", SearchPlainText | SearchCaseless, &error));
}

TEST(SearchRegex, CapturedPairs)
{
    auto regex = Compile("(foo)(x)?(bar)", SearchRegularExpression);
    MatchPairs pairs;
    // The result is one more than the highest group that took part, so 4 here although group 2
    // matched nothing. A caller has to ask IsSet for each group instead of relying on the count.
    ASSERT_EQ(RegexMatch(*regex, "--foobar", 0, &pairs, false), 4);
    EXPECT_EQ(regex->CaptureCount(), 3);
    EXPECT_TRUE(pairs.IsSet(1));
    EXPECT_EQ(pairs.start[1], 2u);
    EXPECT_EQ(pairs.end[1], 5u);
    EXPECT_FALSE(pairs.IsSet(2)); // took no part
    EXPECT_EQ(pairs.start[3], 5u);
    // Asking for a group the pattern doesn't have is allowed and reads as not set.
    EXPECT_FALSE(pairs.IsSet(4));

    // More groups than pairs: the match still counts, with every pair filled.
    auto many = Compile("(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)", SearchRegularExpression);
    // Eleven groups and the whole match would need twelve pairs, so the result is capped at
    // kMatchPairs. Group 9 is the "i" at 8. The same pairs object is used again, so old values
    // must be overwritten.
    ASSERT_EQ(RegexMatch(*many, "abcdefghijk", 0, &pairs, false), kMatchPairs);
    EXPECT_EQ(pairs.start[9], 8u);
}

TEST(SearchRegex, MatchLimitEndsTheSearchWithAnError)
{
    auto regex = Compile("(a+)+$", SearchRegularExpression);
    // The final "b" keeps "$" from matching after the letters, so the nested repetition tries
    // split after split until the limit ends it with a negative result.
    std::string const subject = std::string(64, 'a') + "b";
    MatchPairs pairs;
    int const result = RegexMatch(*regex, subject, 0, &pairs, false);
    ASSERT_LT(result, 0);
    EXPECT_NE(RegexErrorText(result).find("limit"), std::string::npos) << RegexErrorText(result);
    // The expression stays usable for ordinary subjects.
    EXPECT_EQ(RegexMatch(*regex, "aaa", 0, &pairs, false), 2);
}

TEST(SearchRegex, NotEmptyAtStartMovesPastAnEmptyMatch)
{
    auto regex = Compile("x*", SearchRegularExpression);
    MatchPairs pairs;
    // The result is positive although no byte was matched, so an empty match is told from no match
    // by the result and not by the length.
    ASSERT_GT(RegexMatch(*regex, "ab", 0, &pairs, false), 0);
    EXPECT_EQ(pairs.Start(), 0u);
    EXPECT_EQ(pairs.End(), 0u);
}

// The whole name has to match, not just a part of it. For "a|ab" on "ab" the first alternative
// fits only the "a", so the matcher must go back and take the second one. "x.c.bak" fails because
// text follows the ".c".
TEST(SearchRegex, WholeNameMatchForFilters)
{
    struct {
        char const *pattern;
        char const *name;
        bool expected;
    } const cases[] = {
        {".*\\.c", "main.c", true},
        {".*\\.c", "MAIN.C", true}, // filters are caseless
        {".*\\.c", "main.cpp", false},
        {".*\\.c", "x.c.bak", false},
        {"a|ab", "ab", true},
        {"makefile", "Makefile", true},
        {"makefile", "makefile.in", false},
    };
    for (auto const &c : cases) {
        auto regex = Compile(c.pattern, SearchRegularExpression | SearchCaseless);
        EXPECT_EQ(RegexMatchesWhole(*regex, c.name), c.expected) << c.pattern << " " << c.name;
    }
}

// Each match must contain one of the required bytes, so a line without any of them can be skipped.
// A count of 0 means that no such byte is known and every line has to be tried.
TEST(SearchRegex, RequiredBytesAllowSkippingLines)
{
    auto literal = Compile("needle", SearchPlainText);
    EXPECT_TRUE(literal->IsSingleLineLiteral());
    ASSERT_GE(literal->RequiredByteCount(), 1);

    auto caseless = Compile("Needle", SearchPlainText | SearchCaseless);
    ASSERT_EQ(caseless->RequiredByteCount(), 2);
    // The bytes aren't NUL-terminated, so the length is given. Both cases of one letter are
    // listed, in either order.
    std::string const both(reinterpret_cast<char const *>(caseless->RequiredBytes()), 2);
    EXPECT_TRUE(both == "eE" || both == "Ee") << both;

    auto inline_caseless = Compile("(?i)x", SearchRegularExpression);
    EXPECT_EQ(inline_caseless->RequiredByteCount(), 2);

    // A literal with a line feed can't lie within one line, and a regular expression isn't treated
    // as a literal even when it has no special characters.
    EXPECT_FALSE(Compile("a\nb", SearchPlainText)->IsSingleLineLiteral());
    EXPECT_FALSE(Compile("ab", SearchRegularExpression)->IsSingleLineLiteral());
    // Few possible first bytes serve as well; many, or a possible empty match, do not.
    EXPECT_EQ(Compile("\\b(?:zebra|quartz)[0-9]", SearchRegularExpression)->RequiredByteCount(), 2);
    // Every match starts with "a" or "b", so two bytes are enough. "\\w+" can start with far too
    // many different bytes, and "[ab]*" also matches where neither of them occurs.
    EXPECT_EQ(Compile("[ab]+", SearchRegularExpression)->RequiredByteCount(), 2);
    EXPECT_EQ(Compile("\\w+", SearchRegularExpression)->RequiredByteCount(), 0);
    EXPECT_EQ(Compile("[ab]*", SearchRegularExpression)->RequiredByteCount(), 0);
}

// A pattern with case takes its letter in that case only: the other case would make every
// line with it a candidate for nothing.
TEST(SearchRegex, RequiredLetterOfACaseSensitivePatternIsOneByte)
{
    auto regex = Compile("Zebra[0-9]", SearchRegularExpression);
    ASSERT_EQ(regex->RequiredByteCount(), 1);
    // Either letter is correct, since every match contains both; the test leaves open which one is
    // picked.
    EXPECT_TRUE(regex->RequiredBytes()[0] == 'Z' || regex->RequiredBytes()[0] == 'a');
    EXPECT_EQ(Compile("needle", SearchPlainText)->RequiredByteCount(), 1);
}

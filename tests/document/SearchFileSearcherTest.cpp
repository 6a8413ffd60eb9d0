/*
 * Checks that searching a file finds exactly the matches that searching each of its lines alone
 * would find. A pattern is compiled by Regex, SearchFile opens the file and collects a Hit per
 * match, and the list is compared with a fixed table or with one that the reference functions
 * build from the same text in memory. Other tests compare the match count with the replacer's, or
 * drive the literal finder and the byte routines directly. A searcher has to be opened before it
 * finds anything, and it keeps to one pattern until the next Open.
 */
#include "document/TextSearchFileReplacer.h"
#include "document/TextSearchFileSearcher.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Lines count from 1; start and end are byte offsets into lineText, which excludes the line's
// break, and end is one past the match. "foo" in "two foo" is 4 to 7.
struct Hit {
    int64_t line;
    std::string lineText;
    size_t start;
    size_t end;
    bool operator==(Hit const &other) const = default;
};

// gtest finds this through the namespace of Hit and uses it in failure messages, also for the
// elements of a vector; without it a Hit would be printed as raw bytes.
std::ostream &operator<<(std::ostream &out, Hit const &hit)
{
    return out << "{" << hit.line << ", \"" << hit.lineText << "\", " << hit.start << ", " << hit.end << "}";
}

// Uses EXPECT because the ASSERT macros return without a value and so only fit void functions.
std::unique_ptr<SearchRegex> Regex(std::string const &pattern, unsigned flags = SearchRegularExpression)
{
    auto regex = CompileSearchRegex(pattern, flags);
    EXPECT_TRUE(regex) << pattern;
    return regex;
}

// With an error pointer the caller takes the message and judges it itself; without one, a failed
// search fails the test. The distinction matters because FindMatch returns false both at the end
// of the file and on an error.
std::vector<Hit> SearchFile(std::string const &path, SearchRegex const &regex, bool wholeWord = false,
                            std::string *error = nullptr)
{
    FileSearcher searcher;
    std::vector<Hit> hits;
    EXPECT_TRUE(searcher.Open(path)) << searcher.Error();
    while (searcher.FindMatch(regex, wholeWord)) {
        hits.push_back({searcher.LineNumber(), std::string(searcher.LineText()), searcher.Match().Start(),
                        searcher.Match().End()});
        EXPECT_EQ(searcher.MatchCount(), static_cast<int64_t>(hits.size()));
        // An empty match that did not move on would be found forever. The cap also limits what can
        // be tested through here: a text with more than 100000 matches needs a loop of its own.
        if (hits.size() > 100000)
            break; // would never end
    }
    if (error)
        *error = searcher.Error();
    else
        EXPECT_FALSE(searcher.Failed()) << searcher.Error();
    return hits;
}

// The matches of text searched line by line, for comparison with big generated files.
std::vector<Hit> SearchLinesDirectly(std::string const &text, SearchRegex const &regex, bool wholeWord)
{
    std::vector<Hit> hits;
    int64_t number = 1;
    size_t begin = 0;
    // With "<" a text ending in a break has no further line after it, and an empty text has no
    // lines at all.
    while (begin < text.size()) {
        size_t feed = text.find('\n', begin);
        size_t next = feed == std::string::npos ? text.size() : feed + 1;
        size_t end = feed == std::string::npos ? text.size() : feed;
        // A carriage return belongs to the break only directly before a line feed, so one at the
        // very end of the text stays in the line. The test for end > begin keeps an empty first
        // line from reading before the text.
        if (feed != std::string::npos && end > begin && text[end - 1] == '\r')
            --end;
        // The line is cut out so that its ends are the ends of the subject: "^", "$" and
        // lookarounds cannot see the break or the neighbouring lines.
        std::string const line = text.substr(begin, end - begin);
        MatchCursor cursor;
        MatchPairs pairs;
        // The cursor carries the position from match to match, and MovePast has to get beyond
        // empty matches too, or the loop would not end.
        while (FindNextMatch(regex, line, cursor, wholeWord, &pairs) > 0) {
            hits.push_back({number, line, pairs.Start(), pairs.End()});
            cursor.MovePast(pairs);
        }
        begin = next;
        ++number;
    }
    return hits;
}

// Every match of each line searched by itself, as the reference for the file searcher.
std::vector<Hit> SearchLinesOneByOne(std::string const &content, SearchRegex const &regex, bool wholeWord)
{
    std::vector<Hit> hits;
    int64_t number = 0;
    // With "<=" a text ending in a line feed gets one more, empty line, where patterns such as "$"
    // or "x*" would match although the file searcher reports nothing there. Texts compared through
    // this function therefore end without a break.
    for (size_t begin = 0; begin <= content.size();) {
        size_t end = std::min(content.find('\n', begin), content.size());
        // Taken before the carriage return is dropped, so it always points past the line feed. On
        // the last line it is one more than the size, which ends the loop.
        size_t const next = end + 1;
        if (end < content.size() && end > begin && content[end - 1] == '\r')
            --end;
        std::string const line = content.substr(begin, end - begin);
        ++number;
        MatchCursor cursor;
        MatchPairs pairs;
        while (FindNextMatch(regex, line, cursor, wholeWord, &pairs) > 0) {
            hits.push_back({number, line, pairs.Start(), pairs.End()});
            cursor.MovePast(pairs);
        }
        begin = next;
    }
    return hits;
}

// Lines that cannot match are skipped by searching whole blocks; what is found must be
// exactly what searching each line by itself finds, whatever the pattern looks at.
TEST(SearchFileSearcher, BlockSearchFindsWhatEachLineFinds)
{
    TempDir dir;
    std::string content;
    // 7 shares no factor with the 11 lines, so each of them comes up, in a mixed order, and each
    // meets both kinds of break. "foo  \r" before "\n" loses its carriage return to the break,
    // while before "\r\n" it keeps it as text.
    for (int i = 0; i < 3000; ++i) {
        static char const *const lines[] = {"a\rb x", "foo  \r", "  foo", "ab", "a c", "bc", "\xC3\xA9t\xC3\xA9 caf\xC3\xA9",
                                            "Zebra12 zebra7", "", "x  ", "\tfoo bar\r"};
        content += lines[(i * 7) % std::size(lines)];
        content += i % 5 == 0 ? "\r\n" : "\n";
    }
    content += "last a"; // no break after the last line
    std::string const path = dir.Write("lines.txt", content);
    struct {
        char const *pattern;
        unsigned flags;
        bool wholeWord;
    } const cases[] = {
        {"a.b", SearchRegularExpression, false},          // "." over a lone carriage return
        {"\\s+$", SearchRegularExpression, false},        // "$" before CR LF
        {"a[^b]*c", SearchRegularExpression, false},       // a block match may span lines
        {"$", SearchRegularExpression, false},             // the very end of the file
        {"^\\s*foo", SearchRegularExpression, false},
        {"foo(?!\\s)", SearchRegularExpression, false},   // lookahead: line by line
        {"o\\s*+$", SearchRegularExpression, false},      // possessive: line by line
        {"\\bZebra[A-Za-z]*[0-9]+\\b", SearchRegularExpression, false},
        {"(?i)zebra\\d", SearchRegularExpression, false},
        {"\xC3\x89T\xC3\x89", SearchRegularExpression | SearchCaseless, false},
        {"a", SearchRegularExpression, true},
        {"x*", SearchRegularExpression, false},
    };
    for (auto const &c : cases) {
        auto regex = Regex(c.pattern, c.flags);
        std::vector<Hit> const expected = SearchLinesOneByOne(content, *regex, c.wholeWord);
        // Two empty lists would be equal as well, so a pattern that finds nothing would prove
        // nothing.
        EXPECT_FALSE(expected.empty()) << c.pattern;
        std::vector<Hit> const found = SearchFile(path, *regex, c.wholeWord);
        EXPECT_EQ(found.size(), expected.size()) << c.pattern;
        // Runs over the shorter list, so that with differing counts the first match that differs
        // is still shown.
        for (size_t i = 0; i < std::min(found.size(), expected.size()); ++i) {
            ASSERT_EQ(found[i], expected[i]) << c.pattern << ", match " << i;
        }
    }
}

} // namespace

// Patterns with literal text every match must hold are searched for that text first and
// matched only on the lines holding it: the lines and matches must be exactly the ones the
// engine finds on every line by itself, and the literals the ones the pattern requires.
TEST(SearchFileSearcher, LiteralPrefilterFindsWhatEachLineFinds)
{
    TempDir dir;
    std::string content;
    // The Kelvin sign's literal is split before "elvin" because a hex escape takes in every hex
    // digit that follows, and the "e" would be read as part of it.
    static char const *const lines[] = {
        "size_t *p = malloc(n);", "uint32_t*q;", "struct foo_t  * bar;", "FOO_T *upper;", "abcabc abc",
        "the cat sat", "THE DOG", "dog\tcat", "\xC3\xA9t\xC3\xA9 caf\xC3\xA9 CAF\xC3\x89", "KI\xC5\xBF\xC5\xBF kiss",
        "\xE2\x84\xAA" "elvin", "x{2}y", "colou?r color colour", "a.b*c", "  leading", "trailing  ", "", "\r",
        "needle_in_haystack", "haystack needle", "(paren) [bracket]", "aaa", "xyzxyz", "end"};
    for (int i = 0; i < 9000; ++i) {
        content += lines[(i * 7) % std::size(lines)];
        content += i % 5 == 0 ? "\r\n" : "\n";
    }
    content += "size_t *last"; // no break after the last line
    std::string const path = dir.Write("literals.txt", content);
    unsigned const regex = SearchRegularExpression;
    unsigned const caseless = SearchRegularExpression | SearchCaseless;
    struct Case {
        char const *pattern;
        unsigned flags;
        // A match must hold at least one of these; an empty list means that no literal is usable.
        // In "colou?r" the optional "u" ends the run, leaving "colo"; in "cat|dog" each branch has
        // to supply one. Caseless literals are expected in lower case, so "THE (DOG|CAT)" gives
        // "the ".
        std::vector<std::string> literals; // sorted
    } const cases[] = {
        {"\\w+_t\\s*\\*", regex, {"_t"}},
        {"cat|dog", regex, {"cat", "dog"}},
        {"(?:the )?(cat|dog)s?", regex, {"cat", "dog"}},
        {"the|x", regex, {}},                              // one branch of one byte
        {"colou?r", regex, {"colo"}},
        {"col(ou)+r", regex, {"col"}},
        {"[a-z]+_in_[a-z]+", regex, {"_in_"}},
        {"^\\s*leading", regex, {"leading"}},
        {"trailing\\s*$", regex, {"trailing"}},
        {"\\bneedle\\b", regex, {"needle"}},
        {"(abc)\\1", regex, {"abc"}},
        {"(?<w>xyz)\\k<w>", regex, {"xyz"}},
        {"x\\{2\\}y", regex, {"x{2}y"}},
        {"a\\.b\\*c", regex, {"a.b*c"}},
        {"\\(paren\\) \\[", regex, {"(paren) ["}},
        {"a{2,}", regex, {}},
        {"aa{2}", regex, {"aa"}},                          // "a" then at least one more
        {"ne+dle", regex, {"dle"}},                        // the longer of "ne" and "dle"
        {"(?=cat)ca", regex, {"ca"}},
        {"(?<!\\t)cat", regex, {"cat"}},
        {"THE (DOG|CAT)", caseless, {"the "}},
        {"KISS", caseless, {}},                            // k and s fold onto other letters
        {"caf\xC3\xA9", caseless, {"caf"}},
        {"\xC3\xA9t\xC3\xA9", regex, {"\xC3\xA9t\xC3\xA9"}},
        {"(?i)foo_t", regex, {}},                          // inline options: not read
        {"haystack|needle|(paren)", regex, {"haystack", "needle", "paren"}},
        {"\\Qa.b*\\E", regex, {"a.b*"}},
    };
    for (Case const &c : cases) {
        auto regexp = Regex(c.pattern, c.flags);
        // Sorted in a copy, since the order in which the literals are gathered does not matter.
        std::vector<std::string> literals = regexp->Literals().anyOf;
        std::sort(literals.begin(), literals.end());
        EXPECT_EQ(literals, c.literals) << c.pattern;
        std::vector<Hit> const expected = SearchLinesOneByOne(content, *regexp, false);
        EXPECT_FALSE(expected.empty()) << c.pattern << " finds nothing to compare";
        // Only the run without whole words has to find something: "(?=cat)ca" always has a "t"
        // after it and can never end at the end of a word.
        for (bool wholeWord : {false, true}) {
            std::vector<Hit> const whole = wholeWord ? SearchLinesOneByOne(content, *regexp, true) : expected;
            std::vector<Hit> const found = SearchFile(path, *regexp, wholeWord);
            ASSERT_EQ(found.size(), whole.size()) << c.pattern << (wholeWord ? " (whole word)" : "");
            for (size_t i = 0; i < found.size(); ++i)
                ASSERT_EQ(found[i], whole[i]) << c.pattern << ", match " << i;
        }
    }
    // Plain text: caseless text finds what the engine finds, the long s and Kelvin sign too.
    for (char const *text : {"KISS", "elvin", "Caf\xC3\xA9", "SIZE_T *", "needle"}) {
        // Without SearchRegularExpression the star in "SIZE_T *" is a plain character and not a
        // repeat of the blank before it.
        auto regexp = Regex(text, SearchCaseless);
        std::vector<Hit> const found = SearchFile(path, *regexp);
        EXPECT_EQ(found, SearchLinesOneByOne(content, *regexp, false)) << text;
        EXPECT_FALSE(found.empty()) << text;
    }
}

// The vectorised finder against a plain search at every offset and length, near the ends
// of the text too, in both cases.
TEST(SearchFileSearcher, LiteralFinderAgreesWithAPlainSearch)
{
    std::string text;
    // The i / 7 term shifts the sequence by one every seven characters, so the text repeats only
    // after 77 and not after 11. The alphabet mixes both cases with characters that have none.
    for (int i = 0; i < 700; ++i)
        text += static_cast<char>("abcXYZ_t *\n"[(i * 31 + i / 7) % 11]);
    for (size_t length : {1, 2, 3, 5, 17, 33, 40}) {
        // The literal is cut from the text and so surely occurs, but perhaps earlier than at, as
        // the text repeats itself. The expected place is therefore searched for and not assumed.
        for (size_t at = 0; at + length <= text.size(); at += 13) {
            std::string const literal = text.substr(at, length);
            for (bool caseless : {false, true}) {
                // The finder gets the literal already in lower case but the text as it is; only
                // the reference search lowers both. The range check is needed because setting bit
                // 0x20 on other characters changes them: a line feed (0x0A) would become "*"
                // (0x2A).
                std::string lowered = literal, loweredText = text;
                for (std::string *s : {&lowered, &loweredText})
                    for (char &c : *s)
                        c = caseless && c >= 'A' && c <= 'Z' ? static_cast<char>(c | 0x20) : c;
                LiteralFinder const finder(lowered, caseless);
                // at + 1 starts just past the known occurrence, so the finder has to reach a later
                // one or report that there is none.
                for (size_t from : {size_t(0), at / 2, at, at + 1}) {
                    // The finder reports a missing literal as the text's size, so npos is brought
                    // down to that.
                    size_t const want = std::min(loweredText.find(lowered, from), text.size());
                    ASSERT_EQ(finder.Find(text.data(), text.size(), from), want)
                        << literal << " from " << from << (caseless ? " caseless" : "");
                }
            }
        }
    }
}

TEST(SearchFileSearcher, MatchTable)
{
    TempDir dir;
    struct {
        char const *name;
        std::string content;
        std::string pattern;
        unsigned flags;
        bool wholeWord;
        // In order of appearance. An empty match can also stand at the end of a line, so "x*"
        // gives three on "ab", at 0, 1 and 2; and the offsets are those of the whole match, so
        // "(foo)bar" in "xx foobar" is 3 to 9 and not 3 to 6.
        std::vector<Hit> expected;
    } const cases[] = {
        {"line numbers count the breaks before a match", "one\ntwo foo\nthree\nfoo foo\n", "foo", SearchPlainText,
         false, {{2, "two foo", 4, 7}, {4, "foo foo", 0, 3}, {4, "foo foo", 4, 7}}},
        {"a match ending at a line break", "a foo\r\nfoo\nxfoo", "foo$", SearchRegularExpression, false,
         {{1, "a foo", 2, 5}, {2, "foo", 0, 3}, {3, "xfoo", 1, 4}}},
        {"^ at every line start", "abc\nbcd\nb", "^b", SearchRegularExpression, false,
         {{2, "bcd", 0, 1}, {3, "b", 0, 1}}},
        {"\\s+$ stays inside its line", "a  \r\nb\n\t\n", "\\s+$", SearchRegularExpression, false,
         {{1, "a  ", 1, 3}, {3, "\t", 0, 1}}},
        {"captures beyond the whole match", "xx foobar", "(foo)bar", SearchRegularExpression, false,
         {{1, "xx foobar", 3, 9}}},
        {"NUL bytes are ordinary", std::string("x\0y foo\0\nfoo", 12), "foo", SearchPlainText, false,
         {{1, std::string("x\0y foo\0", 8), 4, 7}, {2, "foo", 0, 3}}},
        {"NUL bytes in a regex search", std::string("a\0b\n", 4), "a.b", SearchRegularExpression, false,
         {{1, std::string("a\0b", 3), 0, 3}}},
        {"a lone CR is text", "a\rb\n", "a\rb", SearchPlainText, false, {{1, "a\rb", 0, 3}}},
        {"a lone CR is text (regex)", "a\rb\n", "a\\rb", SearchRegularExpression, false,
         {{1, "a\rb", 0, 3}}},
        {"empty pattern matches move on", "ab\ncd\n", "x*", SearchRegularExpression, false,
         {{1, "ab", 0, 0}, {1, "ab", 1, 1}, {1, "ab", 2, 2}, {2, "cd", 0, 0}, {2, "cd", 1, 1}, {2, "cd", 2, 2}}},
        {"^ once per line, none after the last break", "a\n\nb\n", "^", SearchRegularExpression, false,
         {{1, "a", 0, 0}, {2, "", 0, 0}, {3, "b", 0, 0}}},
        {"whole word", "concat cat\ncat_ cat", "cat", SearchPlainText, true, {{1, "concat cat", 7, 10}, {2, "cat_ cat", 5, 8}}},
        {"caseless literal", "ABC\nxabcx\n", "abc", SearchPlainText | SearchCaseless, false,
         {{1, "ABC", 0, 3}, {2, "xabcx", 1, 4}}},
        {"literal cannot take the break", "ab\r\ncd", "b\r", SearchPlainText, false, {}},
        {"empty file", "", "x*", SearchRegularExpression, false, {}},
        {"regex with a required letter in any case", "no\nYES\nyes\n", "(?i)y[e]s", SearchRegularExpression,
         false, {{2, "YES", 0, 3}, {3, "yes", 0, 3}}},
    };
    for (auto const &c : cases) {
        std::string const path = dir.Write("case.txt", c.content);
        auto regex = Regex(c.pattern, c.flags);
        EXPECT_EQ(SearchFile(path, *regex, c.wholeWord), c.expected) << c.name;
    }
}

TEST(SearchFileSearcher, BigFileAgreesWithLineByLineSearch)
{
    // Lines across many read blocks, some CR LF, one line far longer than a block.
    std::string text;
    for (int i = 0; i < 60000; ++i) {
        text += "line " + std::to_string(i) + (i % 97 == 0 ? " Needle here" : " hay") + (i % 3 ? "\n" : "\r\n");
        if (i == 30000)
            text += std::string(700000, 'x') + " needle " + std::string(300000, 'y') + " needle\n";
    }
    text += "last needle";
    TempDir dir;
    std::string const path = dir.Write("big.txt", text);

    struct {
        char const *pattern;
        unsigned flags;
        bool wholeWord;
    } const searches[] = {
        {"needle", SearchPlainText, false},
        {"needle", SearchPlainText | SearchCaseless, true},
        {"n[e]edle", SearchRegularExpression, false},
        {"\\bN\\w+", SearchRegularExpression, false},
        {"^line \\d*7 ", SearchRegularExpression, false},
        {"\\d hay$", SearchRegularExpression, false},
        {"\\b(?:Needle|hay)\\b", SearchRegularExpression, false},
        {"(?i)\\b(?:needle|hay)\\b", SearchRegularExpression, true},
        {"[Nn]e+dle", SearchRegularExpression, false},
    };
    for (auto const &s : searches) {
        auto regex = Regex(s.pattern, s.flags);
        // The word patterns find about 60000 matches, one on nearly every line, which stays below
        // the cap in SearchFile.
        std::vector<Hit> const expected = SearchLinesDirectly(text, *regex, s.wholeWord);
        std::vector<Hit> const found = SearchFile(path, *regex, s.wholeWord);
        ASSERT_FALSE(expected.empty()) << s.pattern;
        ASSERT_EQ(found.size(), expected.size()) << s.pattern;
        // Compared as a bool, so that a failure does not print lines of a megabyte.
        EXPECT_TRUE(found == expected) << s.pattern;
    }
}

TEST(SearchFileSearcher, ManyHitsOnOneLongLine)
{
    // Line numbers are counted on from the last hit, so this stays linear.
    std::string line;
    for (int i = 0; i < 200000; ++i)
        line += "ab ";
    TempDir dir;
    std::string const path = dir.Write("long.txt", "first\n" + line + "\nab");
    auto regex = Regex("ab", SearchPlainText);
    // Searched without SearchFile, which stops soon after 100000 matches and copies the line for
    // each one: 200000 copies of 600000 bytes would be 120 GB.
    FileSearcher searcher;
    ASSERT_TRUE(searcher.Open(path));
    int64_t count = 0;
    while (searcher.FindMatch(*regex, false)) {
        ++count;
        ASSERT_EQ(searcher.LineNumber(), count <= 200000 ? 2 : 3);
    }
    EXPECT_EQ(count, 200001);
}

TEST(SearchFileSearcher, MatchLimitStopsThatSearchWithAnError)
{
    TempDir dir;
    std::string const path = dir.Write("bad.txt", "aaa\n" + std::string(64, 'a') + "b\n");
    // The nested repeats can divide 64 letters in 2^63 ways, and the "b" makes each of them fail
    // at "$", so the engine runs into its limit instead of finishing.
    auto regex = Regex("(a+)+$");
    std::string error;
    std::vector<Hit> const hits = SearchFile(path, *regex, false, &error);
    EXPECT_EQ(hits.size(), 1u);
    EXPECT_NE(error.find("limit"), std::string::npos) << error;
    EXPECT_NE(error.find(path), std::string::npos) << error;
}

TEST(SearchFileSearcher, FilesThatCannotBeRead)
{
    TempDir dir;
    FileSearcher searcher;
    EXPECT_FALSE(searcher.Open(dir.File("missing.txt")));
    EXPECT_EQ(searcher.Error(), "Couldn't open file " + dir.File("missing.txt"));
    // A directory is refused by Open as well, not only at the first read.
    EXPECT_FALSE(searcher.Open(dir.Path()));
    auto regex = Regex("x");
    // After a failed Open a search simply finds nothing.
    EXPECT_FALSE(searcher.FindMatch(*regex, false));

    // The same searcher goes on with the next file.
    std::string const path = dir.Write("ok.txt", "x");
    ASSERT_TRUE(searcher.Open(path));
    EXPECT_TRUE(searcher.FindMatch(*regex, false));
    EXPECT_FALSE(searcher.Failed());
}

TEST(SearchFileSearcher, FindsWhatTheReplacerReplaces)
{
    TempDir dir;
    static char const raw[] = "alpha beta\r\n\r\n  gamma  \nbeta\rbeta\n\0beta\n\tlast";
    // sizeof counts the NUL in the middle of the array, where strlen would stop; the 1 taken off
    // is the terminator.
    std::string const content(raw, sizeof raw - 1);
    struct {
        char const *pattern;
        unsigned flags;
        bool wholeWord;
    } const cases[] = {
        {"beta", SearchPlainText, false},
        {"BETA", SearchPlainText | SearchCaseless, true},
        {"\\s+$", SearchRegularExpression, false},
        {"^", SearchRegularExpression, false},
        {"$", SearchRegularExpression, false},
        {"x*", SearchRegularExpression, false},
        {"\\b", SearchRegularExpression, true},
        {"[^a]+", SearchRegularExpression, false},
        {"a\\z", SearchRegularExpression, false},
    };
    for (auto const &c : cases) {
        // Written anew for each case and searched before the replacer runs, so that both work on
        // the same bytes.
        std::string const path = dir.Write("same.txt", content);
        auto regex = Regex(c.pattern, c.flags);
        size_t const found = SearchFile(path, *regex, c.wholeWord).size();
        FileReplacer replacer;
        ASSERT_TRUE(replacer.Open(path));
        ASSERT_TRUE(replacer.ReplaceAll(*regex, ReplacementTemplate("", 0), c.wholeWord)) << replacer.ErrorText();
        // Empty matches count too: for "^", "$" and "x*" both sides must agree on how many there
        // are and on whether one follows a break.
        EXPECT_EQ(static_cast<size_t>(replacer.Replacements()), found) << c.pattern;
    }
}

TEST(SearchFileSearcher, OnePatternPerFile)
{
    TempDir dir;
    std::string const path = dir.Write("two.txt", "ab ab\nab\n");
    auto literal = Regex("ab", SearchPlainText);
    auto regex = Regex("a.");
    FileSearcher searcher;
    ASSERT_TRUE(searcher.Open(path));
    ASSERT_TRUE(searcher.FindMatch(*literal, false));
    // The search with the first pattern has already begun, so another one is refused with an error
    // and not just reported as having no match.
    EXPECT_FALSE(searcher.FindMatch(*regex, false));
    EXPECT_TRUE(searcher.Failed());
    // A new file may use another pattern.
    ASSERT_TRUE(searcher.Open(path));
    EXPECT_TRUE(searcher.FindMatch(*regex, false));
    EXPECT_FALSE(searcher.Failed());
}

TEST(SearchFileSearcher, ByteCountingAndFindingAtAnyLength)
{
    // Lengths around the 16-byte steps and the 255-step sums of the vector code.
    for (size_t size : {0u, 1u, 15u, 16u, 17u, 255u * 16 - 1, 255u * 16, 255u * 16 + 17, 10000u}) {
        std::string text(size, 'a');
        size_t expected = 0;
        // Every third byte from 0 on is a line feed, which makes the size divided by 3, rounded
        // up: 6 for 17 bytes, at 0, 3, 6, 9, 12 and 15.
        for (size_t i = 0; i < size; i += 3, ++expected)
            text[i] = '\n';
        EXPECT_EQ(CountLineFeeds(text.data(), text.size()), expected) << size;
        // The hardest input for sums kept in single bytes: with a match in every place a byte is
        // full after 255 steps, and one step more would wrap it to 0.
        std::string const all(size, '\n');
        EXPECT_EQ(CountLineFeeds(all.data(), all.size()), size) << size;

        unsigned char const wanted[] = {'q', 'Q', 'z', '\0'};
        // Only the first count bytes of the set are searched for; the fourth is NUL, which must be
        // found like any other byte.
        for (int count = 1; count <= 4; ++count) {
            std::string plain(size, 'x');
            // Nothing found is reported as the size, which for empty input is 0.
            EXPECT_EQ(FindAnyOfBytes(plain.data(), plain.size(), wanted, count), size);
            if (size > 0) {
                // The last wanted byte goes into the last place, so both the end of the set and
                // the bytes left over after the full vector steps have to be looked at.
                plain[size - 1] = static_cast<char>(wanted[count - 1]);
                EXPECT_EQ(FindAnyOfBytes(plain.data(), plain.size(), wanted, count), size - 1);
                // "q" is in the set for every count. The earlier place must win although the byte
                // at the end is still there; at size 1 both are index 0.
                plain[size / 2] = 'q';
                EXPECT_EQ(FindAnyOfBytes(plain.data(), plain.size(), wanted, count), size / 2);
            }
        }
    }
}

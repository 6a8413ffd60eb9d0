#include "document/TextSearchReplacement.h"

#include <gtest/gtest.h>
#include <string>

namespace {

struct Expansion {
    std::string text;
    std::string error;
};

Expansion Expand(std::string const &pattern, std::string const &subject, std::string const &replacement)
{
    auto regex = CompileSearchRegex(pattern, SearchRegularExpression);
    EXPECT_TRUE(regex) << pattern;
    MatchPairs pairs;
    EXPECT_GT(RegexMatch(*regex, subject, 0, &pairs, false), 0) << pattern;
    ReplacementTemplate const tmpl(replacement, regex->CaptureCount());
    Expansion result;
    tmpl.Expand(subject, pairs, &result.text);
    result.error = tmpl.Error();
    return result;
}

} // namespace

TEST(SearchReplacement, ExpansionTable)
{
    struct {
        char const *pattern;
        char const *subject;
        char const *replacement;
        char const *expected;
        char const *badReference; // as written; nullptr: none reported
    } const cases[] = {
        {"(a)b", "ab", "\\1-\\0", "a-ab", nullptr},
        {"(a)b", "ab", "x\\\\y", "x\\y", nullptr},
        {"(a)b", "ab", "\\\\1", "\\1", nullptr},   // an escaped back slash before a digit
        {"(a)b", "ab", "[\\2]", "[]", "2"},     // the pattern has one group
        {"(a)b", "ab", "\\2\\3\\2", "", "2"},   // reported once, for the first one
        {"(a)b", "ab", "\\10", "", "10"},       // all the digits are one number
        {"(a)b", "ab", "\\01", "a", nullptr},      // ... with leading zeros
        {"(a)b", "ab", "\\99999999999999999999", "", "99999999999999999999"},
        {"(a)|(b)", "b", "<\\1|\\2>", "<|b>", nullptr}, // a group that took no part gives nothing
        {"(a)(b)?", "a", "<\\2>", "<>", nullptr},        // counted by the pattern, not by the match
        {"a", "a", "\\n\\t\\", "\\n\\t\\", nullptr},    // other back slashes stay
        {"a", "a", "", "", nullptr},
        {"(.)(.)(.)(.)(.)(.)(.)(.)(.)(.)", "abcdefghij", "\\9\\10", "i", "10"}, // only 9 groups are kept
    };
    for (auto const &c : cases) {
        Expansion const result = Expand(c.pattern, c.subject, c.replacement);
        EXPECT_EQ(result.text, c.expected) << c.replacement;
        if (!c.badReference) {
            EXPECT_EQ(result.error, "") << c.replacement;
        } else {
            EXPECT_EQ(result.error, std::string("Regular expression didn't capture enough substrings for \\") +
                                        c.badReference + " to be valid")
                << c.replacement;
        }
    }
}

TEST(SearchReplacement, ConstantTemplates)
{
    EXPECT_TRUE(ReplacementTemplate("abc", 0).IsConstant());
    EXPECT_TRUE(ReplacementTemplate("", 0).IsConstant());
    EXPECT_TRUE(ReplacementTemplate("a\\\\b", 0).IsConstant());
    EXPECT_FALSE(ReplacementTemplate("a\\0", 0).IsConstant());
}

// Patterns built to exhaust the machine: each search ends with an error instead of taking
// minutes and gigabytes.
#include "document/TextSearchRegex.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// "(?:a|(x" + groups empty groups + "))*$": every repetition of the outer group keeps a
// backtracking frame as large as all the groups together.
std::string GroupsUnderRepetition(int groups)
{
    std::string pattern = "(?:a|(x";
    for (int i = 0; i < groups; ++i)
        pattern += "()";
    return pattern + "))*$";
}

} // namespace

TEST(SearchRegexLimits, PatternsWithTooManyCaptureGroupsAreRefused)
{
    RegexCompileError error;
    // The group that holds the empty groups counts too.
    EXPECT_FALSE(CompileSearchRegex(GroupsUnderRepetition(3000), SearchRegularExpression, &error));
    EXPECT_NE(error.message.find("capture groups"), std::string::npos) << error.message;
    EXPECT_FALSE(CompileSearchRegex(GroupsUnderRepetition(kMaxCaptureGroups), SearchRegularExpression, &error));

    auto const atLimit = CompileSearchRegex(GroupsUnderRepetition(kMaxCaptureGroups - 1), SearchRegularExpression, &error);
    ASSERT_TRUE(atLimit) << error.message;
    EXPECT_EQ(atLimit->CaptureCount(), kMaxCaptureGroups);
    // The same text searched for literally has no groups at all.
    EXPECT_TRUE(CompileSearchRegex(GroupsUnderRepetition(3000), SearchPlainText, &error));
}

TEST(SearchRegexLimits, MemoryHungryMatchesFailWithAMessage)
{
    auto const regex = CompileSearchRegex(GroupsUnderRepetition(kMaxCaptureGroups - 1), SearchRegularExpression);
    ASSERT_TRUE(regex);
    std::string const text(20000, 'a');

    // The whole-text match runs in the interpreter, whose frames would take about 80 MB
    // here: the heap limit stops it.
    EXPECT_FALSE(RegexMatchesWhole(*regex, text));
    int const result = regex->Match(text, 0, PCRE2_ANCHORED | PCRE2_ENDANCHORED);
    EXPECT_EQ(result, PCRE2_ERROR_HEAPLIMIT);
    EXPECT_NE(RegexErrorText(result).find("heap limit"), std::string::npos) << RegexErrorText(result);
    // Forced into the interpreter, the ordinary search is held to the same limit.
    EXPECT_EQ(regex->Match(text, 0, PCRE2_NO_JIT), PCRE2_ERROR_HEAPLIMIT);

    // A short text fits within the limit and matches.
    EXPECT_TRUE(RegexMatchesWhole(*regex, std::string(20, 'a')));
}

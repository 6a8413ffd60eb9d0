/*
 * Checks how a command's single argument string is read and how a number is written back.
 * GetIntArg looks up an integer by its key and GetBoolArg a trailing true, each run over a table
 * of inputs that includes null and empty strings. The last test turns integers into the text a
 * script receives and parses them again.
 */
#include "commands/CommandArguments.h"
#include "commands/CommandReceiver.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

namespace {

struct IntArgCase {
    char const *argument;
    char const *key;
    int defaultValue;
    int expected;
};

TEST(CommandArguments, GetIntArgTable)
{
    // The default is returned only when no key followed by "=" is found, so "y=" gives 0 and not
    // the default 9. Numbers outside int stop at the nearer limit: 2147483648 reads as INT_MAX
    // instead of wrapping round to a negative value.
    IntArgCase const cases[] = {
        {"x=10 y=3", "y", 0, 3},
        {"xy=5", "y", 7, 5},            // the first "y" is followed by "="
        {"yy=5", "y", 7, 7},            // the first "y" is followed by another "y"
        {nullptr, "y", 9, 9},
        {"", "y", 9, 9},
        {"y=", "y", 9, 0},              // no digits read as 0, as atoi does
        {"y=-12abc", "y", 0, -12},
        {"y= 4", "y", 0, 4},
        {"Y=4", "y", 1, 1},             // keys are case-sensitive
        {"y=2147483647", "y", 0, INT_MAX},
        {"y=2147483648", "y", 0, INT_MAX},
        {"y=99999999999999999999999", "y", 0, INT_MAX},
        {"y=-2147483648", "y", 0, INT_MIN},
        {"y=-99999999999999999999999", "y", 0, INT_MIN},
    };
    for (IntArgCase const &c : cases)
        EXPECT_EQ(GetIntArg(c.argument, c.key, c.defaultValue), c.expected)
            << "argument '" << (c.argument ? c.argument : "<null>") << "' key '" << c.key << "'";
}

TEST(CommandArguments, GetBoolArgTable)
{
    struct {
        char const *argument;
        bool expected;
    } const cases[] = {
        {"select=TRUE", true},
        {"x=1 select=true", true},
        {"select=true x=1", false}, // only the last item can be a boolean
        {"select=false", false},
        {"select", false},
        {nullptr, false},
        {"", false},
    };
    for (auto const &c : cases)
        EXPECT_EQ(GetBoolArg(c.argument, "select"), c.expected) << (c.argument ? c.argument : "<null>");
}

TEST(CommandArguments, AnIntegerAnswerReadsAsItsDecimalOverTheWholeRange)
{
    for (int value : {0, -1, 42, INT_MAX, INT_MIN}) {
        // The caller owns the returned text, so each round frees it.
        char *text = CommandValue::Integer(value).ToCResult();
        EXPECT_EQ(std::atoll(text), value);
        FreeCommandResult(text);
    }
}

} // namespace

// Message box text with its tabs as spaces: the box's font drew a tab as a box, so the
// command-line help (two tabs before each description) showed garbage.
#include "platform/MessageBoxText.h"

#include <gtest/gtest.h>

namespace {

TEST(MessageBoxText, TabsBecomeSpacesToTheNextStopOfTheirLine)
{
    struct Case {
        char const *text;
        char const *shown;
    } const cases[] = {
        {"plain", "plain"},
        {"\tx", "        x"},
        {"ab\tc", "ab      c"},
        {"abcdefgh\tc", "abcdefgh        c"},
        {"a\t\tb", "a               b"},
        {"one\ttwo\nx\ty", "one     two\nx       y"}, // each line starts at column 0
        {"caf\xC3\xA9\tx", "caf\xC3\xA9    x"},         // a UTF-8 character is one column
        {"", ""},
    };
    for (Case const &c : cases)
        EXPECT_EQ(ExpandTabsForMessageBox(c.text), c.shown) << c.text;
    EXPECT_EQ(ExpandTabsForMessageBox("a\tb", 4), "a   b");
}

} // namespace

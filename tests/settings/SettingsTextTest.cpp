/*
 * These tests fix how the settings code turns text into numbers, numbers into text and a file into
 * lines. The plain tests call the helper functions directly. The locale test then sends values
 * through a settings item and a widget history file while the process uses a decimal comma. Its
 * fixture builds that locale in a temporary directory and restores the standard one afterwards,
 * because the locale is shared by the whole process.
 */
#include "settings/PrefsItem.h"
#include "settings/SettingsText.h"
#include "settings/WidgetHistory.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>

TEST(SettingsText, ReadingNumbers)
{
    struct IntCase {
        char const *text;
        long long expected;
    };
    IntCase const ints[] = {
        {"42", 42},          {"  -7 apples", -7}, {"+7", 7}, {"-", 0}, {"", 0}, {"abc", 0},
        {"2147483648", 2147483648LL},
        {"99999999999999999999999", LLONG_MAX}, // saturates instead of overflowing
        {"-99999999999999999999999", LLONG_MIN},
    };
    // Reading is lenient: leading spaces are skipped, the number at the start counts and the rest
    // is ignored, so "  -7 apples" gives -7. Text without a number gives 0, so 0 alone does not
    // show that a number was there.
    for (IntCase const &c : ints)
        EXPECT_EQ(ReadDecimalInteger(c.text), c.expected) << c.text;

    struct NumberCase {
        char const *text;
        double expected;
    };
    NumberCase const numbers[] = {
        {"2.5", 2.5}, {" 1.25x", 1.25}, {"+0.5", 0.5}, {".5", 0.5}, {"-3", -3}, {"abc", 0}, {"", 0},
    };
    for (NumberCase const &c : numbers)
        EXPECT_DOUBLE_EQ(ReadDecimalNumber(c.text), c.expected) << c.text;

    // These checks are strict where reading is lenient: the whole text must match, without spaces.
    // A decimal needs a point with digits on both sides, so "1." and "12" both fail.
    EXPECT_TRUE(IsWholeInteger("-12"));
    EXPECT_FALSE(IsWholeInteger("-"));
    EXPECT_FALSE(IsWholeInteger("1-2"));
    EXPECT_FALSE(IsWholeInteger(" 1"));
    EXPECT_TRUE(IsWholeDecimal("1.50"));
    EXPECT_TRUE(IsWholeDecimal("-0.25"));
    EXPECT_FALSE(IsWholeDecimal("1."));
    EXPECT_FALSE(IsWholeDecimal("1.2.3"));
    EXPECT_FALSE(IsWholeDecimal("12"));

    EXPECT_EQ(FormatTwoDecimals(2.5), "2.50");
    EXPECT_EQ(FormatTwoDecimals(-0.5), "-0.50");
    EXPECT_EQ(FormatTwoDecimals(1000000), "1000000.00");
}

TEST(SettingsText, SplittingLines)
{
    EXPECT_EQ(SplitLinesKeepingBreaks(""), std::vector<std::string>{});
    // Each piece keeps its own break, so joining the pieces gives the input back, and a last line
    // without a break is still returned.
    EXPECT_EQ(SplitLinesKeepingBreaks("a\n\nb\r\nc"), (std::vector<std::string>{"a\n", "\n", "b\r\n", "c"}));
    EXPECT_EQ(WithoutLineBreak("b\r\n"), "b");
    EXPECT_EQ(WithoutLineBreak("b\n"), "b");
    EXPECT_EQ(WithoutLineBreak("b\r"), "b");
    EXPECT_EQ(WithoutLineBreak("b"), "b");
}

// A user whose locale writes "1,50" must still get "1.50" in the files, and read them.
class CommaLocale : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string const definition = m_dir.Write("comma.def",
                                                    "LC_NUMERIC\n"
                                                    "decimal_point \",\"\n"
                                                    "thousands_sep \".\"\n"
                                                    "grouping 3;3\n"
                                                    "END LC_NUMERIC\n");
        // The result is not looked at here; if the tool is missing or fails, setlocale below finds
        // no locale and the test is skipped.
        RunProcess({"/usr/bin/localedef", "-c", "-i", definition, "-f", "ANSI_X3.4-1968", m_dir.File("comma")});
        // The C library looks for locales in LOCPATH, so it must be set before setlocale is
        // called.
        setenv("LOCPATH", m_dir.Path().c_str(), 1);
        if (!std::setlocale(LC_NUMERIC, "comma"))
            GTEST_SKIP() << "could not make a locale with a decimal comma (localedef)";
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%.2f", 1.5);
        ASSERT_STREQ(buffer, "1,50"); // the locale really is in force
    }

    void TearDown() override
    {
        // Runs after a skipped set-up as well, so later tests do not inherit the comma or the
        // search path.
        std::setlocale(LC_NUMERIC, "C");
        unsetenv("LOCPATH");
    }

    TempDir m_dir;
};

TEST_F(CommaLocale, NumbersIgnoreTheLocale)
{
    PrefsItemFloat rate(1.0f);
    // A reader that followed the locale would stop at the point and return 2.
    EXPECT_TRUE(rate.FromText("2.5"));
    EXPECT_FLOAT_EQ(rate.m_value, 2.5f);
    EXPECT_EQ(rate.ToText(), "2.50");

    std::string const path = m_dir.Write("widget_history.txt", "Ratio = 1.5\n");
    {
        // The block ends the first history before the file is read again, so the second object can
        // take its value only from the file.
        WidgetHistory history(path);
        EXPECT_FLOAT_EQ(history.GetFloat("Ratio", 0), 1.5f);
        ASSERT_TRUE(history.Save());
    }
    EXPECT_NE(ReadFileBytes(path).find("Ratio = 1.50\n"), std::string::npos);
    WidgetHistory again(path);
    EXPECT_FLOAT_EQ(again.GetFloat("Ratio", 0), 1.5f);
}

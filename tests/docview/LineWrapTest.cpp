// Where lines wrap: before the word that passes the edge, at a character when a word is
// wider than a row, continuation rows indented like the line; long lines at fixed columns.
#include "docview/LineWrap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The rows as text, each row's bytes between bars.
std::string Rows(std::string_view text, int width, int tabSize = 4)
{
    LineRows const rows = WrapLine(text, width, tabSize);
    std::string shown;
    for (size_t i = 0; i < rows.starts.size(); ++i) {
        size_t const end = i + 1 < rows.starts.size() ? rows.starts[i + 1].byte : text.size();
        shown += "|" + std::string(text.substr(rows.starts[i].byte, end - rows.starts[i].byte));
    }
    EXPECT_EQ(rows.count, static_cast<int>(rows.starts.size()));
    return shown + "|";
}

} // namespace

TEST(LineWrap, RowsBreakAtWordsOrInsideAWordWiderThanTheRow)
{
    struct Case {
        char const *what;
        char const *text;
        int width;
        char const *rows;
    } const cases[] = {
        {"fits", "short line", 20, "|short line|"},
        {"empty", "", 10, "||"},
        {"exactly the width", "abcdefghij", 10, "|abcdefghij|"},
        {"the word that passes goes down", "one two three four", 10, "|one two |three four|"},
        {"a word wider than the row breaks", "abcdefghijklmnopqrstuvwxyz", 10, "|abcdefghij|klmnopqrst|uvwxyz|"},
        {"a long word after a short one starts a row", "ab abcdefghijklmno", 10, "|ab |abcdefghij|klmno|"},
        {"blanks after the text hang past the edge", "abcdefghij   k", 10, "|abcdefghij   |k|"},
        {"rows of blanks alone break, continuation rows 5 - 2 wide", "            x", 5, "|     |   |   | x|"},
        // Continuation rows take the indent: 8 - 2 columns for their text.
        {"indented", "  aaa bbb ccc ddd", 8, "|  aaa |bbb |ccc |ddd|"},
        // A tab reaches its stop at the line's own columns: "\tab" takes 6 of 8 columns.
        {"tab", "\tab cd ef", 8, "|\tab |cd |ef|"},
        // Wide characters take two cells: four of them fill eight columns.
        {"wide characters", "\xE4\xB8\xAD\xE4\xB8\xAD\xE4\xB8\xAD\xE4\xB8\xAD\xE4\xB8\xAD", 8,
         "|\xE4\xB8\xAD\xE4\xB8\xAD\xE4\xB8\xAD\xE4\xB8\xAD|\xE4\xB8\xAD|"},
    };
    for (Case const &c : cases)
        EXPECT_EQ(Rows(c.text, c.width), c.rows) << c.what;
}

TEST(LineWrap, ContinuationRowsKeepTheIndentUpToHalfTheWidth)
{
    LineRows const rows = WrapLine("    alpha beta gamma delta", 12, 4);
    EXPECT_EQ(rows.indent, 4);
    // The first row's columns start at 0; a continuation row's at its first character's
    // column, 8 columns after the indent.
    ASSERT_EQ(rows.count, 4);
    EXPECT_EQ(rows.starts[1].column, 10); // beta
    EXPECT_EQ(rows.starts[2].column, 15); // gamma
    EXPECT_EQ(rows.starts[3].column, 21); // delta
    EXPECT_EQ(WrapLine(std::string(30, ' ') + "deep", 16, 4).indent, 8);
}

TEST(LineWrap, ALongLineWrapsAtFixedColumns)
{
    // 100 columns at 30 wide with an indent of 4: 30, then rows of 26.
    LineRows const rows = WrapFixed(100, 30, 4);
    EXPECT_TRUE(rows.fixed);
    EXPECT_EQ(rows.count, 4);
    EXPECT_EQ(rows.FixedColumn(0), 0);
    EXPECT_EQ(rows.FixedColumn(1), 30);
    EXPECT_EQ(rows.FixedColumn(3), 82);
    EXPECT_EQ(WrapFixed(30, 30, 0).count, 1);
    EXPECT_EQ(WrapFixed(0, 30, 0).count, 1);
    // A hundred megabytes of columns make a count that fits.
    EXPECT_EQ(WrapFixed(100'000'000, 100, 0).count, 1'000'000);
}

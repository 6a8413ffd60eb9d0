// Cursor and selection, column arithmetic, words and text extraction.
#include "tests/document/DocumentTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <tuple>

namespace {

// Without column mode x stops at the line's length; with it x may go beyond the text. The line
// number is held to the existing lines, so y = 9 becomes 1.
TEST(DocumentCursor, ClampingInAndOutOfColumnMode)
{
    Document document;
    FillDocument(document, {"abcd", "xy"});
    struct Case {
        bool columnMode;
        int x, y;
        int wantX, wantY;
    };
    // INT_MAX in column mode ends at 2, the length of "xy", so the space past a line's end is not
    // unlimited.
    for (Case const &c : {Case{false, 50, 0, 4, 0}, Case{true, 50, 0, 50, 0}, Case{true, INT_MAX, 1, 2, 1},
                          Case{false, -3, -2, 0, 0}, Case{false, 1, 9, 1, 1}}) {
        document.m_columnMode = c.columnMode;
        document.SetCursor(c.x, c.y, false);
        EXPECT_EQ(std::tuple(document.CursorX(), document.CursorY()), std::tuple(c.wantX, c.wantY))
            << c.x << "," << c.y << " column mode " << c.columnMode;
    }
}

TEST(DocumentCursor, SelectionIsOrderedAndDroppedByPlainMoves)
{
    Document document;
    FillDocument(document, {"line zero", "line one", "line two", "line three"});
    document.SetCursor(5, 3, false);
    // Passing true keeps the anchor at (5, 3) while the cursor moves up, so the range has to be
    // reordered to come back start first.
    document.SetCursor(2, 1, true);
    int x0, y0, x1, y1;
    ASSERT_TRUE(document.GetSelection(x0, y0, x1, y1));
    EXPECT_EQ(std::tuple(x0, y0, x1, y1), std::tuple(2, 1, 5, 3));
    document.SetCursor(5, 3, true); // back onto the anchor: no selection
    EXPECT_FALSE(document.GetSelection(x0, y0, x1, y1));
    // Selects again from the kept anchor, so that the plain move below has a selection to drop.
    document.SetCursor(0, 0, true);
    document.SetCursor(1, 0, false);
    EXPECT_FALSE(document.IsSelecting());
}

TEST(DocumentCursor, ColumnArithmeticWithTabs)
{
    Document document;
    FillDocument(document, {"\tab"});
    EXPECT_EQ(document.CharToColumn(1, 0, 4), 4);
    // The text ends at index 3, column 6; each index past it counts one column, so index 5 gives
    // 8.
    EXPECT_EQ(document.CharToColumn(5, 0, 4), 8);
    int intoTab = -1;
    // Column 2 falls inside the tab, which covers columns 0 to 3: the result is the tab's own
    // index, with the offset into it returned separately.
    EXPECT_EQ(document.ColumnToChar(2, 0, 4, &intoTab), 0);
    EXPECT_EQ(intoTab, 2);
    EXPECT_EQ(document.ColumnToChar(9, 0, 4, &intoTab), 6);
    EXPECT_EQ(intoTab, 0);
    EXPECT_EQ(document.ColumnToChar(4, 0, 4), 1);
    EXPECT_EQ(document.ColumnToChar(-3, 0, 4), 0);
}

TEST(DocumentCursor, ColumnSelectionSwapsRectangleEdges)
{
    Document document;
    FillDocument(document, {"abcdef", "abcdef"});
    document.m_columnMode = true;
    document.SetCursor(4, 0, false);
    document.SetCursor(1, 1, true);
    int x0, y0, x1, y1;
    ASSERT_TRUE(document.GetSelection(x0, y0, x1, y1));
    EXPECT_EQ(std::tuple(x0, y0, x1, y1), std::tuple(1, 0, 4, 1));
    // Same x as the anchor but another line: a rectangle of no width over two lines.
    document.SetCursor(4, 1, true);
    EXPECT_TRUE(document.IsColumnCursor());
}

TEST(DocumentWords, WordAndSpaceRuns)
{
    Document document;
    FillDocument(document, {"foo_bar(x)  y"});
    for (int x = 0; x <= 6; ++x)
        EXPECT_EQ(document.GetWordAtCursor(x, 0), "foo_bar") << x;
    // The bracket belongs to neither a word nor a run of spaces, so its start and end coincide.
    EXPECT_EQ(document.GetWordAtCursor(7, 0), "");
    EXPECT_EQ(document.WordStart(7, 0), 7);
    EXPECT_EQ(document.WordEnd(7, 0), 7);
    EXPECT_EQ(document.GetWordAtCursor(11, 0), "  ");
    // 13 is the line's length, one past the "y".
    EXPECT_EQ(document.WordStart(13, 0), -1);
    EXPECT_EQ(document.GetWordAtCursor(13, 0), "");
}

TEST(DocumentText, GetTextAndGetChar)
{
    Document document;
    FillDocument(document, {"first", "middle", "last"});
    EXPECT_EQ(document.GetText(1, 0, 3, 0), "ir");
    // Lines are joined without their breaks: "st", "middle", "la".
    EXPECT_EQ(document.GetText(3, 0, 2, 2), "stmiddlela");
    // A negative start or a missing line yields nothing, whereas an end x past the text is
    // clamped.
    EXPECT_EQ(document.GetText(-1, 0, 2, 0), "");
    EXPECT_EQ(document.GetText(0, 0, 2, 5), "");
    EXPECT_EQ(document.GetText(3, 0, 99, 0), "st");
    EXPECT_EQ(document.GetChar(0, 1), 'm');
    EXPECT_EQ(document.GetChar(6, 1), 0);
    EXPECT_EQ(document.GetChar(-1, 1), 0);
}

} // namespace

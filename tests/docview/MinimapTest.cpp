// The minimap: which lines it shows and the press that scrolls by it, its cached picture
// (rows moved, not repainted, when the view scrolls; only the rows from an edit down
// repainted), and what the view draws of it: the syntax colours of the lines, the band of
// the lines the view shows, and a click and a drag that scroll the view.
#include "tests/docview/DocViewTestSupport.h"

#include "docview/HighlightColours.h"
#include "docview/Minimap.h"
#include "foundation/Service.h"
#include "gui/MenuBar.h"
#include "gui/WidgetDrawing.h"
#include "settings/PrefsManager.h"
#include "syntax/LanguageList.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

TEST(MinimapModel, ThePictureFollowsTheViewInProportion)
{
    // All lines fit: from the top whatever the scroll.
    EXPECT_EQ(Minimap::FirstLine(100, 300, 40.0, 30.0), 0);
    // The top and the end of the document at the picture's top and bottom.
    EXPECT_EQ(Minimap::FirstLine(10000, 300, 0.0, 30.0), 0);
    EXPECT_EQ(Minimap::FirstLine(10000, 300, 10000.0 - 30.0, 30.0), 10000 - 300);
    EXPECT_EQ(Minimap::FirstLine(10000, 300, (10000.0 - 30.0) / 2, 30.0), (10000 - 300) / 2);
    // A press brings the line under it to the middle of the view, in both cases.
    // (Rows of lines that can come to the middle: not the last half view of lines.)
    struct Case {
        int lineCount;
        std::vector<int> rows;
    } const cases[] = {{100, {20, 50, 80}}, {10000, {20, 150, 280}}, {2000000, {20, 150, 280}}};
    for (Case const &c : cases) {
        for (int row : c.rows) {
            double const top = Minimap::TopForRow(row, 300, 30.0, c.lineCount);
            int const first = Minimap::FirstLine(c.lineCount, 300, top, 30.0);
            EXPECT_NEAR(first + row, top + 15.0, 1.0) << c.lineCount << " lines, row " << row;
        }
    }
    EXPECT_EQ(Minimap::TopForRow(0, 300, 30.0, 10000), 0.0);
    EXPECT_EQ(Minimap::TopForRow(299, 300, 30.0, 10000), 10000.0 - 30.0);
}

// Each line painted in a colour of its own, so that a row shows which line it holds.
Pixel LinePixel(int line)
{
    return MakePixel(line % 251, (line / 251) % 251, 200);
}

TEST(MinimapModel, RowsMoveWithTheScrollAndOnlyChangedOnesArePainted)
{
    Minimap map;
    std::vector<int> painted;
    auto paint = [&](int line, Pixel *row, int width) {
        painted.push_back(line);
        std::fill_n(row, width, LinePixel(line));
    };
    auto check = [&](int first, int rows) {
        Bitmap const &picture = *map.Picture();
        for (int row = 0; row < rows; ++row)
            ASSERT_EQ(picture.Row(row * Minimap::kRowHeight)[Minimap::kMargin], LinePixel(first + row))
                << "row " << row;
    };
    Pixel const background = MakePixel(10, 10, 10);
    map.Update(100, 50, 1000, background, paint);
    EXPECT_EQ(painted.size(), 50u);
    check(100, 50);
    painted.clear();
    map.Update(100, 50, 1000, background, paint);
    EXPECT_TRUE(painted.empty());
    map.Update(107, 50, 1000, background, paint); // down: the seven new rows at the bottom
    EXPECT_EQ(painted, (std::vector<int>{150, 151, 152, 153, 154, 155, 156}));
    check(107, 50);
    painted.clear();
    map.Update(104, 50, 1000, background, paint); // up again
    EXPECT_EQ(painted, (std::vector<int>{104, 105, 106}));
    check(104, 50);
    painted.clear();
    map.TextChanged(140); // an edit: the rows from there down
    map.Update(104, 50, 1000, background, paint);
    EXPECT_EQ(painted.size(), 14u);
    EXPECT_EQ(painted.front(), 140);
    painted.clear();
    map.Update(104, 50, 1001, background, paint); // a line more: where the counts part
    EXPECT_TRUE(painted.empty()) << "the new line is below the picture";
    map.Update(600, 50, 1001, background, paint); // a jump: all of it
    EXPECT_EQ(painted.size(), 50u);
    check(600, 50);
    painted.clear();
    map.SetStyle(7); // another language or colours
    map.Update(600, 50, 1001, background, paint);
    EXPECT_EQ(painted.size(), 50u);
}

std::string PythonLines(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += i % 2 == 0 ? "def f():\n" : "\n";
    return text;
}

class MinimapView : public ::testing::Test {
protected:
    MinimapView()
    {
        m_languages.Load(std::string(PLINKET_DATA_DIR) + "/syntax", Service<PrefsManager>::Get());
        Service<PrefsManager>::Get()->SetInt("ShowMinimap", 1);
    }
    ~MinimapView() override { Service<PrefsManager>::Get()->SetInt("ShowMinimap", 0); }

    void Open(int lines) { OpenText(PythonLines(lines)); }
    void OpenText(std::string const &text)
    {
        ASSERT_TRUE(m_view.Open(m_files.Write("lines.py", text)));
        m_view.Frame();
        m_view.Render();
    }
    void Redraw()
    {
        m_view.Frame();
        m_view.Render();
    }
    // Whether the minimap's row shows a character at the column: it differs from the
    // row's blank margin (the band shades both alike).
    bool InkAt(int row, int column)
    {
        Colour const margin = m_view.PixelAt(View().MinimapLeft() + Minimap::kMargin / 2, MapY(row));
        return MapPixel(row, column) != margin;
    }
    DocView &View() { return m_view.View(); }
    // The pixel of the minimap's row for the line, at a column of the picture.
    Colour MapPixel(int row, int column)
    {
        return m_view.PixelAt(View().MinimapLeft() + Minimap::kMargin + column,
                              View().Top() + row * Minimap::kRowHeight);
    }
    int MapX() { return View().MinimapLeft() + Minimap::kWidth / 2; }
    int MapY(int row) { return View().Top() + row * Minimap::kRowHeight; }

    TempDir m_files;
    ViewWorld m_view;
    LanguageList m_languages;
    ScopedService<LanguageList> m_installed{m_languages};
};

TEST_F(MinimapView, TheLinesInTheirSyntaxColoursAndTheBandOfTheVisibleLines)
{
    Open(400);
    DocView &v = View();
    EXPECT_EQ(v.MinimapWidth(), Minimap::kWidth);
    EXPECT_EQ(v.TextWidth(), v.Width() - VScrollBar::kWidth - v.GetGutterWidth() - Minimap::kWidth);
    GuiColours const &colours = m_view.World().Gui().Colours();
    // "def f():" inside the band of the visible lines (line 0) and below it (line 200).
    Colour const keywordInBand = MapPixel(0, 1);
    Colour const keyword = MapPixel(200, 1);
    Colour const blank = MapPixel(201, 1);
    Colour const name = MapPixel(200, 4); // "f"
    EXPECT_NE(keyword, blank);
    EXPECT_NE(name, blank);
    EXPECT_NE(keyword, name) << "the keyword in its own colour";
    EXPECT_LT(std::abs(keyword.b - colours.textKeyword.BlendTowards(Colour::FromPixel(blank.ToPixel()), 0.3f).b), 3);
    EXPECT_NE(keywordInBand, keyword) << "the band shades the visible lines";
    int const lastBlankInBand = (int(v.VisibleLines()) - 1) / 2 * 2 - 1;
    EXPECT_EQ(MapPixel(1, 1), MapPixel(lastBlankInBand, 1)) << "blank lines inside the band alike";
    EXPECT_NE(MapPixel(1, 1), blank);

    // Nothing of it without the setting: the text has the room again.
    Service<PrefsManager>::Get()->SetInt("ShowMinimap", 0);
    m_view.Frame();
    EXPECT_EQ(v.MinimapWidth(), 0);
    EXPECT_EQ(v.TextWidth(), v.Width() - VScrollBar::kWidth - v.GetGutterWidth());
}

TEST_F(MinimapView, AClickAndADragScrollTheViewAndLeaveTheCursor)
{
    Open(5000);
    DocView &v = View();
    int const rows = v.Height() / Minimap::kRowHeight;
    double const visible = v.VisibleLines();
    m_view.World().Click(MapX(), MapY(rows / 2));
    m_view.Settle();
    double const top = v.Scroll().m_scrollY / v.LineHeight();
    EXPECT_NEAR(top, Minimap::TopForRow(rows / 2, rows, visible, 5000), 1.0);
    EXPECT_GT(top, 1000.0);
    EXPECT_EQ(m_view.Doc().CursorY(), 0) << "the press is no click in the text";

    m_view.World().Drag(MapX(), MapY(rows / 2), MapX(), MapY(rows / 4));
    m_view.Settle();
    EXPECT_NEAR(v.Scroll().m_scrollY / v.LineHeight(), Minimap::TopForRow(rows / 4, rows, visible, 5000), 1.0);
    EXPECT_EQ(m_view.Doc().CursorY(), 0);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    EXPECT_FALSE(m_view.Doc().GetSelection(x0, y0, x1, y1));
}

TEST_F(MinimapView, AClosedFoldsLinesAreLeftOutAndAWrappedLineTakesItsRows)
{
    std::string text = "def f():\n";
    for (int i = 0; i < 10; ++i)
        text += "    pass\n";
    std::string longLine;
    while (longLine.size() < 300)
        longLine += "word ";
    // 11: "x = 1", 13: the long line, 15: "y = 2".
    OpenText(text + "x = 1\n\n" + longLine + "\n\ny = 2\n");
    DocView &v = View();
    EXPECT_FALSE(InkAt(1, 0));
    EXPECT_TRUE(InkAt(1, 4)) << "the body's indented line";

    ASSERT_TRUE(v.FoldLine(0));
    Redraw();
    EXPECT_TRUE(InkAt(0, 0)) << "the fold's first line stays";
    EXPECT_TRUE(InkAt(1, 0)) << "the line after the fold comes next";
    EXPECT_FALSE(InkAt(2, 0));
    EXPECT_TRUE(InkAt(3, 0));
    EXPECT_FALSE(InkAt(4, 0)) << "unwrapped, the long line is one row";
    EXPECT_TRUE(InkAt(5, 0));

    Service<PrefsManager>::Get()->SetInt("WordWrap", 1);
    Redraw();
    int const wrapped = v.Rows().RowsOf(13);
    ASSERT_GT(wrapped, 1);
    for (int row = 3; row < 3 + wrapped; ++row)
        EXPECT_TRUE(InkAt(row, 0) || InkAt(row, 1)) << "row " << row - 3 << " of the long line";
    EXPECT_FALSE(InkAt(3 + wrapped, 0));
    EXPECT_TRUE(InkAt(4 + wrapped, 0)) << "\"y = 2\" after the long line's rows";
    Service<PrefsManager>::Get()->SetInt("WordWrap", 0);
}

TEST_F(MinimapView, OnAFoldedDocumentAClickScrollsByRowsAndTheBandIsWhereTheViewIs)
{
    std::string text;
    for (int i = 0; i < 2000; ++i)
        text += "def f():\n    pass\n    pass\n";
    OpenText(text);
    DocView &v = View();
    v.FoldAll();
    Redraw();
    long long const rowCount = v.Rows().RowCount();
    ASSERT_LT(rowCount, 2100) << "every body folded";
    int const rows = v.Height() / Minimap::kRowHeight;
    double const visible = v.VisibleLines();
    m_view.World().Click(MapX(), MapY(rows / 2));
    m_view.Settle();
    m_view.Render();
    double const top = v.Scroll().m_scrollY / v.LineHeight();
    EXPECT_NEAR(top, Minimap::TopForRow(rows / 2, rows, visible, int(rowCount)), 1.0);
    EXPECT_GT(top, 200.0);
    long long const topLine = v.HandleCommand("test", "GetFirstVisibleLine", "").GetInteger();
    EXPECT_EQ(topLine % 3, 0) << "a function's first line at the top: " << topLine;
    // The row under the press is in the middle of the view, and the band over it.
    int const first = Minimap::FirstLine(int(rowCount), rows, top, visible);
    EXPECT_NEAR(first + rows / 2, top + visible / 2, 1.0);
    auto margin = [&](int row) { return m_view.PixelAt(v.MinimapLeft() + Minimap::kMargin / 2, MapY(row)); };
    int const bandTop = int(std::ceil(top - first)) + 1;
    int const bandEnd = int(top - first + visible) - 1;
    ASSERT_LT(bandEnd + 2, rows);
    EXPECT_EQ(margin(bandTop), margin(bandEnd));
    EXPECT_NE(margin(bandTop - 2), margin(bandTop)) << "above the band";
    EXPECT_NE(margin(bandEnd + 2), margin(bandEnd)) << "below the band";
}

} // namespace

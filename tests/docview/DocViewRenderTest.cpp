// What the document view draws, checked on the back buffer: selection rectangles where
// the columns say, the cursor in its cell, the end of a 10 MB line when scrolled there,
// control characters as boxes, and the marks and the program-counter arrow in the gutter.
#include "tests/docview/DocViewTestSupport.h"
#include "tests/docview/GutterMarksServices.h"

#include "commands/CommandSender.h"
#include "docview/MatchMarks.h"
#include "document/TextSearchRegex.h"
#include "document/MarksManagers.h"
#include "foundation/ResourceManager.h"
#include "foundation/Service.h"
#include "gui/DebugState.h"
#include "gui/GuiManager.h"
#include "gui/GuiColours.h"
#include "gui/SettingsView.h"
#include "gui/WidgetDrawing.h"
#include "settings/PrefsManager.h"
#include "syntax/HighlighterLanguage.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Spaces draw no ink, so that only the view's own marks colour these cells (the dots on
// trailing space sit in the middle row; the checks look above it).
std::string Blank(int lines, int columns)
{
    std::string text;
    for (int i = 0; i < lines; ++i)
        text += std::string(static_cast<size_t>(columns), ' ') + (i + 1 < lines ? "\n" : "");
    return text;
}

TEST(DocViewRender, StreamSelectionCoversItsColumnsOnEveryLine)
{
    ViewWorld view;
    view.SetText(Blank(4, 20));
    view.Doc().SetCursor(3, 0, false);
    view.Doc().SetCursor(6, 2, true);
    view.Frame();
    view.Render();
    Colour const selection = view.World().Gui().Colours().selection;
    DocView &v = view.View();
    auto selected = [&](int column, int line) {
        return view.PixelAt(v.ColumnX(column) + 2 + v.CharWidth() / 2, v.LineTop(line) + 3) == selection;
    };
    struct Cell {
        int column, line;
        bool want;
    } const cells[] = {
        {2, 0, false}, {3, 0, true}, {19, 0, true}, // the first line from its start column
        {0, 1, true},  {19, 1, true},               // the middle line whole
        {0, 2, true},  {5, 2, true}, {6, 2, false}, // the last line up to its end column
        {3, 3, false},
    };
    for (Cell const &c : cells)
        EXPECT_EQ(selected(c.column, c.line), c.want) << "column " << c.column << " line " << c.line;
}

// The find bar's pattern: each of its matches in the visible lines is marked, and nothing
// else; no pattern, no marks.
TEST(DocViewRender, MatchesOfTheMarkedPatternAreMarked)
{
    ViewWorld view;
    view.SetText(Blank(4, 20));
    view.Doc().SetCursor(0, 3, false); // the current-line band away from the lines looked at
    DocView &v = view.View();
    auto colourAt = [&](int column, int line) {
        return view.PixelAt(v.ColumnX(column) + 2 + v.CharWidth() / 2, v.LineTop(line) + 3);
    };
    view.Frame();
    view.Render();
    Colour const plain = colourAt(5, 1);
    // Columns 3 to 6 and 12 to 15 of every line.
    SetMatchMarks({CompileSearchRegex("(?<=^ {3}) {4}|(?<=^ {12}) {4}", SearchRegularExpression), false});
    view.Frame();
    view.Render();
    for (int line : {0, 1, 2}) {
        for (int column = 0; column < 20; ++column) {
            bool const marked = (column >= 3 && column <= 6) || (column >= 12 && column <= 15);
            if (line == 0 && column == 0)
                continue; // the cursor's cell
            EXPECT_EQ(colourAt(column, line) != plain, marked) << "column " << column << " line " << line;
        }
    }
    SetMatchMarks({});
    view.Frame();
    view.Render();
    EXPECT_EQ(colourAt(4, 1), plain);
}

TEST(DocViewRender, ColumnSelectionIsOneRectangleIntoVirtualSpace)
{
    ViewWorld view;
    view.SetText("          \n  \n          \n          ");
    Document &doc = view.Doc();
    doc.m_columnMode = true;
    doc.SetCursor(2, 0, false);
    doc.SetCursor(6, 2, true);
    view.Frame();
    view.Render();
    Colour const selection = view.World().Gui().Colours().selection;
    DocView &v = view.View();
    auto selected = [&](int column, int line) {
        return view.PixelAt(v.ColumnX(column) + 2 + v.CharWidth() / 2, v.LineTop(line) + 3) == selection;
    };
    EXPECT_TRUE(selected(2, 0));
    EXPECT_TRUE(selected(5, 1)); // past the end of the short line
    EXPECT_TRUE(selected(5, 2));
    EXPECT_FALSE(selected(1, 1));
    EXPECT_FALSE(selected(6, 1));
    EXPECT_FALSE(selected(3, 3));
}

TEST(DocViewRender, TheCursorStandsAtTheLeftOfItsCellAndBlinks)
{
    ViewWorld view;
    view.SetText(Blank(3, 10) + "\n\t\xE4\xB8\xAD  "); // a tab and a wide character before it
    view.Doc().SetCursor(4, 3, false); // after the tab (4 cells) and the wide one (2): column 6
    view.Frame();
    view.Render();
    Colour const ink = view.World().Gui().Colours().textNormal;
    DocView &v = view.View();
    int const y = v.LineTop(3) + 3;
    EXPECT_EQ(view.PixelAt(v.ColumnX(6) + 2, y), ink);
    EXPECT_EQ(view.PixelAt(v.ColumnX(6) + 3, y), ink);
    EXPECT_NE(view.PixelAt(v.ColumnX(6) + 5, y), ink);

    // Half a second later it is hidden, then shown again.
    view.Now() += 0.6;
    view.Frame();
    view.Render();
    EXPECT_NE(view.PixelAt(v.ColumnX(6) + 2, y), ink);
    view.Now() += 0.6;
    view.Frame();
    view.Render();
    EXPECT_EQ(view.PixelAt(v.ColumnX(6) + 2, y), ink);
}

TEST(DocViewRender, ControlCharactersShowAsBoxes)
{
    ViewWorld view;
    view.SetText("\n\na\x01" "b\x1f");
    view.Frame();
    view.Render();
    Colour const box(0xb2, 0xb2, 0xb2);
    EXPECT_FALSE(view.CellHas(0, 2, box));
    EXPECT_TRUE(view.CellHas(1, 2, box));
    EXPECT_FALSE(view.CellHas(2, 2, box));
    EXPECT_TRUE(view.CellHas(3, 2, box));
}

// A line of ten million characters: scrolled to its end, the view shows its last
// characters, and its width reaches the scroll range.
TEST(DocViewRender, TheEndOfATenMegabyteLineShowsWhenScrolledThere)
{
    constexpr int kLength = 10 * 1000 * 1000;
    TempDir dir;
    std::string line(static_cast<size_t>(kLength - 5), ' ');
    line += "#####";
    ViewWorld view;
    ASSERT_TRUE(view.Open(dir.Write("long.txt", "short first line\n" + line + "\nlast")));
    Document &doc = view.Doc();
    doc.SetCursor(kLength, 1, false);
    view.Settle();
    view.Render();

    DocView &v = view.View();
    Colour const ink = view.World().Gui().Colours().textNormal;
    for (int column = kLength - 5; column < kLength; ++column)
        EXPECT_TRUE(view.CellHas(column, 1, ink)) << "column " << column;
    EXPECT_FALSE(view.CellHas(kLength - 6, 1, ink));
    EXPECT_FALSE(view.CellHas(kLength + 1, 1, ink));
    EXPECT_GE(v.MaxLineWidth(), kLength * v.CharWidth());
    EXPECT_GE(v.Scroll().m_scrollX + v.TextWidth(), double(kLength) * v.CharWidth());
}

// Bookmarks and breakpoints of the document's file show in the gutter beside their lines.
TEST(DocViewRender, TheGutterShowsBookmarksAndBreakpoints)
{
    GutterMarksServices marks;
    ASSERT_TRUE(marks.Ready()) << marks.Error();
    BookmarksManager &bookmarks = marks.Bookmarks();
    BreakpointsManager &breakpoints = marks.Breakpoints();

    ViewWorld view;
    std::string const path = marks.Dir().Write("marked.c", "a\nb\nc\nd\n");
    ASSERT_TRUE(view.Open(path));
    bookmarks.Toggle(view.Doc().GetFullPath(), 1);
    breakpoints.Toggle(view.Doc().GetFullPath(), 3);
    view.Frame();
    view.Render();
    DocView &v = view.View();
    auto gutterInk = [&](int line) {
        Colour const fill = view.PixelAt(v.Left() + 1, v.LineTop(line) + v.LineHeight() - 1);
        int differing = 0;
        for (int y = v.LineTop(line) + 1; y < v.LineTop(line + 1) - 1; ++y)
            for (int x = v.Left() + 1; x < v.Left() + DocView::kMarksWidth - 1; ++x)
                differing += view.PixelAt(x, y) != fill ? 1 : 0;
        return differing;
    };
    EXPECT_EQ(gutterInk(0), 0);
    EXPECT_GT(gutterInk(1), 10);
    EXPECT_EQ(gutterInk(2), 0);
    EXPECT_GT(gutterInk(3), 10);

    // The program counter's arrow: only while a run is attached and paused, only in its file.
    ProgramRun &run = marks.Run();
    struct Case {
        bool attached, running;
        std::string file;
        bool arrow;
    } const cases[] = {
        {true, false, view.Doc().GetFullPath(), true},
        {true, true, view.Doc().GetFullPath(), false},
        {false, false, view.Doc().GetFullPath(), false},
        {true, false, view.Doc().GetFullPath() + ".other", false},
    };
    for (Case const &c : cases) {
        run.attached = c.attached;
        run.running = c.running;
        run.file = c.file;
        view.Frame();
        view.Render();
        EXPECT_EQ(gutterInk(2) > 10, c.arrow) << c.attached << c.running << c.file;
    }
    EXPECT_EQ(DebugStatusText(&run), "Status: Paused");
    run.running = true;
    EXPECT_EQ(DebugStatusText(&run), "Status: Running");
    run.attached = false;
    EXPECT_EQ(DebugStatusText(&run), "");
    EXPECT_EQ(DebugStatusText(nullptr), "");
}

} // namespace

TEST(DocViewFonts, AChangedFontSizeRedrawsEveryTokenInItsOwnCellsAtTheNewSize)
{
    // A keyword, a number and plain text on one line: each colour's ink must lie inside
    // its token's cells, at the new cell size, once the setting has changed.
    ViewWorld world;
    HighlighterLanguage language;
    language.AddKeyword("return");
    world.Doc().SetLanguage(&language);
    world.SetText("\nreturn 1234 plain\n");
    world.Doc().SetCursor(0, 2, false);
    PrefsManager &prefs = *Service<PrefsManager>::Get();
    GuiColours const &colours = CurrentGuiColours();
    struct Token {
        int firstColumn, endColumn;
        Colour colour;
    } const tokens[] = {{0, 6, colours.textKeyword}, {7, 11, colours.textNumber}, {12, 17, colours.textNormal}};
    for (int points : {20, 7, 14}) {
        SCOPED_TRACE(std::to_string(points) + " points");
        ASSERT_TRUE(prefs.SetInt("FontAntiAliasing", 0));
        ASSERT_TRUE(prefs.SetInt("MainFontSize", points));
        ApplySettingChange("MainFontSize");
        world.Frame();
        world.Render();
        TextRenderer const *font = GetMainFont();
        ASSERT_NE(font, nullptr);
        ASSERT_EQ(world.View().CharWidth(), TextWidth(font, "1"));
        ASSERT_EQ(world.View().LineHeight(), font->GetCharHeight());
        for (Token const &token : tokens) {
            int const left = world.View().ColumnX(token.firstColumn) + 3;
            int const right = world.View().ColumnX(token.endColumn) + 3;
            int inside = 0, outside = 0;
            for (int y = world.View().LineTop(1); y < world.View().LineTop(2); ++y)
                for (int x = 0; x < 800; ++x)
                    if (world.PixelAt(x, y) == token.colour)
                        ++(x >= left && x < right ? inside : outside);
            EXPECT_GT(inside, 0) << "column " << token.firstColumn;
            EXPECT_EQ(outside, 0) << "column " << token.firstColumn;
        }
    }
}

namespace {

// The columns of a line's row in the gutter's number part that differ from the gutter's
// fill, and whether any of them has the colour.
struct NumberInk {
    int left = -1, right = -1;
    bool hasColour = false;
};

NumberInk InkOfNumber(ViewWorld &view, int line, Colour colour)
{
    DocView &v = view.View();
    Colour const fill = view.PixelAt(v.Left() + DocView::kMarksWidth + 1, v.LineTop(line) + 1);
    NumberInk ink;
    for (int y = v.LineTop(line) + 1; y < v.LineTop(line + 1); ++y)
        for (int x = v.Left() + DocView::kMarksWidth; x < v.Left() + v.GetGutterWidth(); ++x) {
            Colour const pixel = view.PixelAt(x, y);
            if (pixel == fill)
                continue;
            ink.left = ink.left < 0 ? x : std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.hasColour = ink.hasColour || pixel == colour;
        }
    return ink;
}

} // namespace

// The gutter grows with the largest line number; the numbers stand right-aligned against
// the text, the cursor's in the text colour and the others fainter; switched off, only the
// marks' column is left.
TEST(DocViewGutter, LineNumbersAreRightAlignedAndTheGutterGrowsWithTheLineCount)
{
    ViewWorld view;
    PrefsManager &prefs = *Service<PrefsManager>::Get();
    ASSERT_TRUE(prefs.SetInt("FontAntiAliasing", 0));
    ApplySettingChange("FontAntiAliasing");
    DocView &v = view.View();
    Colour const text = CurrentGuiColours().textNormal;
    int lastWidth = 0;
    for (int lines : {3, 150, 12000}) {
        SCOPED_TRACE(std::to_string(lines) + " lines");
        view.SetText(std::string(static_cast<size_t>(lines - 1), '\n'));
        view.Doc().SetCursor(0, 2, false);
        view.Frame();
        view.Render();
        EXPECT_GT(v.GetGutterWidth(), lastWidth);
        lastWidth = v.GetGutterWidth();
        // The text starts after the gutter.
        EXPECT_EQ(v.ColumnX(0), v.Left() + v.GetGutterWidth());
        int const digits = lines < 100 ? 2 : static_cast<int>(std::to_string(lines).size());
        EXPECT_GE(v.GetGutterWidth(), DocView::kMarksWidth + digits * v.CharWidth());

        NumberInk const one = InkOfNumber(view, 0, text);    // "1"
        NumberInk const ten = InkOfNumber(view, 9 % lines, text); // "10" where there is a tenth line
        NumberInk const current = InkOfNumber(view, 2, text); // "3", the cursor's line
        ASSERT_GE(one.left, 0);
        EXPECT_GE(one.left, v.Left() + DocView::kMarksWidth); // the marks' column stays free
        // Against the fold markers' column, which ends the gutter.
        int const numbersEnd = v.Left() + v.GetGutterWidth() - DocView::kFoldMarkerWidth;
        EXPECT_LT(one.right, numbersEnd);
        EXPECT_GT(one.right, numbersEnd - v.CharWidth() - 4);
        EXPECT_FALSE(one.hasColour);
        EXPECT_TRUE(current.hasColour);
        EXPECT_NEAR(current.right, one.right, v.CharWidth() / 2);
        if (lines > 9) {
            EXPECT_NEAR(ten.right, one.right, v.CharWidth() / 2);
            EXPECT_LT(ten.left, one.left - v.CharWidth() / 2); // one digit more, to the left
        }
    }
    ASSERT_TRUE(prefs.SetInt("ShowLineNumbers", 0));
    view.Frame();
    view.Render();
    EXPECT_EQ(v.GetGutterWidth(), DocView::kMarksWidth + DocView::kFoldMarkerWidth + DocView::kChangeBarWidth);
    EXPECT_EQ(v.ColumnX(0), v.Left() + v.GetGutterWidth());
    ASSERT_TRUE(prefs.SetInt("ShowLineNumbers", 1));
    ASSERT_TRUE(prefs.SetInt("FontAntiAliasing", 1));
    ApplySettingChange("FontAntiAliasing");
}

namespace {

// The pixels of the cells [firstColumn, endColumn) of the line that differ from the fill.
int MarkedPixels(ViewWorld &view, int line, int firstColumn, int endColumn, Colour fill)
{
    DocView &v = view.View();
    int marked = 0;
    for (int y = v.LineTop(line) + 1; y < v.LineTop(line + 1); ++y)
        for (int x = v.ColumnX(firstColumn) + 3; x < v.ColumnX(endColumn) + 3; ++x)
            marked += view.PixelAt(x, y) != fill ? 1 : 0;
    return marked;
}

} // namespace

// With ShowWhitespace every space gets a dot and every tab an arrow across its cells, in a
// faint colour, and at 2 each line's end a mark; without, blanks inside a line draw nothing.
TEST(DocViewBlanks, SpacesShowDotsAndTabsArrowsWhenAsked)
{
    ViewWorld view;
    PrefsManager &prefs = *Service<PrefsManager>::Get();
    ASSERT_TRUE(prefs.SetInt("IndentGuides", 0));
    view.SetText("a b\tc\nx");
    view.Doc().SetCursor(0, 1, false); // the current-line band on the other line
    DocView &v = view.View();
    for (int shown : {0, 1, 2}) {
        SCOPED_TRACE("ShowWhitespace " + std::to_string(shown));
        ASSERT_TRUE(prefs.SetInt("ShowWhitespace", shown));
        view.Frame();
        view.Render();
        Colour const fill = view.PixelAt(v.ColumnX(10), v.LineTop(0) + 2);
        int const lineEnd = MarkedPixels(view, 0, 5, 6, fill); // after "a b<tab>c"
        EXPECT_EQ(lineEnd > 0, shown == 2);
        int const space = MarkedPixels(view, 0, 1, 2, fill); // "a b": the space at column 1
        int const tab = MarkedPixels(view, 0, 3, 4, fill);   // the tab from column 3 to 4
        if (shown) {
            EXPECT_GT(space, 0);
            EXPECT_LT(space, v.CharWidth() * v.LineHeight() / 4); // a dot, not a box
            EXPECT_GE(tab, v.CharWidth() - 3); // the shaft at least
            // Faint: no mark pixel has the text's colour.
            for (int x = v.ColumnX(1) + 3; x < v.ColumnX(2) + 3; ++x)
                for (int y = v.LineTop(0); y < v.LineTop(1); ++y)
                    EXPECT_NE(view.PixelAt(x, y), CurrentGuiColours().textNormal);
        } else {
            EXPECT_EQ(space, 0);
            EXPECT_EQ(tab, 0);
        }
    }
    ASSERT_TRUE(prefs.SetInt("ShowWhitespace", 0));
    ASSERT_TRUE(prefs.SetInt("IndentGuides", 1));
}

// A guide at the start of each level of indentation; a blank line inside a block carries
// the deeper of its neighbours' guides; the setting off, none.
TEST(DocViewBlanks, IndentationGuidesMarkEachLevelAndRunThroughBlankLines)
{
    ViewWorld view;
    PrefsManager &prefs = *Service<PrefsManager>::Get();
    view.SetText("if x\n    y\n\n        z\n\tw\n}");
    view.Doc().SetCursor(0, 5, false);
    DocView &v = view.View();
    struct Line {
        int line;
        std::vector<int> guides; // columns with a guide, of 0, 4, 8
    } const lines[] = {
        {0, {}}, {1, {0}}, {2, {0, 4}}, {3, {0, 4}}, {4, {0}},
    };
    for (int shown : {1, 0}) {
        SCOPED_TRACE(shown ? "shown" : "hidden");
        ASSERT_TRUE(prefs.SetInt("IndentGuides", shown));
        view.Frame();
        view.Render();
        Colour const fill = view.PixelAt(v.ColumnX(12) + 3, v.LineTop(1) + 2);
        for (Line const &l : lines) {
            for (int column : {0, 4, 8}) {
                bool const want = shown && std::find(l.guides.begin(), l.guides.end(), column) != l.guides.end();
                int const x = v.ColumnX(column) + 3;
                int const y = v.LineTop(l.line) + v.LineHeight() / 2;
                // Only the guide's own column: the one beside it is plain (the text starts later).
                EXPECT_EQ(view.PixelAt(x, y) != fill, want) << "line " << l.line << " column " << column;
                if (want) {
                    EXPECT_EQ(view.PixelAt(x + 1, y), fill) << "line " << l.line << " column " << column;
                }
            }
        }
    }
    ASSERT_TRUE(prefs.SetInt("IndentGuides", 1));
}

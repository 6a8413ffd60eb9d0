// Soft wrap in the view, checked on the back buffer and through the commands: a long line
// drawn on several rows (continuation rows indented like the line), the lines below moved
// down by its rows, Up and Down, Home and End, Page Down and the mouse by rows, the
// selection on every row, and a line of megabytes wrapped at fixed columns.
#include "tests/docview/DocViewTestSupport.h"

#include "docview/MatchMarks.h"
#include "document/TextSearchRegex.h"
#include "foundation/Service.h"
#include "gui/GuiColours.h"
#include "gui/SettingsView.h"
#include "gui/WidgetDrawing.h"
#include "settings/PrefsManager.h"
#include "syntax/HighlighterLanguage.h"

#include <string>

namespace {

// Words of five letters and a space; the words' letters differ, so that a place shows
// which word it holds.
std::string Words(int count, std::string const &indent = "")
{
    std::string text = indent;
    for (int i = 0; i < count; ++i)
        text += std::string(5, static_cast<char>('a' + i % 26)) + " ";
    text.pop_back();
    return text;
}

class WrapWorld : public ViewWorld {
public:
    WrapWorld(int width = 500) : ViewWorld(width, 400)
    {
        PrefsManager &prefs = *Service<PrefsManager>::Get();
        prefs.SetInt("FontAntiAliasing", 0);
        ApplySettingChange("FontAntiAliasing");
        prefs.SetInt("WordWrap", 1);
    }
    ~WrapWorld()
    {
        PrefsManager &prefs = *Service<PrefsManager>::Get();
        prefs.SetInt("WordWrap", 0);
        prefs.SetInt("FontAntiAliasing", 1);
        ApplySettingChange("FontAntiAliasing");
    }
    void Command(char const *command, char const *argument = "") { View().HandleCommand("test", command, argument); }
    // Whether the character's cell, where the view says it is, holds ink of the colour.
    bool InkAt(DocView::CellPoint cell, Colour colour)
    {
        for (int y = cell.top + 1; y <= cell.top + View().LineHeight(); ++y)
            for (int x = cell.left + 3; x < cell.left + 3 + View().CharWidth(); ++x)
                if (PixelAt(x, y) == colour)
                    return true;
        return false;
    }
    long long RowOf(int x, int y) { return (View().TextPoint(x, y).top - View().LineTop(0)) / View().LineHeight(); }
};

} // namespace

TEST(DocViewWrap, ALongLineTakesSeveralRowsIndentedLikeItAndTheNextLineFollows)
{
    WrapWorld view;
    std::string const line = Words(40, "    ");
    view.SetText(line + "\nnext");
    view.Doc().SetCursor(0, 1, false);
    view.Frame();
    view.Render();
    DocView &v = view.View();
    ASSERT_TRUE(v.Wraps());
    int const rows = v.Rows().RowsOf(0);
    ASSERT_GT(rows, 3);
    EXPECT_EQ(v.LineTop(1), v.LineTop(0) + rows * v.LineHeight());
    Colour const text = CurrentGuiColours().textNormal;
    int const right = v.Left() + v.Width() - 16; // the vertical scroll bar's edge
    int const indentX = v.ColumnX(4);
    // Every word is drawn whole on one row, inside the view, a continuation row's first
    // word at the indent.
    int continuationStarts = 0;
    for (int word = 0; word < 40; ++word) {
        int const first = 4 + word * 6;
        DocView::CellPoint const a = v.TextPoint(first, 0);
        DocView::CellPoint const e = v.TextPoint(first + 4, 0);
        EXPECT_EQ(a.top, e.top) << "word " << word;
        EXPECT_LT(e.left + v.CharWidth(), right) << "word " << word;
        EXPECT_TRUE(view.InkAt(a, text)) << "word " << word;
        EXPECT_TRUE(view.InkAt(e, text)) << "word " << word;
        if (a.top > v.LineTop(0) && a.left == indentX)
            ++continuationStarts;
    }
    EXPECT_EQ(continuationStarts, rows - 1);
    EXPECT_TRUE(view.InkAt(v.TextPoint(0, 1), text)); // "next", below the rows
    // Unwrapped again: one row, the next line right below.
    Service<PrefsManager>::Get()->SetInt("WordWrap", 0);
    view.Frame();
    EXPECT_FALSE(v.Wraps());
    EXPECT_EQ(v.LineTop(1), v.LineTop(0) + v.LineHeight());
}

TEST(DocViewWrap, UpDownHomeEndAndPageMoveByRows)
{
    WrapWorld view;
    view.SetText("top\n" + Words(60) + "\nbottom");
    view.Frame();
    DocView &v = view.View();
    Document &doc = view.Doc();
    int const rows = v.Rows().RowsOf(1);
    ASSERT_GT(rows, 4);
    doc.SetCursor(2, 0, false);
    view.Command("CursorDown");
    EXPECT_EQ(doc.CursorY(), 1);
    EXPECT_EQ(doc.CursorX(), 2); // the first row, at the column it had
    view.Command("CursorDown");
    EXPECT_EQ(doc.CursorY(), 1);
    EXPECT_EQ(view.RowOf(doc.CursorX(), 1), 2); // the second row of the long line
    EXPECT_EQ(v.TextPoint(doc.CursorX(), 1).left, v.ColumnX(2));
    int const secondRowX = doc.CursorX();
    // End goes to the row's end, again to the line's end; Home back to the row's start.
    view.Command("CursorEnd");
    EXPECT_EQ(view.RowOf(doc.CursorX(), 1), 2);
    EXPECT_GT(doc.CursorX(), secondRowX);
    view.Command("CursorEnd");
    EXPECT_EQ(doc.CursorX(), doc.LineLength(1));
    view.Command("CursorUp");
    EXPECT_EQ(doc.CursorY(), 1);
    EXPECT_EQ(view.RowOf(doc.CursorX(), 1), rows - 1); // the line's row above its last
    view.Command("CursorHome");
    EXPECT_EQ(v.TextPoint(doc.CursorX(), 1).left, v.ColumnX(0));
    EXPECT_EQ(view.RowOf(doc.CursorX(), 1), rows - 1);
    // Down from the last row leaves the line; Up comes back to its last row, Shift selects.
    doc.SetCursor(doc.LineLength(1), 1, false);
    view.Command("CursorDown");
    EXPECT_EQ(doc.CursorY(), 2);
    view.Command("CursorUp", "select=true");
    EXPECT_EQ(doc.CursorY(), 1);
    EXPECT_EQ(view.RowOf(doc.CursorX(), 1), rows);
    EXPECT_TRUE(doc.IsSelecting());
    // A page down from the top goes a page of rows, not of lines.
    doc.SetCursor(0, 0, false);
    view.Command("PageDown");
    long long const page = static_cast<long long>(v.VisibleLines());
    EXPECT_EQ(view.RowOf(doc.CursorX(), doc.CursorY()), std::min<long long>(page, rows + 1));
}

TEST(DocViewWrap, AClickOnAContinuationRowAndASelectionOverRows)
{
    WrapWorld view;
    view.SetText(Words(50));
    view.Frame();
    view.Render();
    DocView &v = view.View();
    Document &doc = view.Doc();
    // The first character of the third row, where it is drawn.
    int const third = 30 * 6; // past the first rows: found through the place of byte 180
    DocView::CellPoint const cell = v.TextPoint(third, 0);
    ASSERT_GT(cell.top, v.LineTop(0) + v.LineHeight());
    view.World().Click(cell.left + v.CharWidth() * 3 / 10, cell.top + v.LineHeight() / 2);
    EXPECT_EQ(doc.CursorY(), 0);
    EXPECT_EQ(doc.CursorX(), third);
    // A click right of a row's end stays on that row (the second: the first has the
    // close gadget at its right).
    DocView::CellPoint const firstRow = v.TextPoint(0, 0);
    view.World().Click(v.Left() + v.Width() - 30, firstRow.top + v.LineHeight() * 3 / 2);
    ASSERT_EQ(&v, &view.View());
    EXPECT_EQ(view.RowOf(doc.CursorX(), 0), 1);
    // A selection from the first row into the third colours every row between.
    doc.SetCursor(2, 0, false);
    doc.SetCursor(third + 3, 0, true);
    view.Frame();
    view.Render();
    Colour const selection = view.World().Gui().Colours().selection;
    auto selected = [&](DocView::CellPoint at) {
        return view.PixelAt(at.left + 2 + v.CharWidth() / 2, at.top + 3) == selection;
    };
    EXPECT_FALSE(selected(v.TextPoint(0, 0)));
    EXPECT_TRUE(selected(v.TextPoint(2, 0)));
    EXPECT_TRUE(selected(DocView::CellPoint{v.ColumnX(0), firstRow.top + v.LineHeight()})); // the whole second row
    EXPECT_TRUE(selected(v.TextPoint(third + 2, 0)));
    EXPECT_FALSE(selected(v.TextPoint(third + 4, 0)));
}

TEST(DocViewWrap, ALineOfTenMegabytesWrapsAtFixedColumnsAndPagesThrough)
{
    WrapWorld view;
    std::string line;
    line.reserve(10'000'000);
    while (line.size() < 10'000'000)
        line += "0123456789abcdef ";
    view.SetText(line);
    view.Frame();
    DocView &v = view.View();
    Document &doc = view.Doc();
    int const width = (v.TextWidth() / v.CharWidth()) - 1;
    EXPECT_EQ(v.Rows().RowsOf(0), static_cast<int>((line.size() + width - 1) / width));
    for (int page = 0; page < 5; ++page)
        view.Command("PageDown");
    view.Settle();
    view.Render();
    long long const page = static_cast<long long>(v.VisibleLines());
    EXPECT_EQ(doc.CursorX(), static_cast<int>(5 * page * width));
    EXPECT_EQ(v.TextPoint(doc.CursorX(), 0).left, v.ColumnX(0));
    // The cursor's row is in view.
    int const top = v.TextPoint(doc.CursorX(), 0).top;
    EXPECT_GE(top, v.Top());
    EXPECT_LT(top, v.Top() + v.Height());
    view.Command("CursorDown");
    EXPECT_EQ(doc.CursorX(), static_cast<int>((5 * page + 1) * width));
    view.Command("insert_text", "x");
    view.Frame();
    EXPECT_EQ(doc.CursorX(), static_cast<int>((5 * page + 1) * width) + 1);
    // The end of the line: the view scrolls as far as its last row.
    view.Command("CursorBottom");
    view.Settle();
    EXPECT_EQ(doc.CursorX(), doc.LineLength(0));
    int const last = v.TextPoint(doc.CursorX(), 0).top;
    EXPECT_GE(last, v.Top());
    EXPECT_LT(last, v.Top() + v.Height());
    EXPECT_EQ(last, v.LineTop(0) + (v.Rows().RowsOf(0) - 1) * v.LineHeight());
}

TEST(DocViewWrap, AWrappedLineInsideAClosedFoldTakesNoRows)
{
    WrapWorld view;
    view.SetText("block {\n" + Words(60, "    ") + "\n}\nafter");
    view.Frame();
    DocView &v = view.View();
    int const wrapped = v.Rows().RowsOf(1);
    ASSERT_GT(wrapped, 2);
    EXPECT_EQ(v.Rows().RowCount(), 3 + wrapped);
    ASSERT_TRUE(v.FoldLine(0));
    view.Frame();
    EXPECT_EQ(v.Rows().RowCount(), 3);
    EXPECT_EQ(v.LineTop(2), v.LineTop(0) + v.LineHeight());
    // Down from the fold's line goes to "}"; Up from there comes back.
    view.Command("CursorDown");
    EXPECT_EQ(view.Doc().CursorY(), 2);
    view.Command("CursorUp");
    EXPECT_EQ(view.Doc().CursorY(), 0);
    view.Command("UnfoldAll");
    view.Frame();
    EXPECT_EQ(v.Rows().RowCount(), 3 + wrapped);
}

TEST(DocViewWrap, EditsChangeTheRowsOfTheirLinesAndMoveTheOnesBelow)
{
    WrapWorld view;
    view.SetText("short\n" + Words(40) + "\nend");
    view.Frame();
    DocView &v = view.View();
    Document &doc = view.Doc();
    int const rows = v.Rows().RowsOf(1);
    ASSERT_GT(rows, 2);
    // Lines above: the long line and the one below move down whole.
    doc.SetCursor(0, 0, false);
    view.Command("insert_text", "\n\n");
    view.Frame();
    EXPECT_EQ(v.Rows().RowsOf(3), rows);
    EXPECT_EQ(v.LineTop(4), v.LineTop(3) + rows * v.LineHeight());
    // Words taken out of the long line: fewer rows, the last line up with them.
    doc.SetCursor(0, 3, false);
    doc.SetCursor(6 * 30, 3, true);
    view.Command("DeleteSelection");
    view.Frame();
    int const fewer = v.Rows().RowsOf(3);
    EXPECT_LT(fewer, rows);
    EXPECT_EQ(v.LineTop(4), v.LineTop(3) + fewer * v.LineHeight());
    // A line break in the middle of it: two lines, their rows together no more than before.
    doc.SetCursor(30, 3, false);
    view.Command("insert_text", "\n");
    view.Frame();
    EXPECT_EQ(v.Rows().RowsOf(3), 1);
    EXPECT_EQ(v.LineTop(5), v.LineTop(4) + v.Rows().RowsOf(4) * v.LineHeight());
    EXPECT_EQ(v.Rows().RowCount(), 3 + 1 + v.Rows().RowsOf(4) + 1);
}

// The find bar's matches on a wrapped line's continuation rows are marked where the rows
// show them.
TEST(DocViewWrap, MatchesOnContinuationRowsAreMarked)
{
    WrapWorld view;
    view.SetText(Words(60) + "\nend");
    view.Doc().SetCursor(0, 1, false);
    SetMatchMarks({CompileSearchRegex("ddddd|zzzzz", SearchRegularExpression), false});
    view.Frame();
    view.Render();
    DocView &v = view.View();
    GuiColours const &colours = CurrentGuiColours();
    Colour const fill = colours.highlight.BlendTowards(colours.selection, 0.5f);
    auto marked = [&](int x) {
        DocView::CellPoint const cell = v.TextPoint(x, 0);
        return view.PixelAt(cell.left + 3 + v.CharWidth() / 2, cell.top + 2) == fill;
    };
    // "zzzzz" is word 25, "ddddd" words 3, 29 and 55: the later ones on continuation rows.
    for (int word : {3, 25, 29, 55}) {
        ASSERT_GT(v.TextPoint(word * 6, 0).top, word == 3 ? v.LineTop(0) - 1 : v.LineTop(0)) << word;
        EXPECT_TRUE(marked(word * 6 + 2)) << "word " << word;
    }
    EXPECT_FALSE(marked(26 * 6 + 2));
    SetMatchMarks({});
}

// The command turns wrapping on and off for every language, and for the document's
// language alone when its syntax file wraps it on its own.
TEST(DocViewWrap, TheCommandTogglesTheWrapOfTheDocumentsLanguage)
{
    WrapWorld view;
    PrefsManager &prefs = *Service<PrefsManager>::Get();
    prefs.SetInt("WordWrap", 0);
    view.Command("WordWrap");
    view.Frame();
    EXPECT_EQ(prefs.GetInt("WordWrap"), 1);
    EXPECT_TRUE(view.View().Wraps());
    view.Command("WordWrap");
    view.Frame();
    EXPECT_EQ(prefs.GetInt("WordWrap"), 0);
    EXPECT_FALSE(view.View().Wraps());

    HighlighterLanguage prose;
    prose.SetName("Prose");
    std::unique_ptr<PrefsItem> own = prefs.MakePerLanguageItem("WordWrap.Prose");
    ASSERT_NE(own, nullptr);
    own->FromText("1");
    prose.SetSetting("WordWrap.Prose", std::move(own));
    view.Doc().SetLanguage(&prose);
    view.Frame();
    EXPECT_TRUE(view.View().Wraps()); // the language's own value
    view.Command("WordWrap");
    view.Frame();
    EXPECT_FALSE(view.View().Wraps());
    EXPECT_EQ(prefs.GetInt("WordWrap", "Prose"), 0);
    view.Command("WordWrap");
    view.Frame();
    EXPECT_TRUE(view.View().Wraps());
    view.Doc().SetLanguage(nullptr);
    prefs.RemoveSetting("WordWrap.Prose");
}

// Folding in the view: a fold hides its lines and the rows below move up, the gutter's
// markers show where folds may close and which are closed, a click on one folds and
// unfolds, the cursor keys and pages skip closed folds, an edit, a go-to-line or a find
// inside a fold opens it, folds move with edits above them, and a file's folds come back
// when it is opened again.
#include "tests/docview/DocViewTestSupport.h"

#include "docview/FoldMemory.h"
#include "foundation/Service.h"
#include "gui/GuiColours.h"
#include "syntax/HighlighterLanguage.h"
#include "syntax/SyntaxFileReader.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/TempDir.h"

#include <fstream>
#include <string>

namespace {

constexpr char const *kCode = "int main()\n"      // 0
                              "{\n"                // 1
                              "    if (x) {\n"     // 2
                              "        a();\n"     // 3
                              "        b();\n"     // 4
                              "    }\n"            // 5
                              "    return 0;\n"    // 6
                              "}\n"                // 7
                              "int after;";        // 8

class FoldWorld : public ViewWorld {
public:
    void Command(char const *command, char const *argument = "") { View().HandleCommand("test", command, argument); }
    // Pixels of the fold markers' column on the line's row that differ from the gutter.
    int MarkerInk(int line)
    {
        DocView &v = View();
        int const left = v.Left() + v.GetGutterWidth() - DocView::kFoldMarkerWidth;
        Colour const fill = PixelAt(left, v.LineTop(line) + 1);
        int ink = 0;
        for (int y = v.LineTop(line) + 1; y <= v.LineTop(line) + v.LineHeight(); ++y)
            for (int x = left; x < left + DocView::kFoldMarkerWidth - 3; ++x)
                ink += PixelAt(x, y) != fill;
        return ink;
    }
    void ClickMarker(int line)
    {
        DocView &v = View();
        World().Click(v.Left() + v.GetGutterWidth() - DocView::kFoldMarkerWidth + 5, v.LineTop(line) + v.LineHeight() / 2);
    }
};

} // namespace

TEST(DocViewFold, AFoldHidesItsLinesAndTheMarkersShowIt)
{
    FoldWorld view;
    view.SetText(kCode);
    view.Frame();
    view.Render();
    DocView &v = view.View();
    // Markers where a fold may close: the block's bracket lines, not the others.
    int const open = view.MarkerInk(1);
    EXPECT_GT(open, 0);
    EXPECT_GT(view.MarkerInk(2), 0);
    EXPECT_EQ(view.MarkerInk(3), 0);
    EXPECT_EQ(view.MarkerInk(0), 0);

    ASSERT_TRUE(v.FoldLine(2));
    view.Frame();
    view.Render();
    EXPECT_EQ(v.Folds().All(), (std::vector<FoldRange>{{2, 4}}));
    EXPECT_EQ(v.LineTop(5), v.LineTop(2) + v.LineHeight()); // "    }" right below the fold's line
    EXPECT_GT(view.MarkerInk(2), open);                      // a plus: one stroke more
    EXPECT_EQ(v.Rows().RowCount(), 9 - 2);
    // The mark after the folded line's text.
    DocView::CellPoint const end = v.TextPoint(view.Doc().LineLength(2), 2);
    Colour const background = view.PixelAt(end.left + 6 * v.CharWidth(), end.top + 3);
    bool marked = false;
    for (int x = end.left + v.CharWidth(); x < end.left + 5 * v.CharWidth(); ++x)
        marked = marked || view.PixelAt(x, end.top + 2) != background;
    EXPECT_TRUE(marked);
    // Fold all closes the outer block too; unfold all opens everything.
    view.Command("FoldAll");
    EXPECT_EQ(v.Folds().All(), (std::vector<FoldRange>{{1, 6}, {2, 4}}));
    view.Frame();
    EXPECT_EQ(v.LineTop(7), v.LineTop(1) + v.LineHeight());
    view.Command("UnfoldAll");
    view.Frame();
    EXPECT_TRUE(v.Folds().Empty());
    EXPECT_EQ(v.LineTop(8), v.LineTop(0) + 8 * v.LineHeight());
}

TEST(DocViewFold, AClickOnAMarkerFoldsAndUnfoldsAndTheKeysFoldAtTheCursor)
{
    FoldWorld view;
    view.SetText(kCode);
    view.Doc().SetCursor(0, 8, false);
    view.Frame();
    view.Render();
    DocView &v = view.View();
    view.ClickMarker(2);
    EXPECT_EQ(v.Folds().All(), (std::vector<FoldRange>{{2, 4}}));
    EXPECT_FALSE(view.Doc().IsSelecting()); // not a line selection
    view.Frame();
    view.Render();
    view.ClickMarker(2);
    EXPECT_TRUE(v.Folds().Empty());
    // A click beside the markers still selects the line.
    view.Frame();
    view.World().Click(v.Left() + 3, v.LineTop(3) + v.LineHeight() / 2);
    EXPECT_TRUE(view.Doc().IsSelecting());
    EXPECT_TRUE(v.Folds().Empty());

    // At the cursor: the innermost block, then the one around it; unfold at the fold's line.
    view.Doc().SetCursor(4, 3, false);
    view.Command("Fold");
    EXPECT_EQ(v.Folds().All(), (std::vector<FoldRange>{{2, 4}}));
    EXPECT_EQ(view.Doc().CursorY(), 2); // out of the hidden lines
    view.Command("Fold");
    EXPECT_EQ(v.Folds().All(), (std::vector<FoldRange>{{1, 6}, {2, 4}}));
    EXPECT_EQ(view.Doc().CursorY(), 1);
    view.Command("Unfold");
    EXPECT_EQ(v.Folds().All(), (std::vector<FoldRange>{{2, 4}}));
}

TEST(DocViewFold, TheCursorKeysAndPagesSkipFoldsAndWhatReachesInsideOpensThem)
{
    FoldWorld view;
    view.SetText(kCode);
    Document &doc = view.Doc();
    DocView &v = view.View();
    ASSERT_TRUE(v.FoldLine(2));
    doc.SetCursor(6, 2, false);
    view.Command("CursorDown");
    EXPECT_EQ(doc.CursorY(), 5);
    EXPECT_EQ(doc.CursorX(), 5); // the end of "    }", nearest the column
    view.Command("CursorUp");
    EXPECT_EQ(doc.CursorY(), 2);
    view.Command("CursorDown", "select=true");
    EXPECT_EQ(doc.CursorY(), 5);
    EXPECT_TRUE(doc.IsSelecting());
    doc.SetCursor(0, 0, false);
    view.Command("PageDown");
    EXPECT_EQ(doc.CursorY(), 8);
    view.Frame();
    EXPECT_FALSE(v.Folds().Empty());

    // Go to line 4 (the fourth line, inside the fold): the fold opens.
    view.Command("GotoLine", "4");
    view.Frame();
    EXPECT_EQ(doc.CursorY(), 3);
    EXPECT_TRUE(v.Folds().Empty());

    // An edit inside a fold, the cursor elsewhere (a replacement): the fold opens.
    ASSERT_TRUE(v.FoldLine(2));
    doc.SetCursor(0, 8, false);
    view.Frame();
    doc.InsertNoUndo(0, 4, 'z');
    view.Frame();
    EXPECT_TRUE(v.Folds().Empty());
}

TEST(DocViewFold, FoldsMoveWithLinesAddedAndRemovedAbove)
{
    FoldWorld view;
    view.SetText(kCode);
    Document &doc = view.Doc();
    DocView &v = view.View();
    view.Frame();
    ASSERT_TRUE(v.FoldLine(2));
    doc.SetCursor(0, 0, false);
    view.Command("insert_text", "\n\n");
    view.Frame();
    EXPECT_EQ(v.Folds().All(), (std::vector<FoldRange>{{4, 6}}));
    EXPECT_EQ(v.LineTop(7), v.LineTop(4) + v.LineHeight());
    view.Command("insert_text", "\b"); // Backspace
    view.Frame();
    EXPECT_EQ(v.Folds().All(), (std::vector<FoldRange>{{3, 5}}));
    view.Command("Undo");
    view.Command("Undo");
    view.Frame();
    EXPECT_EQ(v.Folds().All(), (std::vector<FoldRange>{{2, 4}}));
    EXPECT_EQ(doc.GetLine(2), "    if (x) {");
}

TEST(DocViewFold, AFilesFoldsComeBackWhenItIsOpenedAgain)
{
    TempDir dir;
    FoldMemory memory(dir.File("folds.txt"));
    ScopedService<FoldMemory> installed(memory);
    std::string const path = dir.File("main.c");
    std::ofstream(path) << kCode << "\n";
    {
        FoldWorld view;
        ASSERT_TRUE(view.Open(path));
        view.Frame();
        ASSERT_TRUE(view.View().FoldLine(1));
    }
    FoldMemory nextRun(dir.File("folds.txt"));
    ScopedService<FoldMemory> again(nextRun);
    FoldWorld view;
    ASSERT_TRUE(view.Open(path));
    view.Frame();
    EXPECT_EQ(view.View().Folds().All(), (std::vector<FoldRange>{{1, 6}}));
}

TEST(DocViewFold, TheDocumentsLanguageSaysWhichBracketsFold)
{
    auto const python = ReadSyntaxFile(std::string(BuildDataDirectory()) + "/syntax/python.syntax", nullptr);
    ASSERT_TRUE(python);
    for (bool const asPython : {true, false}) {
        FoldWorld view;
        view.SetText("def f(a,\n      b):\n    return a\nz");
        view.View().GetDocument().SetLanguage(asPython ? python.get() : nullptr);
        view.Frame();
        ASSERT_TRUE(view.View().FoldLine(0));
        // Python: the whole function by its indentation; plain text: up to the bracket's partner.
        EXPECT_EQ(view.View().Folds().All(), (std::vector<FoldRange>{{0, asPython ? 2 : 1}})) << asPython;
        view.View().GetDocument().SetLanguage(nullptr);
    }
}

// The mouse over a document view on a real document: clicks, drags, Shift+clicks, double
// clicks and the gutter, in stream and column mode, with virtual space and wide
// characters, fed through the input manager as a user's hand would.
#include "tests/docview/DocViewTestSupport.h"

#include "document/DocumentCommands.h"
#include "platform/Clipboard.h"
#include "tests/support/TempDir.h"

#include <initializer_list>

namespace {

constexpr char const *kText = "int main(void)\n"
                              "{\n"
                              "\treturn a\xE4\xB8\xAD" "b;\n" // a tab, then a wide character
                              "}";

struct ClickCase {
    char const *what;
    int column;
    double fraction; // where in the cell
    int line;
    int wantX;
    int wantY;
};

TEST(DocViewMouse, AClickPutsTheCursorBeforeOrAfterTheCharacterUnderIt)
{
    ViewWorld view;
    view.SetText(kText);
    ASSERT_GT(view.View().VisibleLines(), 8.0) << view.View().Height();
    ClickCase const cases[] = {
        {"left part of a cell: before it", 4, 0.3, 0, 4, 0},
        {"three fifths or more: after it", 4, 0.7, 0, 5, 0},
        {"past the end of the line", 40, 0.5, 1, 1, 1},
        {"inside a tab: before it", 2, 0.3, 2, 0, 2},
        {"after the tab", 4, 0.3, 2, 1, 2},
        {"the first cell of a wide character", 12, 0.3, 2, 9, 2},
        {"its second cell, left part: still before it", 13, 0.3, 2, 9, 2},
        {"its second cell, right part: after it", 13, 0.7, 2, 12, 2},
        {"below the last line", 3, 0.3, 7, 1, 3},
    };
    for (ClickCase const &c : cases) {
        SCOPED_TRACE(c.what);
        view.World().Click(view.CellX(c.column, c.fraction), view.CellY(c.line));
        EXPECT_EQ(view.Doc().CursorX(), c.wantX);
        EXPECT_EQ(view.Doc().CursorY(), c.wantY);
        EXPECT_FALSE(view.Doc().IsSelecting());
    }
}

TEST(DocViewMouse, PointsOutsideTheTextNeverPutTheCursorOutsideTheDocument)
{
    ViewWorld view;
    view.SetText("abc\nde");
    DocView &v = view.View();
    struct Point {
        int x, y;
    } const points[] = {
        {v.Left() - 50, v.Top() - 400},              // far above and to the left
        {v.Left() + 200, v.Top() + v.Height() + 300}, // far below
        {v.Left() + v.GetGutterWidth() + 1, view.CellY(1)}, // between the gutter and the first cell
        {-100000, 100000},
    };
    for (bool columnMode : {false, true}) {
        // Column mode allows virtual space to the right, but never a negative column or a
        // line outside the document.
        view.Doc().m_columnMode = columnMode;
        for (Point const &p : points) {
            DocView::MousePlace const place = v.MouseToText(p.x, p.y);
            EXPECT_GE(place.y, 0);
            EXPECT_LT(place.y, view.Doc().LineCount());
            EXPECT_GE(place.x, 0);
            if (!columnMode) {
                EXPECT_LE(place.x, view.Doc().LineLength(place.y));
            }
        }
    }
    view.Doc().m_columnMode = false;
    // A drag from the text to far outside it ends inside the document too.
    view.World().Drag(view.CellX(1), view.CellY(0), v.Left() - 300, v.Top() + v.Height() + 500);
    EXPECT_GE(view.Doc().CursorX(), 0);
    EXPECT_LE(view.Doc().CursorX(), view.Doc().LineLength(view.Doc().CursorY()));
}

TEST(DocViewMouse, DragShiftClickDoubleClickAndGutterSelect)
{
    ViewWorld view;
    view.SetText(kText);
    Document &doc = view.Doc();
    int x0, y0, x1, y1;

    // A drag that ends inside a tab stops before it.
    view.World().Drag(view.CellX(4), view.CellY(0), view.CellX(2), view.CellY(2));
    ASSERT_TRUE(doc.GetSelection(x0, y0, x1, y1));
    EXPECT_EQ(GetSelectedText(doc), "main(void)\n{\n");
    view.World().Drag(view.CellX(4), view.CellY(0), view.CellX(4), view.CellY(2));
    EXPECT_EQ(GetSelectedText(doc), "main(void)\n{\n\t");

    // Shift+click extends from the anchor.
    view.World().Input().OnKeyDown(InputManager::kKeyShift);
    view.World().Click(view.CellX(1), view.CellY(3));
    view.World().Input().OnKeyUp(InputManager::kKeyShift);
    view.Frame();
    EXPECT_EQ(GetSelectedText(doc), "main(void)\n{\n\treturn a\xE4\xB8\xAD" "b;\n}");

    // A double click selects the word; on a bracket nothing.
    view.DoubleClick(view.CellX(5), view.CellY(0));
    EXPECT_EQ(GetSelectedText(doc), "main");
    view.DoubleClick(view.CellX(8), view.CellY(0));
    EXPECT_FALSE(doc.GetSelection(x0, y0, x1, y1));

    // The gutter selects the whole line with its line break.
    view.Now() += 1.0;
    view.World().Click(view.View().Left() + 3, view.CellY(1));
    EXPECT_EQ(GetSelectedText(doc), "{\n");
}

// Alt+drag, Ctrl+Alt+drag and a middle-button drag make the same rectangle, into virtual
// space past the short lines; the next plain click leaves column mode.
TEST(DocViewMouse, ColumnDragsMakeARectangleAndAPlainClickEndsColumnMode)
{
    struct Gesture {
        char const *what;
        std::initializer_list<int> keys;
        MouseButton button;
    } const gestures[] = {
        {"Alt", {InputManager::kKeyAlt}, MouseButton::Left},
        {"Ctrl+Alt", {InputManager::kKeyCtrl, InputManager::kKeyAlt}, MouseButton::Left},
        {"middle button", {}, MouseButton::Middle},
    };
    for (Gesture const &gesture : gestures) {
        SCOPED_TRACE(gesture.what);
        ViewWorld view;
        view.SetText("abcdefgh\nab\nabcdefgh");
        Document &doc = view.Doc();
        InputManager &input = view.World().Input();
        for (int key : gesture.keys)
            input.OnKeyDown(key);
        view.World().MoveMouse(view.CellX(1), view.CellY(0));
        input.OnButton(gesture.button, true);
        view.Frame();
        view.World().MoveMouse(view.CellX(3), view.CellY(1));
        view.World().MoveMouse(view.CellX(5), view.CellY(2));
        input.OnButton(gesture.button, false);
        view.Frame();
        for (int key : gesture.keys)
            input.OnKeyUp(key);
        view.Frame();

        EXPECT_TRUE(doc.m_columnMode);
        int x0, y0, x1, y1;
        ASSERT_TRUE(doc.GetSelection(x0, y0, x1, y1));
        EXPECT_EQ(x0, 1);
        EXPECT_EQ(y0, 0);
        EXPECT_EQ(x1, 5);
        EXPECT_EQ(y1, 2);
        EXPECT_EQ(GetSelectedText(doc), "bcde\nb   \nbcde"); // short lines padded

        view.Now() += 1.0;
        view.World().Click(view.CellX(4, 0.3), view.CellY(1));
        EXPECT_FALSE(doc.m_columnMode);
        EXPECT_FALSE(doc.IsSelecting());
        EXPECT_EQ(doc.CursorX(), 2); // clamped to the line again
    }
}

TEST(DocViewMouse, ColumnModeClicksReachVirtualSpace)
{
    ViewWorld view;
    view.SetText("ab\nabcdef");
    view.Doc().m_columnMode = true;
    view.World().Click(view.CellX(5), view.CellY(0));
    EXPECT_EQ(view.Doc().CursorX(), 5);
    EXPECT_EQ(view.Doc().CursorY(), 0);
}

// A press in the gutter selects its line however long the button is held, and a drag from
// there selects whole lines, downwards or upwards.
TEST(DocViewMouse, AGutterClickSelectsItsLineAndAGutterDragWholeLines)
{
    ViewWorld view;
    view.SetText(kText);
    Document &doc = view.Doc();
    InputManager &input = view.World().Input();
    int const gutterX = view.View().Left() + 3;
    struct {
        char const *what;
        int line;
        int heldFrames; // 0: pressed and released between two frames
        char const *selected;
    } const clicks[] = {
        {"tapped", 1, 0, "{\n"},
        {"held for three frames", 1, 3, "{\n"},
        {"the last line, which has no line break", 3, 2, "}"},
    };
    for (auto const &c : clicks) {
        SCOPED_TRACE(c.what);
        view.World().MoveMouse(gutterX, view.CellY(c.line));
        view.Now() += 1.0;
        view.World().Wait(1.0);
        input.OnButton(MouseButton::Left, true);
        for (int i = 0; i < c.heldFrames; ++i)
            view.Frame();
        input.OnButton(MouseButton::Left, false);
        view.Frame();
        view.Frame();
        EXPECT_EQ(GetSelectedText(doc), c.selected);
    }

    view.World().Wait(1.0);
    view.World().Drag(gutterX, view.CellY(0), gutterX + 40, view.CellY(2));
    EXPECT_EQ(GetSelectedText(doc), "int main(void)\n{\n\treturn a\xE4\xB8\xAD" "b;\n") << "down, into the text";
    view.World().Wait(1.0);
    view.World().Drag(gutterX, view.CellY(2), gutterX, view.CellY(1));
    EXPECT_EQ(GetSelectedText(doc), "{\n\treturn a\xE4\xB8\xAD" "b;\n") << "upwards";
    EXPECT_EQ(doc.CursorY(), 1);
    EXPECT_EQ(doc.CursorX(), 0);
}

TEST(DocViewMouse, ATripleClickSelectsTheLineAndItsDragWholeLines)
{
    ViewWorld view;
    view.SetText(kText);
    Document &doc = view.Doc();
    InputManager &input = view.World().Input();
    view.DoubleClick(view.CellX(5), view.CellY(0));
    ASSERT_EQ(GetSelectedText(doc), "main");
    input.OnButton(MouseButton::Left, true);
    view.Frame();
    EXPECT_EQ(GetSelectedText(doc), "int main(void)\n");
    view.World().MoveMouse(view.CellX(2), view.CellY(1));
    EXPECT_EQ(GetSelectedText(doc), "int main(void)\n{\n");
    input.OnButton(MouseButton::Left, false);
    view.Frame();
    EXPECT_EQ(GetSelectedText(doc), "int main(void)\n{\n") << "the release keeps it";

    // Three clicks further apart than the double-click time are three single clicks.
    for (int i = 0; i < 3; ++i) {
        view.World().Wait(1.0);
        view.World().Click(view.CellX(5), view.CellY(2));
    }
    EXPECT_FALSE(doc.IsSelecting());
}

// The middle button: a click pastes the PRIMARY selection where it was pressed; a selection
// made with the mouse or the keys goes out as PRIMARY once the button is up.
TEST(DocViewMouse, AMiddleClickPastesPrimaryAndASelectionIsOfferedAsPrimary)
{
    ViewWorld view;
    view.SetText("int main(void)\n{\n}");
    Document &doc = view.Doc();
    InputManager &input = view.World().Input();
    ASSERT_TRUE(SetPrimarySelectionText("x\xC3\xA9"));
    view.World().MoveMouse(view.CellX(4), view.CellY(0));
    input.OnButton(MouseButton::Middle, true);
    input.OnButton(MouseButton::Middle, false);
    view.Frame();
    view.Frame();
    EXPECT_EQ(view.Text(), "int x\xC3\xA9main(void)\n{\n}") << "at the click, as UTF-8";
    EXPECT_FALSE(doc.m_columnMode) << "a middle click is no column selection";
    EXPECT_FALSE(doc.IsSelecting());

    std::string primary;
    view.World().Drag(view.CellX(6), view.CellY(0), view.CellX(10), view.CellY(0));
    ASSERT_TRUE(GetPrimarySelectionText(primary));
    EXPECT_EQ(primary, "main");

    // Not offered while the drag goes on: only its end.
    SetPrimarySelectionText("other program");
    view.World().MoveMouse(view.CellX(0), view.CellY(1));
    view.World().Wait(1.0);
    view.World().PressLeft();
    view.World().MoveMouse(view.CellX(1), view.CellY(2));
    ASSERT_TRUE(GetPrimarySelectionText(primary));
    EXPECT_EQ(primary, "other program");
    view.World().ReleaseLeft();
    ASSERT_TRUE(GetPrimarySelectionText(primary));
    EXPECT_EQ(primary, "{\n}");

    // An empty PRIMARY pastes nothing.
    SetPrimarySelectionText("");
    view.World().Wait(1.0);
    view.World().Click(view.CellX(2), view.CellY(0), MouseButton::Middle);
    EXPECT_EQ(view.Text(), "int x\xC3\xA9main(void)\n{\n}");
}

// A selection of megabytes grown key by key goes out once, when it has rested, instead of
// being copied out at every key; a small one goes at once.
TEST(DocViewMouse, ALargeSelectionIsOfferedAsPrimaryOnceItRests)
{
    TempDir dir;
    std::string const line(3u << 20, 'a');
    ViewWorld view;
    ASSERT_TRUE(view.Open(dir.Write("long.txt", "ab\n" + line + "\nend")));
    Document &doc = view.Doc();
    view.Frame();
    SetPrimarySelectionText("other program");
    doc.SetCursor(0, 0, false);
    doc.SetCursor(2, 0, true);
    view.Frame();
    std::string primary;
    ASSERT_TRUE(GetPrimarySelectionText(primary));
    EXPECT_EQ(primary, "ab") << "a small selection at once";

    SetPrimarySelectionText("other program");
    for (int x : {2 << 20, (2 << 20) + 6, 3 << 20}) { // three keys, a frame apart
        doc.SetCursor(x, 1, true);
        view.Frame();
        ASSERT_TRUE(GetPrimarySelectionText(primary));
        EXPECT_EQ(primary, "other program") << "still growing at " << x;
    }
    for (int frame = 0; frame < 40; ++frame) // two thirds of a second
        view.Frame();
    ASSERT_TRUE(GetPrimarySelectionText(primary));
    EXPECT_EQ(primary, "ab\n" + line);
}

} // namespace

// Ctrl+click adds a cursor and Ctrl+drag a selection; typing then writes at each, and a
// plain click goes back to one cursor.
TEST(DocViewMouse, CtrlClickAddsCursorsAndCtrlDragASelection)
{
    ViewWorld view;
    view.SetText("abcdef\nabcdef\nabcdef");
    Document &doc = view.Doc();
    InputManager &input = view.World().Input();
    view.World().Click(view.CellX(1), view.CellY(0));
    input.OnKeyDown(InputManager::kKeyCtrl);
    view.Now() += 1.0;
    view.World().Click(view.CellX(2), view.CellY(1));
    view.Now() += 1.0;
    view.World().Drag(view.CellX(1), view.CellY(2), view.CellX(4), view.CellY(2));
    input.OnKeyUp(InputManager::kKeyCtrl);
    view.Frame();
    ASSERT_EQ(doc.GetSelections().Count(), 3u);
    EXPECT_EQ(doc.GetSelections()[1], Selection::Cursor(1, 2));
    EXPECT_EQ(doc.GetSelections()[2], (Selection{{2, 1}, {2, 4}, false}));

    InsertChar(doc, 'X');
    EXPECT_EQ(std::string(doc.GetLine(0)) + "/" + std::string(doc.GetLine(1)) + "/" + std::string(doc.GetLine(2)),
              "aXbcdef/abXcdef/aXef");
    view.Now() += 1.0;
    view.World().Click(view.CellX(0), view.CellY(0));
    EXPECT_EQ(doc.GetSelections().Count(), 1u);
}

// An Alt+drag rectangle edits as a selection on each of its lines: a typed character takes
// each line's part (a short line's too), and one undo brings the text back.
TEST(DocViewMouse, TypingOverAnAltDragRectangleWritesOnEveryLineAndUndoesAtOnce)
{
    ViewWorld view;
    view.SetText("abcdefgh\nab\nabcdefgh");
    Document &doc = view.Doc();
    InputManager &input = view.World().Input();
    input.OnKeyDown(InputManager::kKeyAlt);
    view.World().Drag(view.CellX(1), view.CellY(0), view.CellX(3), view.CellY(2));
    input.OnKeyUp(InputManager::kKeyAlt);
    view.Frame();
    ASSERT_TRUE(doc.m_columnMode);

    InsertChar(doc, 'X');
    auto text = [&doc] {
        return std::string(doc.GetLine(0)) + "/" + std::string(doc.GetLine(1)) + "/" + std::string(doc.GetLine(2));
    };
    EXPECT_EQ(text(), "aXdefgh/aX/aXdefgh");
    EXPECT_TRUE(doc.IsColumnCursor()); // still on every line, after the X
    InsertChar(doc, 'Y'); // the same run of typing
    EXPECT_EQ(text(), "aXYdefgh/aXY/aXYdefgh");
    HandleDocumentCommand(doc, "Undo", nullptr);
    EXPECT_EQ(text(), "abcdefgh/ab/abcdefgh");
}

// The results view beyond opening hits: the cursor and selection the keys and the mouse
// move, copying, sideways scrolling for long lines, the glide, and the context menu.
#include "search/ResultsView.h"
#include "search/ResultsViewSelection.h"
#include "search/SearchWidgets.h"

#include "bindings/KeyboardShortcuts.h"
#include "commands/CommandSender.h"
#include "commands/StatusMessages.h"
#include "foundation/TextRenderer.h"
#include "gui/MenuBar.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/gui/TestDocView.h"
#include "tests/support/BuildPaths.h"

#include <gtest/gtest.h>

namespace {

// Tests the results view from its bare selection rules up to the whole widget in a window. The
// first test moves a ResultsViewSelection over a list with no window at all; the others use
// ResultsWorld, which fills the real view and turns a place in the text into a window point for
// the mouse. Commands go to the view by name through Send, and what they copy lands in the test
// platform's clipboard, where the next copy replaces it, so each check follows its own copy.
// Scrolling only moves on as frames are run.
void Send(char const *command, char const *argument = nullptr)
{
    SendCommand("test", "SearchResultsView", command, argument);
}

// Line 0 is the list's own empty first line; the texts follow.
ResultList Lines(std::vector<std::string> const &texts)
{
    ResultList results;
    for (std::string const &text : texts)
        results.Add(text);
    return results;
}

TEST(ResultsViewSelection, KeysMoveAndExtendAsInADocument)
{
    // "é" is two bytes: the cursor never stops inside it.
    ResultList const results = Lines({"heading", " 3: int v\xc3\xa9l = x;", "", " 12: end"});
    struct Case {
        ResultPlace from;
        char const *movement;
        bool extend;
        ResultPlace to;
        char const *selected;
    } const cases[] = {
        {{2, 9}, "Right", false, {2, 11}, ""},
        {{2, 11}, "Left", true, {2, 9}, "\xc3\xa9"},
        {{2, 0}, "Left", false, {1, 7}, ""},
        {{1, 7}, "Right", true, {2, 0}, "\n"},
        {{2, 11}, "Up", false, {1, 7}, ""},
        {{1, 3}, "Down", true, {2, 3}, "ding\n 3:"},
        {{2, 8}, "WordLeft", false, {2, 4}, ""},
        {{2, 4}, "WordRight", true, {2, 8}, "int "},
        {{2, 3}, "WordLeft", false, {2, 1}, ""},
        {{2, 17}, "WordRight", false, {3, 0}, ""},
        {{2, 4}, "Home", true, {2, 0}, " 3: "},
        {{2, 4}, "End", false, {2, 17}, ""},
        {{3, 0}, "Top", true, {0, 0}, "\nheading\n 3: int v\xc3\xa9l = x;\n"},
        {{2, 2}, "Bottom", false, {4, 8}, ""},
        {{0, 0}, "PageDown", false, {2, 0}, ""},
        {{4, 5}, "PageUp", true, {2, 5}, "nt v\xc3\xa9l = x;\n\n 12: "},
    };
    for (Case const &c : cases) {
        ResultsViewSelection selection;
        selection.MoveTo(results, c.from, false);
        ASSERT_TRUE(selection.Move(results, c.movement, 2, c.extend)) << c.movement;
        EXPECT_EQ(selection.Cursor(), c.to) << c.movement << " from " << c.from.line << "," << c.from.offset;
        EXPECT_EQ(selection.SelectedText(results), c.selected) << c.movement;
        EXPECT_EQ(selection.HasSelection(), *c.selected != 0) << c.movement;
    }
    ResultsViewSelection selection;
    // An unknown movement is refused with false, not taken for some default.
    EXPECT_FALSE(selection.Move(results, "Sideways", 2, false));
    selection.MoveTo(results, {2, 10}, false);
    EXPECT_EQ(selection.Cursor(), (ResultPlace{2, 9})) << "inside a character: at its start";
    selection.MoveTo(results, {9, 99}, true);
    EXPECT_EQ(selection.Cursor(), (ResultPlace{4, 8})) << "past the end: the last place";
}

// The view shown in a window, with lines of its own.
struct ResultsWorld {
    GuiWorld world;
    ResultsView *view = nullptr;

    // Text i becomes list line i + 1, after the list's own empty line, and is a hit on line i + 1
    // of a file that does not exist, so opening it ends in a message.
    explicit ResultsWorld(std::vector<std::string> const &texts)
    {
        InstallSearchWidgets(world.Gui());
        view = world.Find<ResultsView>("SearchResultsView");
        world.Gui().Show("SearchResultsView");
        std::string const file = "/nowhere/a.c";
        for (size_t i = 0; i < texts.size(); ++i)
            view->Results().Add(texts[i], &file, static_cast<int64_t>(i + 1));
        // One frame is run before a test asks the view for its position or size.
        world.Frame();
    }
    // The window point just right of the place's left edge, in the middle of its line.
    std::pair<int, int> PointOf(ResultPlace place)
    {
        std::string const &text = view->Results().Line(place.line).text;
        // Text begins 3 pixels inside the view. The width of the bytes before the place leads to
        // its left edge, the sideways scroll is taken off, and the extra pixel puts the point
        // inside the character instead of on the border between two.
        int const x = view->Left() + 3 - static_cast<int>(view->Scroll().m_scrollX) +
                      TextWidth(GetMainFont(), text.c_str(), static_cast<int>(place.offset)) + 1;
        int const y = view->Top() + place.line * GuiLineHeight() + GuiLineHeight() / 2 -
                      static_cast<int>(view->Scroll().m_scrollY);
        return {x, y};
    }
    // Enough frames for a glide to end; the glide test checks that 200 reach the target exactly.
    void Settle()
    {
        for (int i = 0; i < 200; ++i)
            world.Frame();
    }
};

TEST(SearchResultsWidget, MouseSelectsAndCopyTakesTheSelectionElseTheCursorLine)
{
    ResultsWorld w({"alpha needle beta", "gamma needle"});
    // {1, 6} is just before "needle" and {2, 5} just after "gamma", so the drag spans a line end
    // and the newline must be part of the text.
    auto [fromX, fromY] = w.PointOf({1, 6});
    auto [toX, toY] = w.PointOf({2, 5});
    w.world.Drag(fromX, fromY, toX, toY);
    EXPECT_EQ(w.world.Gui().GetFocus(), w.view);
    EXPECT_EQ(w.view->Selection().SelectedText(w.view->Results()), "needle beta\ngamma");
    std::string primary;
    ASSERT_TRUE(w.world.Platform().GetPrimarySelectionText(primary));
    EXPECT_EQ(primary, "needle beta\ngamma") << "the dragged selection goes out as PRIMARY";
    Send("Copy");
    EXPECT_EQ(w.world.Platform().m_clipboard, "needle beta\ngamma");

    // A Shift-click extends from the anchor; a plain click drops the selection.
    auto [shiftX, shiftY] = w.PointOf({2, 12});
    // The anchor is still at {1, 6} from the drag, and offset 12 is the end of "gamma needle".
    w.world.Input().OnKeyDown(16);
    w.world.Click(shiftX, shiftY);
    w.world.Input().OnKeyUp(16);
    EXPECT_EQ(w.view->Selection().SelectedText(w.view->Results()), "needle beta\ngamma needle");
    w.world.Click(fromX, fromY);
    EXPECT_FALSE(w.view->Selection().HasSelection());
    Send("Copy");
    EXPECT_EQ(w.world.Platform().m_clipboard, "alpha needle beta") << "no selection: the cursor's line";

    // The plain click left the cursor at {1, 6}, so one word to the right takes "needle" and the
    // blank after it.
    Send("CursorWordRight", "select=true");
    Send("Copy");
    EXPECT_EQ(w.world.Platform().m_clipboard, "needle ");
    Send("SelectAll");
    Send("Copy");
    EXPECT_EQ(w.world.Platform().m_clipboard, "\nalpha needle beta\ngamma needle");
}

TEST(SearchResultsWidget, LongLinesScrollSidewaysAndTheGlideNeverPassesItsTarget)
{
    std::string const longLine = " 1: " + std::string(600, 'x') + " needle";
    ResultsWorld w({"short", longLine});
    EXPECT_LT(w.view->TextAreaHeight(), w.view->Height()) << "a sideways scroll bar under the text";
    EXPECT_EQ(w.view->Scroll().m_targetX, 0.0);

    // The end of the long line is brought into view, gliding there.
    w.view->SetCursorLine(2);
    Send("CursorEnd");
    // The command sets the target at once; m_scrollX follows it only as frames run, which the loop
    // below watches.
    double const target = w.view->Scroll().m_targetX;
    EXPECT_GT(target, w.view->TextAreaWidth() * 2.0);
    double last = w.view->Scroll().m_scrollX;
    int moving = 0;
    for (int i = 0; i < 200; ++i) {
        w.world.Frame();
        double const now = w.view->Scroll().m_scrollX;
        EXPECT_GE(now, last);
        EXPECT_LE(now, target);
        // Counts the frames that moved but had not yet arrived. A jump straight to the target
        // would leave this at 0.
        moving += now != last && now != target;
        last = now;
    }
    EXPECT_EQ(last, target);
    EXPECT_GT(moving, 2) << "it glides over frames, not in one jump";
    auto [x, y] = w.PointOf({2, longLine.size() - 6});
    EXPECT_LT(x, w.view->Left() + w.view->TextAreaWidth()) << "the needle is in view";
    // PlaceAt has to undo PointOf with the view scrolled; the last 6 bytes of the line are
    // "needle".
    EXPECT_EQ(w.view->PlaceAt(x, y), (ResultPlace{2, longLine.size() - 6}));

    // The scroll bar's own steps, and no further than the text goes.
    Send("HScroll", "-100000");
    w.Settle();
    EXPECT_EQ(w.view->Scroll().m_scrollX, 0.0);
    // Far more than the line is wide, so the target must be held at the end of the text.
    Send("HScroll", "100000");
    w.Settle();
    EXPECT_EQ(w.view->Scroll().m_scrollX, w.view->Scroll().m_targetX);
    EXPECT_LT(w.view->Scroll().m_targetX, 100000.0);
    EXPECT_LE(w.PointOf({2, longLine.size()}).first, w.view->Left() + w.view->TextAreaWidth())
        << "the line's end is in view, with no more than a margin after it";

    // Fresh results start at the left again, without the bar.
    Send("DeleteAll");
    // The frame lets the view lay itself out again for the emptied list before its height is read.
    w.world.Frame();
    EXPECT_EQ(w.view->Scroll().m_targetX, 0.0);
    EXPECT_EQ(w.view->TextAreaHeight(), w.view->Height());
}

// The shipped keys while the view has the focus: every binding of the view is answered,
// and the cursor keys with Shift select what Ctrl+C copies.
TEST(SearchResultsWidget, ShippedKeysMoveSelectAndCopy)
{
    KeyboardShortcuts shortcuts;
    std::string reason;
    ASSERT_TRUE(shortcuts.LoadFile(std::string(PLINKET_DATA_DIR) + "/config_keys.txt", reason)) << reason;
    ScopedService<KeyboardShortcuts> installed(shortcuts);
    ResultsWorld w({"alpha needle beta", "gamma needle"});
    int bindings = 0;
    // Each record is sent as a command with its own argument, or null where it has none, to show
    // that the view knows every command the key file gives it.
    for (ShortcutRecord const &record : shortcuts.Records()) {
        if (record.object != "SearchResultsView")
            continue;
        ++bindings;
        CommandValue result = SendCommand("test", record.object.c_str(), record.command.c_str(),
                                   record.argument ? record.argument->c_str() : nullptr);
        EXPECT_TRUE((result).IsHandled()) << record.command;
    }
    // Without this the loop would pass even if the file held no binding for the view.
    EXPECT_GT(bindings, 20);

    // The loop has just run all those commands, so cursor and selection could be anywhere; the key
    // presses start from a known line.
    w.view->SetCursorLine(0);
    w.world.Gui().SetFocus(w.view);
    constexpr int kShift = InputManager::kKeyShift, kCtrl = InputManager::kKeyCtrl;
    constexpr int kDown = 40, kEnd = 35, kRight = 39;
    PressKey(w.world, {}, kDown);
    PressKey(w.world, {}, kRight);
    PressKey(w.world, {kShift}, kEnd);
    PressKey(w.world, {kCtrl}, 'C');
    EXPECT_EQ(w.world.Platform().m_clipboard, "lpha needle beta");
    // The cursor stands at offset 17, beyond the 12 bytes of the next line, so it stops at that
    // line's end and the whole line joins the selection.
    PressKey(w.world, {kShift}, kDown);
    PressKey(w.world, {kCtrl}, 'C');
    EXPECT_EQ(w.world.Platform().m_clipboard, "lpha needle beta\ngamma needle");

    // Enter opens the cursor's hit (whose file is nowhere here).
    ClearStatusMessage();
    // The status was cleared just before, so the message can only come from this Enter.
    TypeText(w.world, "\r");
    EXPECT_EQ(GetStatusMessage().text, "Couldn't open file to show search result: /nowhere/a.c");
}

TEST(SearchResultsWidget, ContextMenuCopiesOpensAndClears)
{
    ResultsWorld w({"alpha needle"});
    MenuBar *bar = FindMenuBar();
    ASSERT_TRUE(bar);
    auto [x, y] = w.PointOf({1, 0});
    w.world.Click(x, y, MouseButton::Right);
    // Compared by address: the menu that is open must be the view's own.
    ASSERT_EQ(bar->GetContextMenu(), &w.view->ContextMenu());
    std::vector<std::string> labels;
    for (MenuItem const &item : w.view->ContextMenu().Items())
        labels.push_back(item.label);
    for (char const *label : {"Copy", "Open result", "Clear results"})
        EXPECT_NE(std::find(labels.begin(), labels.end(), label), labels.end()) << label;

    // Choose takes a position, so the label is looked up in the list gathered above. ContextMenu()
    // hands out a const reference, hence the cast.
    auto choose = [&](char const *label) {
        auto const found = std::find(labels.begin(), labels.end(), label);
        const_cast<Menu &>(w.view->ContextMenu()).Choose(static_cast<int>(found - labels.begin()));
    };
    // Nothing is selected, so Copy takes the line the cursor is on.
    w.view->SetCursorLine(1);
    choose("Copy");
    EXPECT_EQ(w.world.Platform().m_clipboard, "alpha needle");
    choose("Clear results");
    EXPECT_EQ(w.view->Results().Count(), 1);
    EXPECT_EQ(w.view->CursorLine(), 0);
}

} // namespace

/*
 * Turns commands into changes of the result list, the cursor and selection, and the place the view
 * is scrolled to. HandleCommand looks the name up in kCommands, whose entries call the small
 * methods above it. Cursor moves go through m_selection and then KeepCursorInView, which sets only
 * the scroll targets; the offsets on screen follow later, in Glide. Hits are opened by further
 * commands, first to the document manager, then to the current document. Once lines are deleted,
 * FollowClears must reset what pointed into them.
 */
#include "search/ResultsView.h"

#include "commands/CommandArguments.h"
#include "commands/CommandSender.h"
#include "commands/StatusMessages.h"
#include "foundation/UiScale.h"
#include "gui/GuiManager.h"
#include "platform/Clipboard.h"

#include <algorithm>
#include <cstdlib>
#include <strings.h>
#include <unistd.h>

namespace {


constexpr int kArrowLinesPerSecond = 3; // what a held scroll-bar arrow scrolls
// Columns kept beside the cursor when the view scrolls sideways to it.
constexpr ScaledLength kContextPixels{64};

// The object is the name of the view that owns the menu, so two views with different names each
// get items that name themselves.
MenuItem ContextItem(char const *object, char const *label, char const *command, int hotkeyIndex)
{
    MenuItem item;
    item.label = label;
    item.object = object;
    item.command = command;
    item.hotkeyIndex = hotkeyIndex;
    return item;
}

} // namespace

ResultsView::ResultsView(Widget *parent, char const *name)
    : Widget(name, parent, 20), m_contextMenu((std::string(name) + " Context Menu").c_str(), this)
{
    m_vScrollBar.SetLineStep(GuiLineHeight() * kArrowLinesPerSecond);
    m_hScrollBar.SetHiddenState(HiddenState::Hidden);
    // The list's own constructor already calls DeleteAll. Taking its count over here keeps the
    // first FollowClears from seeing that as a new clear.
    m_seenClears = m_results.Clears();
    m_contextMenu.AddItem(ContextItem(name, "Copy", "Copy", 0));
    m_contextMenu.AddItem(ContextItem(name, "Select all", "SelectAll", 7));
    m_contextMenu.AddItem(MenuItem{});
    m_contextMenu.AddItem(ContextItem(name, "Open result", "ShowResult", 0));
    m_contextMenu.AddItem(ContextItem(name, "Next result", "NextResult", 0));
    m_contextMenu.AddItem(ContextItem(name, "Previous result", "PrevResult", 0));
    m_contextMenu.AddItem(MenuItem{});
    m_contextMenu.AddItem(ContextItem(name, "Clear results", "DeleteAll", 1));
}

// The base class takes the rectangle first, because PlaceScrollBars works from Left, Top, Width
// and Height.
void ResultsView::SetRect(int left, int top, int width, int height)
{
    Widget::SetRect(left, top, width, height);
    PlaceScrollBars();
}

// The vertical bar's strip is left out even when all lines fit. NeedsHScrollBar compares against
// this width, so it must not depend on the horizontal bar in turn.
int ResultsView::TextAreaWidth() const
{
    return std::max(0, Width() - VScrollBar::kWidth);
}

// Asks NeedsHScrollBar rather than the bar's hidden state, so the height is right even before
// PlaceScrollBars has shown or hidden the bar.
int ResultsView::TextAreaHeight() const
{
    return std::max(0, Height() - (NeedsHScrollBar() ? VScrollBar::kWidth : 0));
}

// Whole lines only: 205 pixels of 20-pixel lines give 10. At least 1, so that a page is never zero
// lines in a view too low for one.
int ResultsView::VisibleLines() const
{
    return std::max(1, TextAreaHeight() / std::max(1, GuiLineHeight()));
}

void ResultsView::SetCursorLine(int line)
{
    m_selection.MoveTo(m_results, {line, 0}, false);
    KeepCursorInView();
}

// Only the top or left end is held here. A target past the other end stands until LimitTargets
// pulls it back in the next Glide.
void ResultsView::ScrollBy(double &target, double amount)
{
    target = std::max(0.0, target + amount);
}

// The glide's target moves just enough to show the cursor's line, and its place in the
// line with some room beside it.
void ResultsView::KeepCursorInView()
{
    int const lineHeight = std::max(1, GuiLineHeight());
    double const top = static_cast<double>(CursorLine()) * lineHeight;
    if (top < m_scroll.m_targetY)
        m_scroll.m_targetY = top;
    else if (top + lineHeight > m_scroll.m_targetY + TextAreaHeight())
        m_scroll.m_targetY = std::max(0.0, top + lineHeight - TextAreaHeight());
    // LineX gives a window position with the shown scroll taken off. Undoing both leaves the place
    // within the line, which can be compared with the target while a glide is still under way.
    double const x = LineX(m_selection.Cursor()) - Left() + m_scroll.m_scrollX;
    if (x - kContextPixels < m_scroll.m_targetX)
        m_scroll.m_targetX = std::max(0.0, x - kContextPixels);
    else if (x + kContextPixels > m_scroll.m_targetX + TextAreaWidth())
        m_scroll.m_targetX = x + kContextPixels - TextAreaWidth();
    LimitTargets();
}

// A heading or an index outside the list returns false without a message; the error is shown only
// when the file doesn't open. The cursor stays where it is.
bool ResultsView::ShowResult(int line)
{
    if (line < 0 || line >= m_results.Count() || !m_results.Line(line).IsHit())
        return false;
    ResultLine const &hit = m_results.Line(line);
    std::string const &path = m_results.FileOf(hit);
    // Opening an open document only brings it to the front: an unsaved edit is kept.
    if (!SendCommand(GetName(), "DocViewManager", "Open", path.c_str()).Succeeded()) {
        ShowError("Couldn't open file to show search result: %s", path.c_str());
        return false;
    }
    // Lines are kept 0-based and sent 1-based: index 41 goes out as "42". This must follow "Open",
    // since it is addressed to whichever document is current. Its result is not looked at, so true
    // means only that the file opened.
    std::string const number = std::to_string(hit.lineIndex + 1);
    SendCommandAndFree(GetName(), "CurrentDoc", "GotoLine", number.c_str());
    return true;
}

void ResultsView::StepResult(int step)
{
    int const next = m_results.NextHit(CursorLine(), step);
    if (next < 0) {
        // Only the cursor line can be a hit: open it again.
        ShowResult(CursorLine());
        return;
    }
    // Has to come before the centring, because KeepCursorInView sets the same target by the
    // smallest move. For hit 50 with 20-pixel lines and a 400-pixel area, the centred target is
    // 1000 - 200 = 800.
    SetCursorLine(next);
    // The hit goes to the middle of the view.
    m_scroll.m_targetY = std::max(0, next * GuiLineHeight() - TextAreaHeight() / 2);
    // Opened last, so when the file can't be opened the cursor is already on this hit and the next
    // step goes on from it.
    ShowResult(next);
}

void ResultsView::InsertLine(char const *argument)
{
    InsertLineParts parts;
    // Decides where an argument with extra semicolons is split. For "a;b;/tmp/x.c;12", if only
    // "/tmp/x.c" exists, the text is "a;b".
    auto exists = [](std::string const &path) { return !path.empty() && access(path.c_str(), F_OK) == 0; };
    // A null argument counts as empty, and one without two semicolons adds no line and shows no
    // error.
    if (SplitInsertLine(argument ? argument : "", parts, exists))
        m_results.Add(parts.text, &parts.file, parts.line);
}

// The selection, or the cursor's whole line when nothing is selected.
void ResultsView::Copy() const
{
    if (m_selection.HasSelection())
        SetClipboardText(m_selection.SelectedText(m_results));
    else
        SetClipboardText(m_results.Line(CursorLine()).text);
}

void ResultsView::Clear()
{
    m_results.DeleteAll();
    // Advance would catch up too, but not before its next run, and not while the view is hidden.
    // Until then the cursor and selection could name deleted lines.
    FollowClears();
}

bool ResultsView::RunCursorCommand(char const *movement, bool extend)
{
    if (!m_selection.Move(m_results, movement, VisibleLines(), extend))
        return false;
    KeepCursorInView();
    return true;
}

namespace {

constexpr CommandArgument kSelect = MayTake("select=true");

// Missing or non-numeric text gives 0, which leaves the scroll target in place; "-40" scrolls back
// by 40.
int Number(char const *argument)
{
    return argument ? std::atoi(argument) : 0;
}

} // namespace

// Both the catalogue and HandleCommand read this table, so a new command needs only an entry here.
// PageDown and PageUp drop MoveCursor's answer, while the other movements return it. SelectAll
// goes straight to the selection and so doesn't scroll the view.
Command<ResultsView> const ResultsView::kCommands[] = {
    {"CursorUp", "Move the cursor up a line", [](ResultsView &v, char const *a) { return v.MoveCursor("Up", a); }, 0, kSelect},
    {"CursorDown", "Move the cursor down a line", [](ResultsView &v, char const *a) { return v.MoveCursor("Down", a); }, 0, kSelect},
    {"CursorLeft", "Move the cursor left", [](ResultsView &v, char const *a) { return v.MoveCursor("Left", a); }, 0, kSelect},
    {"CursorRight", "Move the cursor right", [](ResultsView &v, char const *a) { return v.MoveCursor("Right", a); }, 0, kSelect},
    {"CursorWordLeft", "Move the cursor to the previous word", [](ResultsView &v, char const *a) { return v.MoveCursor("WordLeft", a); }, 0, kSelect},
    {"CursorWordRight", "Move the cursor to the next word", [](ResultsView &v, char const *a) { return v.MoveCursor("WordRight", a); }, 0, kSelect},
    {"CursorHome", "Move the cursor to the start of the line", [](ResultsView &v, char const *a) { return v.MoveCursor("Home", a); }, 0, kSelect},
    {"CursorEnd", "Move the cursor to the end of the line", [](ResultsView &v, char const *a) { return v.MoveCursor("End", a); }, 0, kSelect},
    {"CursorTop", "Move the cursor to the first result", [](ResultsView &v, char const *a) { return v.MoveCursor("Top", a); }, 0, kSelect},
    {"CursorBottom", "Move the cursor to the last result", [](ResultsView &v, char const *a) { return v.MoveCursor("Bottom", a); }, 0, kSelect},
    {"PageDown", "Move the cursor down a page", [](ResultsView &v, char const *a) { v.MoveCursor("PageDown", a); },
     0, kSelect},
    {"PageUp", "Move the cursor up a page", [](ResultsView &v, char const *a) { v.MoveCursor("PageUp", a); }, 0,
     kSelect},
    {"InsertLine", "Add a result line", [](ResultsView &v, char const *a) { v.InsertLine(a); }, kCommandInternal,
     Takes("text")},
    {"Copy", "Copy the selected results", [](ResultsView &v, char const *) { v.Copy(); }},
    {"SelectAll", "Select every result", [](ResultsView &v, char const *) { v.m_selection.SelectAll(v.m_results); }},
    {"VScroll", "Scroll the results by pixels",
     [](ResultsView &v, char const *a) { v.ScrollBy(v.m_scroll.m_targetY, Number(a)); }, kCommandInternal,
     Takes("pixels")},
    {"VScrollLine", "Scroll the results by lines",
     [](ResultsView &v, char const *a) { v.ScrollBy(v.m_scroll.m_targetY, Number(a) * GuiLineHeight()); },
     kCommandInternal, Takes("lines")},
    {"HScroll", "Scroll the results sideways by pixels",
     [](ResultsView &v, char const *a) { v.ScrollBy(v.m_scroll.m_targetX, Number(a)); }, kCommandInternal,
     Takes("pixels")},
    {"DeleteAll", "Clear the results", [](ResultsView &v, char const *) { v.Clear(); }},
    {"ShowResult", "Show the result at the cursor in its document",
     [](ResultsView &v, char const *) { v.ShowResult(v.CursorLine()); }},
    {"GetLineCount", "The number of result lines",
     [](ResultsView &v, char const *) { return CommandValue::Integer(v.m_results.Count()); },
     kCommandInternal},
    {"NextResult", "Show the next result", [](ResultsView &v, char const *) { v.StepResult(1); }},
    {"PrevResult", "Show the previous result", [](ResultsView &v, char const *) { v.StepResult(-1); }},
    {"insert_text", "Enter shows the result at the cursor",
     [](ResultsView &v, char const *a) {
         // The whole text must be one line break. Other text, "\r\n" and null answer None, as a
         // refused cursor move does.
         if (!a || (strcasecmp(a, "\r") != 0 && strcasecmp(a, "\n") != 0))
             return CommandValue::None();
         // Enter on a heading opens nothing but still counts as taken, because ShowResult's answer
         // is dropped.
         v.ShowResult(v.CursorLine());
         return CommandValue::Nothing();
     },
     kCommandInternal, Takes("text")},
};

std::vector<CommandInfo> ResultsView::DescribeOwnCommands()
{
    return DescribeCommands(kCommands);
}

CommandValue ResultsView::HandleCommand(char const *, char const *command, char const *argument)
{
    return RunCommand(kCommands, *this, command, argument);
}

CommandValue ResultsView::MoveCursor(char const *movement, char const *argument)
{
    return RunCursorCommand(movement, GetBoolArg(argument, "select")) ? CommandValue::Nothing() : CommandValue::None();
}

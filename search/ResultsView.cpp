#include "search/ResultsView.h"

#include "commands/CommandArguments.h"
#include "commands/CommandSender.h"
#include "commands/StatusMessages.h"
#include "gui/GuiManager.h"
#include "platform/Clipboard.h"

#include <algorithm>
#include <cstdlib>
#include <strings.h>
#include <unistd.h>

namespace {

bool Is(char const *command, char const *name)
{
    return strcasecmp(command, name) == 0;
}

constexpr int kWheelLines = 30;
// Columns kept beside the cursor when the view scrolls sideways to it.
constexpr int kContextPixels = 64;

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
    m_vScrollBar.SetLineStep(GuiLineHeight() * kWheelLines / 10);
    m_hScrollBar.SetHiddenState(HiddenState::Hidden);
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

void ResultsView::SetRect(int left, int top, int width, int height)
{
    Widget::SetRect(left, top, width, height);
    PlaceScrollBars();
}

int ResultsView::TextAreaWidth() const
{
    return std::max(0, Width() - VScrollBar::kWidth);
}

int ResultsView::TextAreaHeight() const
{
    return std::max(0, Height() - (NeedsHScrollBar() ? VScrollBar::kWidth : 0));
}

int ResultsView::VisibleLines() const
{
    return std::max(1, TextAreaHeight() / std::max(1, GuiLineHeight()));
}

void ResultsView::SetCursorLine(int line)
{
    m_selection.MoveTo(m_results, {line, 0}, false);
    KeepCursorInView();
}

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
    double const x = LineX(m_selection.Cursor()) - Left() + m_scroll.m_scrollX;
    if (x - kContextPixels < m_scroll.m_targetX)
        m_scroll.m_targetX = std::max(0.0, x - kContextPixels);
    else if (x + kContextPixels > m_scroll.m_targetX + TextAreaWidth())
        m_scroll.m_targetX = x + kContextPixels - TextAreaWidth();
    LimitTargets();
}

bool ResultsView::ShowResult(int line)
{
    if (line < 0 || line >= m_results.Count() || !m_results.Line(line).IsHit())
        return false;
    ResultLine const &hit = m_results.Line(line);
    std::string const &path = m_results.FileOf(hit);
    // Opening an open document only brings it to the front: an unsaved edit is kept.
    char *index = SendCommand(GetName(), "DocViewManager", "Open", path.c_str());
    bool const opened = index && !IsCommandNothing(index) && std::atoi(index) >= 0;
    FreeCommandResult(index);
    if (!opened) {
        ShowError("Couldn't open file to show search result: %s", path.c_str());
        return false;
    }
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
    SetCursorLine(next);
    // The hit goes to the middle of the view.
    m_scroll.m_targetY = std::max(0, next * GuiLineHeight() - TextAreaHeight() / 2);
    ShowResult(next);
}

void ResultsView::InsertLine(char const *argument)
{
    InsertLineParts parts;
    auto exists = [](std::string const &path) { return !path.empty() && access(path.c_str(), F_OK) == 0; };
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
    FollowClears();
}

bool ResultsView::RunCursorCommand(char const *movement, bool extend)
{
    if (!m_selection.Move(m_results, movement, VisibleLines(), extend))
        return false;
    KeepCursorInView();
    return true;
}

char *ResultsView::HandleCommand(char const *sender, char const *command, char const *argument)
{
    (void)sender;
    bool const extend = GetBoolArg(argument, "select");
    if (strncasecmp(command, "Cursor", 6) == 0)
        return RunCursorCommand(command + 6, extend) ? CommandNothing() : nullptr;
    if (Is(command, "PageDown") || Is(command, "PageUp"))
        RunCursorCommand(command, extend);
    else if (Is(command, "InsertLine"))
        InsertLine(argument);
    else if (Is(command, "Copy"))
        Copy();
    else if (Is(command, "SelectAll"))
        m_selection.SelectAll(m_results);
    else if (Is(command, "VScroll"))
        ScrollBy(m_scroll.m_targetY, argument ? std::atoi(argument) : 0);
    else if (Is(command, "VScrollLine"))
        ScrollBy(m_scroll.m_targetY, (argument ? std::atoi(argument) : 0) * GuiLineHeight());
    else if (Is(command, "HScroll"))
        ScrollBy(m_scroll.m_targetX, argument ? std::atoi(argument) : 0);
    else if (Is(command, "DeleteAll"))
        Clear();
    else if (Is(command, "ShowResult"))
        ShowResult(CursorLine());
    else if (Is(command, "GetLineCount"))
        return CommandResultText(std::to_string(m_results.Count()));
    else if (Is(command, "NextResult"))
        StepResult(1);
    else if (Is(command, "PrevResult"))
        StepResult(-1);
    else if (Is(command, "insert_text") && argument && (Is(argument, "\r") || Is(argument, "\n")))
        ShowResult(CursorLine()); // Enter
    else
        return nullptr;
    return CommandNothing();
}

#include "search/ResultsView.h"

#include "commands/CommandSender.h"
#include "commands/StatusMessages.h"
#include "foundation/Bitmap.h"
#include "foundation/Service.h"
#include "foundation/TextRenderer.h"
#include "gui/GuiManager.h"
#include "gui/WidgetDrawing.h"
#include "platform/Clipboard.h"
#include "platform/InputManager.h"

#include <algorithm>
#include <cstdlib>
#include <strings.h>
#include <unistd.h>

namespace {

bool Is(char const *command, char const *name)
{
    return strcasecmp(command, name) == 0;
}

constexpr int kTextLeft = 3;
constexpr int kWheelLines = 30;

} // namespace

ResultsView::ResultsView(Widget *parent) : Widget("SearchResultsView", parent, 20)
{
    m_vScrollBar.SetLineStep(GuiLineHeight() * kWheelLines / 10);
}

void ResultsView::SetRect(int left, int top, int width, int height)
{
    Widget::SetRect(left, top, width, height);
    m_vScrollBar.SetRect(left + width - VScrollBar::kWidth, top, VScrollBar::kWidth, height);
}

int ResultsView::VisibleLines() const
{
    return std::max(1, Height() / std::max(1, GuiLineHeight()));
}

// The cursor stays inside the lines and in sight.
void ResultsView::SetCursorLine(int line)
{
    m_cursorLine = std::clamp(line, 0, m_results.Count() - 1);
    int const lineHeight = GuiLineHeight();
    if (m_cursorLine * lineHeight < m_scroll)
        m_scroll = m_cursorLine * lineHeight;
    else if ((m_cursorLine + 1) * lineHeight > m_scroll + Height())
        m_scroll = (m_cursorLine + 1) * lineHeight - Height();
    m_scroll = std::max(0, m_scroll);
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
    int const next = m_results.NextHit(m_cursorLine, step);
    if (next < 0) {
        // Only the cursor line can be a hit: open it again.
        ShowResult(m_cursorLine);
        return;
    }
    SetCursorLine(next);
    // The hit goes to the middle of the view.
    m_scroll = std::max(0, next * GuiLineHeight() - Height() / 2);
    ShowResult(next);
}

void ResultsView::InsertLine(char const *argument)
{
    InsertLineParts parts;
    auto exists = [](std::string const &path) { return !path.empty() && access(path.c_str(), F_OK) == 0; };
    if (SplitInsertLine(argument ? argument : "", parts, exists))
        m_results.Add(parts.text, &parts.file, parts.line);
}

void ResultsView::CopyCursorLine() const
{
    SetClipboardText(m_results.Line(m_cursorLine).text);
}

bool ResultsView::RunCursorCommand(char const *movement)
{
    int line = m_cursorLine;
    if (Is(movement, "Up"))
        --line;
    else if (Is(movement, "Down"))
        ++line;
    else if (Is(movement, "Top"))
        line = 0;
    else if (Is(movement, "Bottom"))
        line = m_results.Count() - 1;
    else if (!Is(movement, "Left") && !Is(movement, "Right") && !Is(movement, "Home") && !Is(movement, "End") &&
             !Is(movement, "WordLeft") && !Is(movement, "WordRight"))
        return false;
    SetCursorLine(line);
    return true;
}

char *ResultsView::HandleCommand(char const *sender, char const *command, char const *argument)
{
    (void)sender;
    if (strncasecmp(command, "Cursor", 6) == 0)
        return RunCursorCommand(command + 6) ? CommandNothing() : nullptr;
    if (Is(command, "InsertLine"))
        InsertLine(argument);
    else if (Is(command, "Copy"))
        CopyCursorLine();
    else if (Is(command, "PageDown"))
        SetCursorLine(m_cursorLine + VisibleLines());
    else if (Is(command, "PageUp"))
        SetCursorLine(m_cursorLine - VisibleLines());
    else if (Is(command, "VScroll"))
        m_scroll = std::max(0, m_scroll + (argument ? std::atoi(argument) : 0));
    else if (Is(command, "VScrollLine"))
        m_scroll = std::max(0, m_scroll + (argument ? std::atoi(argument) : 0) * GuiLineHeight());
    else if (Is(command, "DeleteAll")) {
        m_results.DeleteAll();
        SetCursorLine(0);
    } else if (Is(command, "ShowResult"))
        ShowResult(m_cursorLine);
    else if (Is(command, "GetLineCount"))
        return CommandResultText(std::to_string(m_results.Count()));
    else if (Is(command, "NextResult"))
        StepResult(1);
    else if (Is(command, "PrevResult"))
        StepResult(-1);
    else
        return nullptr;
    return CommandNothing();
}

int ResultsView::LineAtMouse(int mouseY) const
{
    return (mouseY - Top() + m_scroll) / std::max(1, GuiLineHeight());
}

void ResultsView::AdvanceMouse()
{
    InputManager *input = Service<InputManager>::Get();
    if (!input || !IsMouseOver() || input->GetMouseX() >= m_vScrollBar.Left())
        return;
    int const line = LineAtMouse(input->GetMouseY());
    if (input->IsDoubleClick()) {
        if (line < m_results.Count()) {
            SetCursorLine(line);
            ShowResult(line);
        }
    } else if (input->IsLeftButtonClicked()) {
        input->ConsumeLeftClick();
        SetCursorLine(line);
        if (GuiManager *gui = Service<GuiManager>::Get())
            gui->SetFocus(this);
    }
}

void ResultsView::Advance()
{
    if (IsHidden())
        return;
    AdvanceMouse();
    int const lineHeight = GuiLineHeight();
    m_scroll = std::clamp(m_scroll, 0, std::max(0, lineHeight * m_results.Count() - 100));
    m_vScrollBar.SetContentSize(lineHeight * m_results.Count() + Height());
    m_vScrollBar.SetPageSize(Height());
    m_vScrollBar.SetPosition(m_scroll);
    m_vScrollBar.Advance();
}

void ResultsView::RenderLines(int lineHeight)
{
    GuiColours const &colours = CurrentGuiColours();
    int const textWidth = Width() - VScrollBar::kWidth;
    int const cursorY = Top() + m_cursorLine * lineHeight - m_scroll;
    DrawFilledRect(Left(), cursorY, textWidth, lineHeight, colours.highlight);
    DrawRectOutline(Left(), cursorY, textWidth, lineHeight, colours.strongHighlight);
    SetTextColour(colours.textNormal);
    int const first = m_scroll / lineHeight;
    int const last = std::min(m_results.Count(), first + VisibleLines() + 2);
    for (int i = first; i < last; ++i) {
        std::string const &text = m_results.Line(i).text;
        DrawString(GetMainFont(), Left() + kTextLeft, Top() + i * lineHeight - m_scroll, text.c_str(),
                   static_cast<int>(text.size()));
    }
}

void ResultsView::Render()
{
    int const lineHeight = std::max(1, GuiLineHeight());
    FillBackground(Left(), Top(), Width() - VScrollBar::kWidth, Height(), IsFocused());
    ClipRect const kept = GetClipRect();
    SetClipRect(Left(), Top(), Width() - VScrollBar::kWidth, Height());
    RenderLines(lineHeight);
    SetClipRect(kept.x, kept.y, kept.width, kept.height);
    m_vScrollBar.Render();
}

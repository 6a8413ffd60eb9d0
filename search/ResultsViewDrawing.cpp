// Drawing the results view: the cursor line's band, the selection, the text scrolled both
// ways, the text cursor while focused, and the scroll bars.
#include "search/ResultsView.h"

#include "foundation/Bitmap.h"
#include "foundation/TextRenderer.h"
#include "foundation/UiScale.h"
#include "gui/GuiManager.h"
#include "gui/WidgetDrawing.h"

#include <algorithm>

namespace {

// Drawn past a line's end when the selection goes on to the next line.
constexpr ScaledLength kBreakWidth{6};

} // namespace

// The shared origin of text, selection, cursor and mouse hits; all use the same truncated scroll,
// so they line up. With the view at 100, a 3-pixel inset, scroll 20.7 and 35 pixels of text before
// the place, x is 118. An offset past the line's end counts as its end.
int ResultsView::LineX(ResultPlace place) const
{
    int const left = Left() + kTextLeft - static_cast<int>(m_scroll.m_scrollX);
    TextRenderer const *font = GetMainFont();
    if (!font || place.line < 0 || place.line >= m_results.Count())
        return left;
    std::string const &text = m_results.Line(place.line).text;
    return left + ::TextWidth(font, text.c_str(), static_cast<int>(std::min(place.offset, text.size())));
}

int ResultsView::LineTop(int line, int lineHeight) const
{
    return Top() + line * lineHeight - static_cast<int>(m_scroll.m_scrollY);
}

// Not checked against the shown lines: Render's clip cuts off a band scrolled out of sight. It
// ignores the sideways scroll and spans the text area.
void ResultsView::RenderCursorBand(int lineHeight)
{
    GuiColours const &colours = CurrentGuiColours();
    int const y = LineTop(CursorLine(), lineHeight);
    DrawFilledRect(Left(), y, TextAreaWidth(), lineHeight, colours.highlight);
    DrawRectOutline(Left(), y, TextAreaWidth(), lineHeight, colours.strongHighlight);
}

void ResultsView::RenderSelection(int lineHeight)
{
    if (!m_selection.HasSelection())
        return;
    Colour const colour = IsFocused() ? CurrentGuiColours().selection : CurrentGuiColours().selectionFaded;
    for (int line = FirstShownLine(lineHeight); line < LastShownLine(lineHeight); ++line) {
        size_t from = 0, to = 0;
        bool past = false;
        if (!m_selection.SpanOnLine(m_results, line, from, to, past))
            continue;
        int const left = LineX({line, from});
        // The extra strip makes a selected empty line visible, as its own span has no width.
        int const right = LineX({line, to}) + (past ? kBreakWidth : 0);
        DrawFilledRect(left, LineTop(line, lineHeight), right - left, lineHeight, colour);
    }
}

void ResultsView::RenderLines(int lineHeight)
{
    SetTextColour(CurrentGuiColours().textNormal);
    // Offset 0 adds no text width, so this left edge serves every line.
    int const left = LineX({0, 0});
    for (int line = FirstShownLine(lineHeight); line < LastShownLine(lineHeight); ++line) {
        std::string const &text = m_results.Line(line).text;
        DrawString(GetMainFont(), left, LineTop(line, lineHeight), text.c_str(), static_cast<int>(text.size()));
    }
    if (IsFocused())
        DrawFilledRect(LineX(m_selection.Cursor()), LineTop(CursorLine(), lineHeight), 1, lineHeight,
                       CurrentGuiColours().textNormal);
}

int ResultsView::FirstShownLine(int lineHeight) const
{
    return std::clamp(static_cast<int>(m_scroll.m_scrollY) / lineHeight, 0, m_results.Count());
}

int ResultsView::LastShownLine(int lineHeight) const
{
    return std::min(m_results.Count(), FirstShownLine(lineHeight) + TextAreaHeight() / lineHeight + 2);
}

void ResultsView::Render()
{
    int const lineHeight = std::max(1, GuiLineHeight());
    FillBackground(Left(), Top(), TextAreaWidth(), Height(), IsFocused());
    {
        // Lines are drawn at full length and may start above the view, so the clip keeps them
        // inside. Its scope ends before the scroll bars, which lie outside the text area.
        ScopedClip clip(Left(), Top(), TextAreaWidth(), TextAreaHeight());
        RenderCursorBand(lineHeight);
        RenderSelection(lineHeight);
        RenderLines(lineHeight);
    }
    m_vScrollBar.Render();
    if (!m_hScrollBar.IsHidden())
        m_hScrollBar.Render();
}

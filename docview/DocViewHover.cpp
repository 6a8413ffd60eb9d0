// What a language server says about the name under the mouse or the cursor: a small box
// below the name's line, a few lines of plain text, gone at the next change of place.
#include "docview/DocView.h"

#include "foundation/Bitmap.h"
#include "foundation/TextRenderer.h"
#include "gui/WidgetDrawing.h"

#include <algorithm>

namespace {

constexpr size_t kMaxHoverLines = 8;
constexpr Colour kHoverBox{0x30, 0x30, 0x48};

} // namespace

// Replaces whatever was shown before. Text that is empty or holds only blank lines leaves
// m_hoverLines empty, and RenderHover then draws nothing.
void DocView::SetHover(std::string const &text, int x, int y)
{
    m_hoverLines.clear();
    size_t start = 0;
    // When no further break is found, end is text.size(), so start becomes one past it and the
    // loop stops.
    while (start <= text.size() && m_hoverLines.size() < kMaxHoverLines) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Leading blank lines are dropped and runs of them shrink to one: "\na\n\n\nb" is kept as
        // "a", "", "b".
        if (!(line.empty() && (m_hoverLines.empty() || m_hoverLines.back().empty())))
            m_hoverLines.push_back(std::move(line));
        start = end + 1;
    }
    while (!m_hoverLines.empty() && m_hoverLines.back().empty())
        m_hoverLines.pop_back();
    m_hoverX = x;
    m_hoverY = y;
}

// Gives the lines as SetHover kept them, not the text it was given. The first is never blank, so
// an empty text means only that no line was added yet.
std::string DocView::GetHoverText() const
{
    std::string text;
    for (auto const &line : m_hoverLines)
        text += (text.empty() ? "" : "\n") + line;
    return text;
}

void DocView::RenderHover()
{
    if (m_hoverLines.empty() || m_hoverY < FirstVisibleLine() || m_hoverY > LastVisibleLine())
        return;
    TextRenderer const *font = GetPropFont();
    int const h = font ? font->GetCharHeight() : 12;
    int width = 0;
    for (auto const &line : m_hoverLines)
        width = std::max(width, ::TextWidth(font, line.c_str()));
    width = std::min(width + 8, Width() - GetGutterWidth());
    // Two lines at the fallback height of 12 give 2 * 14 + 6 = 34 pixels.
    int const height = static_cast<int>(m_hoverLines.size()) * (h + 2) + 6;
    CellPoint const cell = TextPoint(m_hoverX, m_hoverY);
    int left = cell.left + 3;
    // The left limit is applied last, so the box never starts over the gutter.
    left = std::max(Left() + GetGutterWidth(), std::min(left, Left() + Width() - width));
    int top = cell.top + m_lineHeight + 2;
    if (top + height > Top() + Height())
        top = cell.top - height - 2; // above the line when there is no room below
    DrawFilledRect(left, top, width, height, kHoverBox);
    DrawWidgetFrame(left, top, width, height);
    SetTextColour(CurrentGuiColours().textNormal);
    int y = top + 3;
    for (auto const &line : m_hoverLines) {
        DrawString(font, left + 4, y, line.c_str());
        y += h + 2;
    }
}

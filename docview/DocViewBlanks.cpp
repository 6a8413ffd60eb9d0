// Marks that show the shape of the blanks: a faint dot in the middle of every space, an
// arrow along every tab and, when asked, a hooked arrow at each line's end; and the indentation guides, a faint line at the start of each
// level of a line's indentation. Blank lines take the deeper indentation of the nearest
// text above and below, so that a guide runs on through the gaps of a block.
#include "docview/DocView.h"

#include "document/Document.h"
#include "foundation/Bitmap.h"
#include "foundation/TextCells.h"
#include "gui/WidgetDrawing.h"

#include <algorithm>

namespace {

// How far a blank line looks for text to take its guides from.
constexpr int kGuideSearchLines = 64;

Colour FaintColour(float strength)
{
    GuiColours const &colours = CurrentGuiColours();
    return colours.panelBackground.BlendTowards(colours.textNormal, strength);
}

bool IsBlankLine(std::string_view text)
{
    return text.find_first_not_of(" \t") == std::string_view::npos;
}

} // namespace

int DocView::IndentColumns(std::string_view text, int tabSize, int limit) const
{
    int column = 0;
    for (size_t i = 0; i < text.size() && column < limit; ++i) {
        if (text[i] == ' ')
            ++column;
        else if (text[i] == '\t')
            column += tabSize - column % tabSize;
        else
            break;
    }
    return column;
}

void DocView::DrawBlankMarks(std::string_view text, LineSpan const &span, int x, int y, int tabSize)
{
    Colour const dot = FaintColour(0.35f);
    Colour const arrow = FaintColour(0.3f);
    int const middle = y + m_lineHeight / 2;
    int const dotSize = std::max(1, m_charWidth / 5);
    int column = span.beginColumn;
    for (size_t at = span.begin; at < span.end;) {
        int const cells = TextCells::CharCells(text, at, column, tabSize);
        int const left = x + column * m_charWidth;
        if (text[at] == ' ') {
            DrawFilledRect(left + (m_charWidth - dotSize) / 2, middle - dotSize / 2, dotSize, dotSize, dot);
        } else if (text[at] == '\t') {
            int const width = cells * m_charWidth;
            int const head = std::max(2, std::min(m_lineHeight / 4, width / 3));
            int const right = left + width - 2;
            DrawHLine(left + 1, middle, width - 3, arrow);
            for (int i = 1; i <= head; ++i) {
                DrawPoint(right - i, middle - i, arrow);
                DrawPoint(right - i, middle + i, arrow);
            }
        }
        column += cells;
        at = TextCells::NextCharStart(text, at);
    }
}

// A small hooked arrow in the cell after the line's last character.
void DocView::DrawLineEnd(int lineColumns, int x, int y)
{
    int const left = x + lineColumns * m_charWidth;
    if (left > Left() + Width())
        return;
    Colour const mark = FaintColour(0.3f);
    int const middle = y + m_lineHeight / 2;
    int const right = left + m_charWidth - 2;
    DrawVLine(right, middle - m_lineHeight / 4, m_lineHeight / 4 + 1, mark);
    DrawHLine(left + 1, middle, right - left, mark);
    DrawPoint(left + 2, middle - 1, mark);
    DrawPoint(left + 2, middle + 1, mark);
}

void DocView::DrawIndentGuides(int line, int x, int y, int tabSize)
{
    // Only the columns that can show matter: a line of a million blanks costs no more.
    int const limit = static_cast<int>(m_scroll.m_scrollX) / m_charWidth + m_textWidth / m_charWidth + 2;
    std::string_view const text = m_document->GetLine(line);
    int indent = 0;
    if (!IsBlankLine(text)) {
        indent = IndentColumns(text, tabSize, limit);
    } else {
        int const count = m_document->LineCount();
        int above = 0, below = 0;
        for (int y0 = line - 1; y0 >= std::max(0, line - kGuideSearchLines); --y0)
            if (std::string_view const t = m_document->GetLine(y0); !IsBlankLine(t)) {
                above = IndentColumns(t, tabSize, limit);
                break;
            }
        for (int y1 = line + 1; y1 < std::min(count, line + kGuideSearchLines); ++y1)
            if (std::string_view const t = m_document->GetLine(y1); !IsBlankLine(t)) {
                below = IndentColumns(t, tabSize, limit);
                break;
            }
        indent = std::max(above, below);
    }
    Colour const guide = FaintColour(0.2f);
    for (int column = 0; column < indent; column += tabSize)
        DrawVLine(x + column * m_charWidth, y + 1, m_lineHeight, guide);
}

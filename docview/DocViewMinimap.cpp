// The minimap: a strip between the text and the vertical scroll bar showing the view's
// rows (a wrapped line's rows each, a closed fold's hidden lines not at all) a row to two
// rows of pixels, in the syntax colours, with the rows the view shows marked. A press or a
// drag on it brings the row under the mouse to the middle of the view.
#include "docview/DocView.h"

#include "docview/HighlightColours.h"
#include "docview/Minimap.h"

#include "document/Document.h"
#include "foundation/Bitmap.h"
#include "foundation/Profiler.h"
#include "foundation/Service.h"
#include "gui/GuiManager.h"
#include "gui/ScrollBar.h"
#include "gui/WidgetDrawing.h"
#include "platform/InputManager.h"
#include "syntax/HighlighterLanguage.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Lines longer than this are coloured only as far as the picture shows them; the state
// after them comes from the view's syntax cache rather than from a walk to their end.
constexpr size_t kLongLine = 4096;
// How far past the picture's right edge the colouring looks, so that a token cut by the
// edge keeps its colour.
constexpr size_t kLookahead = 64;

// The text's colour softened towards the background: a picture, not letters.
Pixel MinimapPixel(HighlightColour colour, Colour background)
{
    return TextColour(colour).BlendTowards(background, 0.3f).ToPixel();
}

} // namespace

int DocView::MinimapWidth() const
{
    // A narrow view keeps its room for the text.
    bool const shown = m_document->GetSetting("ShowMinimap") != 0 && Width() >= 4 * Minimap::kWidth;
    return shown ? Minimap::kWidth : 0;
}

int DocView::MinimapLeft() const
{
    return Left() + Width() - VScrollBar::kWidth - MinimapWidth();
}

bool DocView::IsOverMinimap(int x, int y) const
{
    int const left = MinimapLeft();
    return MinimapWidth() > 0 && x >= left && x < left + MinimapWidth() && y >= Top() && y < Top() + Height();
}

int DocView::MinimapRowCount() const
{
    return static_cast<int>(std::min<long long>(m_rows.RowCount(), INT_MAX));
}

// The second pane's drawing of this view keeps a picture of its own, so that two panes at
// different places do not paint each other's rows every frame.
Minimap &DocView::DrawnMinimap()
{
    return m_drawnUnfocused ? *m_mirrorMinimap : *m_minimap;
}

void DocView::MinimapRowsChanged(long long fromRow)
{
    int const row = static_cast<int>(std::min<long long>(fromRow, INT_MAX));
    m_minimap->TextChanged(row);
    m_mirrorMinimap->TextChanged(row);
}

void DocView::AdvanceMinimap()
{
    InputManager const *input = Service<InputManager>::Get();
    if (MinimapWidth() == 0 || !input)
        return;
    int const y = input->GetMouseY();
    if (!m_minimap->FollowPress(*input, IsMouseOver() && IsOverMinimap(input->GetMouseX(), y)))
        return;
    UpdateLayout();
    int const rows = Height() / Minimap::kRowHeight;
    int const row = std::clamp((y - Top()) / Minimap::kRowHeight, 0, std::max(rows - 1, 0));
    double const top = Minimap::TopForRow(row, rows, VisibleLines(), MinimapRowCount());
    m_scroll.m_targetY = top * m_lineHeight;
}

void DocView::RenderMinimap()
{
    if (MinimapWidth() == 0)
        return;
    ProfileScope section("Minimap");
    Document &doc = *m_document;
    GuiColours const &colours = CurrentGuiColours();
    Colour const paper = ShowsFocus() ? colours.background : colours.panelBackground;
    Colour const background = paper.BlendTowards(colours.textNormal, 0.04f);
    int const rowHeight = Minimap::kRowHeight;
    int const rows = Height() / rowHeight;
    int const rowCount = MinimapRowCount();
    double const top = m_scroll.m_scrollY / m_lineHeight;
    double const visible = VisibleLines();
    int const first = Minimap::FirstLine(rowCount, rows, top, visible);

    std::uint64_t style = reinterpret_cast<std::uintptr_t>(doc.GetLanguage());
    style = style * 31 + static_cast<std::uint64_t>(doc.GetTabSize());
    for (Colour const &c : {colours.textNormal, colours.textComment, colours.textKeyword, colours.textString,
                            colours.textNumber})
        style = style * 31 + c.ToPixel();
    Minimap &minimap = DrawnMinimap();
    minimap.SetStyle(style);
    // Rows are painted top to bottom: each line's state carries to its next row and to the
    // next line.
    int startLine = -1, carriedLine = -1;
    HighlightState start, carried;
    minimap.Update(first, rows, rowCount, background.ToPixel(), [&](int row, Pixel *pixels, int width) {
        VisualRows::LineRow const at = m_rows.LineAt(row);
        if (at.line != startLine)
            start = at.line == carriedLine ? carried : StateAtLine(at.line);
        startLine = at.line;
        HighlightState state = start;
        PaintMinimapRow(at, pixels, width, state, background);
        carriedLine = at.line + 1;
        carried = state;
    });

    int const left = MinimapLeft();
    int const width = MinimapWidth();
    ScopedClip clip(left, Top(), width, Height());
    if (Bitmap *backBuffer = GetBackBuffer(); backBuffer && minimap.Picture())
        Blit(*backBuffer, left, Top(), *minimap.Picture());
    // The rows the view shows.
    int const markTop = Top() + static_cast<int>(std::lround((top - first) * rowHeight));
    int const markHeight = std::max(rowHeight, static_cast<int>(std::lround(visible * rowHeight)));
    Colour shade = colours.textNormal;
    shade.a = 40;
    DrawFilledRect(left, markTop, width, markHeight, shade);
    DrawVLine(left, Top(), Height(), colours.frameMid);
}

// One row's characters a pixel each (tabs as blanks to their stop), from the row's first
// character, a continuation row after its indent; state is the one at the line's start and
// becomes the one at the next line's, or is left alone for a long line.
void DocView::PaintMinimapRow(VisualRows::LineRow at, Pixel *row, int width, HighlightState &state, Colour background)
{
    int const line = at.line;
    std::string_view const text = m_document->GetLine(line);
    RowStart begin;
    size_t end = text.size();
    int indent = 0;
    if (Wraps()) {
        LineRows const &rows = RowsOfLine(line);
        begin = RowBegin(line, rows, at.row);
        end = RowEnd(line, rows, at.row);
        indent = at.row > 0 ? rows.indent : 0;
    }
    int const tabSize = std::max(m_document->GetTabSize(), 1);
    // A long line is walked from the row's start, a short one from its own, for its colours.
    bool const longLine = text.size() > kLongLine;
    size_t const from = longLine ? begin.byte : 0;
    int column = longLine ? begin.column : 0;
    auto paint = [&](size_t start, size_t length, HighlightColour colour) {
        Pixel const pixel = MinimapPixel(colour, background);
        for (size_t at = start; at < start + length && at < end; ++at) {
            unsigned char const c = static_cast<unsigned char>(text[at]);
            if (c == '	') {
                column += tabSize - column % tabSize;
                continue;
            }
            if ((c & 0xc0) == 0x80)
                continue; // inside a character
            int const x = column++ - begin.column + indent;
            if (x >= width)
                return;
            if (c > ' ' && at >= begin.byte && x >= 0)
                row[x] = pixel;
        }
    };
    size_t const limit = std::min(end, begin.byte + static_cast<size_t>(width) * 2 + kLookahead);
    HighlighterLanguage const *language = m_document->GetLanguage();
    if (!language) {
        paint(from, limit - from, HighlightColour::Normal);
        return;
    }
    if (longLine) {
        HighlightState walk = state;
        HighlightLineFrom(*language, text, from, walk, paint, limit, [](size_t, HighlightState const &) {});
        state = StateAtLine(std::min(line + 1, m_document->LineCount() - 1));
        return;
    }
    HighlightLine(*language, text, state, paint, limit);
}

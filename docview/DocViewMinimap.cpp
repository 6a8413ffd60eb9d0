// The minimap: a strip between the text and the vertical scroll bar showing the document
// a line to two rows of pixels, in the syntax colours, with the lines the view shows
// marked. A press or a drag on it brings the line under the mouse to the middle of the view.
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

void DocView::AdvanceMinimap()
{
    InputManager const *input = Service<InputManager>::Get();
    if (MinimapWidth() == 0 || !input)
        return;
    int const y = input->GetMouseY();
    if (!m_minimap->FollowPress(*input, IsMouseOver() && IsOverMinimap(input->GetMouseX(), y)))
        return;
    int const rows = Height() / Minimap::kRowHeight;
    int const row = std::clamp((y - Top()) / Minimap::kRowHeight, 0, std::max(rows - 1, 0));
    double const top = Minimap::TopForRow(row, rows, VisibleLines(), m_document->LineCount());
    m_scroll.m_targetY = top * m_lineHeight;
}

void DocView::RenderMinimap()
{
    if (MinimapWidth() == 0)
        return;
    ProfileScope section("Minimap");
    Document &doc = *m_document;
    GuiColours const &colours = CurrentGuiColours();
    Colour const paper = IsFocused() ? colours.background : colours.panelBackground;
    Colour const background = paper.BlendTowards(colours.textNormal, 0.04f);
    int const rows = Height() / Minimap::kRowHeight;
    int const lineCount = doc.LineCount();
    double const top = m_scroll.m_scrollY / m_lineHeight;
    double const visible = VisibleLines();
    int const first = Minimap::FirstLine(lineCount, rows, top, visible);

    std::uint64_t style = reinterpret_cast<std::uintptr_t>(doc.GetLanguage());
    style = style * 31 + static_cast<std::uint64_t>(doc.GetTabSize());
    for (Colour const &c : {colours.textNormal, colours.textComment, colours.textKeyword, colours.textString,
                            colours.textNumber})
        style = style * 31 + c.ToPixel();
    m_minimap->SetStyle(style);
    // Rows are painted top to bottom: each line's state carries to the next.
    int carriedLine = -1;
    HighlightState carried;
    m_minimap->Update(first, rows, lineCount, background.ToPixel(), [&](int line, Pixel *row, int width) {
        HighlightState state = line == carriedLine ? carried : StateAtLine(line);
        PaintMinimapRow(line, row, width, state, background);
        carriedLine = line + 1;
        carried = state;
    });

    int const left = MinimapLeft();
    ScopedClip clip(left, Top(), Minimap::kWidth, Height());
    if (Bitmap *backBuffer = GetBackBuffer(); backBuffer && m_minimap->Picture())
        Blit(*backBuffer, left, Top(), *m_minimap->Picture());
    // The lines the view shows.
    int const markTop = Top() + static_cast<int>(std::lround((top - first) * Minimap::kRowHeight));
    int const markHeight = std::max(2, static_cast<int>(std::lround(visible * Minimap::kRowHeight)));
    Colour shade = colours.textNormal;
    shade.a = 40;
    DrawFilledRect(left, markTop, Minimap::kWidth, markHeight, shade);
    DrawVLine(left, Top(), Height(), colours.frameMid);
}

// One line's characters a pixel each (tabs as blanks to their stop); state is the one at
// the line's start and becomes the one at the next line's, or is left alone for a long line.
void DocView::PaintMinimapRow(int line, Pixel *row, int width, HighlightState &state, Colour background)
{
    std::string_view const text = m_document->GetLine(line);
    int const tabSize = std::max(m_document->GetTabSize(), 1);
    int column = 0;
    auto paint = [&](size_t start, size_t length, HighlightColour colour) {
        Pixel const pixel = MinimapPixel(colour, background);
        for (size_t at = start; at < start + length && column < width; ++at) {
            unsigned char const c = static_cast<unsigned char>(text[at]);
            if (c == '\t')
                column += tabSize - column % tabSize;
            else if ((c & 0xc0) == 0x80)
                continue; // inside a character
            else if (c <= ' ')
                ++column;
            else
                row[column++] = pixel;
        }
    };
    size_t const limit = static_cast<size_t>(width) * 2 + kLookahead;
    HighlighterLanguage const *language = m_document->GetLanguage();
    if (!language) {
        paint(0, std::min(text.size(), limit), HighlightColour::Normal);
        return;
    }
    if (text.size() > kLongLine) {
        HighlightState walk = state;
        HighlightLineFrom(*language, text, 0, walk, paint, limit, [](size_t, HighlightState const &) {});
        state = StateAtLine(std::min(line + 1, m_document->LineCount() - 1));
        return;
    }
    HighlightLine(*language, text, state, paint, limit);
}

#include "foundation/TextRenderer.h"

#include "foundation/GlyphInk.h"
#include "foundation/Service.h"
#include "foundation/TextCells.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

// Read at the moment text is drawn, so a change affects later calls and leaves painted pixels
// alone. DrawTextInBitmap takes its colour as an argument instead.
Pixel g_textColour = 0;

// The codes that decide the pitch: the printable ASCII and Latin-1 ranges. Control codes
// and the gaps of Windows-1252 show the font's missing-glyph box, whose width says
// nothing about the font.
bool CountsForPitch(int code)
{
    return (code >= 32 && code < 127) || code >= 160;
}

// Cuts a glyph's runs and blends to the cell and records how far right its ink reaches.
void ClipToCell(Glyph &glyph, int cellWidth, int cellHeight)
{
    std::vector<GlyphRun> kept;
    glyph.inkRight = 0;
    for (GlyphRun run : glyph.runs) {
        if (run.y < 0 || run.y >= cellHeight)
            continue;
        int const left = std::max(run.x, 0);
        // In an 8-pixel cell a run at x = -2 of length 5 becomes x = 0, length 3, and one at x = 6
        // of length 5 keeps length 2. The unclipped drawing path relies on x not being negative.
        int const right = std::min(run.x + run.length, cellWidth);
        if (right <= left)
            continue;
        kept.push_back(GlyphRun{left, run.y, right - left});
        glyph.inkRight = std::max(glyph.inkRight, right);
    }
    glyph.runs = std::move(kept);
    std::erase_if(glyph.blends, [&](GlyphBlend const &blend) {
        return blend.y < 0 || blend.y >= cellHeight || blend.x < 0 || blend.x >= cellWidth;
    });
    for (GlyphBlend const &blend : glyph.blends)
        glyph.inkRight = std::max(glyph.inkRight, blend.x + 1);
}

// Moves a mark's ink to the middle of the cell, where the character it sits on is drawn.
void CentreInCell(Glyph &glyph, int cellWidth)
{
    InkSpan const ink = InkColumnsOf(glyph);
    if (!ink.Empty())
        ShiftColumns(glyph, (cellWidth - (ink.end - ink.first)) / 2 - ink.first);
}

void FillRun(Pixel *row, int left, int length, Pixel colour)
{
    // Nothing is checked here: callers must have cut the run to the row first.
    std::fill_n(row + left, length, colour);
}

// colour over under at coverage / 255. Blended pixels carry alpha 0, as the window copy
// expects.
inline Pixel BlendPixel(Pixel under, Pixel colour, unsigned coverage)
{
    // Red and blue in one multiply, green in another.
    unsigned const inverse = 256 - coverage;
    // The two weights add up to 257, so a channel's sum is at most 255 * 257 = 65535. That fits in
    // 16 bits, which keeps blue from carrying into red. Coverage 0 gives back under exactly and
    // 255 gives colour exactly; coverage 128 with 200 over 100 gives (200 * 129 + 100 * 128) >> 8
    // = 150.
    unsigned const weight = coverage + 1;
    Pixel const redBlue = (((colour & 0xFF00FFu) * weight + (under & 0xFF00FFu) * inverse) >> 8) & 0xFF00FFu;
    Pixel const green = (((colour & 0x00FF00u) * weight + (under & 0x00FF00u) * inverse) >> 8) & 0x00FF00u;
    return redBlue | green;
}

// Draws one glyph with every pixel cut to the bitmap's clip rectangle.
void DrawGlyphClipped(Glyph const &glyph, Bitmap &bitmap, Pixel colour, int penX, int y)
{
    for (GlyphRun const &run : glyph.runs) {
        int const row = y + run.y;
        if (row < bitmap.ClipTop() || row >= bitmap.ClipBottom())
            continue;
        int const left = std::max(penX + run.x, bitmap.ClipLeft());
        int const right = std::min(penX + run.x + run.length, bitmap.ClipRight());
        if (right > left)
            FillRun(bitmap.Row(row), left, right - left, colour);
    }
    for (GlyphBlend const &blend : glyph.blends) {
        int const row = y + blend.y;
        int const column = penX + blend.x;
        if (row < bitmap.ClipTop() || row >= bitmap.ClipBottom() || column < bitmap.ClipLeft() ||
            column >= bitmap.ClipRight())
            continue;
        Pixel &pixel = bitmap.Row(row)[column];
        pixel = BlendPixel(pixel, colour, blend.coverage);
    }
}

// The caller has checked that the whole glyph lies inside the clip rectangle.
void DrawGlyphFast(Glyph const &glyph, Bitmap &bitmap, Pixel colour, int penX, int y)
{
    for (GlyphRun const &run : glyph.runs)
        FillRun(bitmap.Row(y + run.y), penX + run.x, run.length, colour);
    for (GlyphBlend const &blend : glyph.blends) {
        Pixel &pixel = bitmap.Row(y + blend.y)[penX + blend.x];
        pixel = BlendPixel(pixel, colour, blend.coverage);
    }
}

// One character of the text: the glyph of its first code point, its advance, where the
// next character starts and where the marks drawn over it begin.
struct CharLayout {
    // Points into the renderer's table or its glyph map. Map elements stay in place when others
    // are added, so the pointer survives glyphs made while the marks are drawn.
    Glyph const *glyph;
    int advance;
    size_t end;
    size_t marks;
};

CharLayout LayoutAt(TextRenderer const &font, std::string_view text, size_t at)
{
    auto const lead = static_cast<unsigned char>(text[at]);
    // Shortcut for plain ASCII: combining marks are not ASCII, so an ASCII byte followed by
    // another, or by the end, stands alone. The caller must pass at inside the text.
    if (lead < 0x80 && (at + 1 == text.size() || static_cast<unsigned char>(text[at + 1]) < 0x80)) {
        Glyph const &glyph = font.GetGlyph(lead);
        return CharLayout{&glyph, glyph.advance, at + 1, at + 1};
    }
    size_t const end = TextCells::NextCharStart(text, at);
    TextCells::CodePoint const first = TextCells::DecodeAt(text, at);
    // An invalid byte shows its Windows-1252 glyph.
    Glyph const &glyph = first.IsValid() && first.codePoint >= 0x80
                             ? font.GetCodePointGlyph(static_cast<char32_t>(first.codePoint))
                             : font.GetGlyph(lead);
    // For "e" followed by U+0301 (bytes 65 CC 81), marks is at + 1 and end is at + 3. The two are
    // equal when the character is a single code point.
    size_t const marks = at + static_cast<size_t>(first.length);
    // A lone code point's glyph already advances by its cells; a character with marks
    // advances by its widest code point.
    int advance = glyph.advance;
    // A proportional font keeps the advance of the first glyph even when marks follow.
    if (font.IsFixedPitch() && end != marks)
        advance = TextCells::CharacterCells(text.substr(at, end - at)) * font.GetMaxCharWidth();
    return CharLayout{&glyph, advance, end, marks};
}

// Draws the marks of a character (its code points after the first) at its pen position.
template <typename DrawGlyph>
void DrawMarks(TextRenderer const &font, std::string_view text, CharLayout const &layout, DrawGlyph draw)
{
    for (size_t at = layout.marks; at < layout.end;) {
        TextCells::CodePoint const mark = TextCells::DecodeAt(text, at);
        // An invalid byte is skipped without drawing, but its length of 1 still moves the loop on.
        if (mark.IsValid())
            draw(font.GetCodePointGlyph(static_cast<char32_t>(mark.codePoint)));
        at += static_cast<size_t>(mark.length);
    }
}

std::string_view TextUpTo(char const *text, int maxLength)
{
    // A negative maxLength gives an empty view. The text needs no terminator if maxLength bytes
    // can be read.
    return std::string_view(text, strnlen(text, static_cast<size_t>(std::max(maxLength, 0))));
}

int Truncate(double value)
{
    // Converting an out-of-range double to int is undefined, hence the test first. It is written
    // negated because comparisons with NaN are false; NaN ends up at -2000000000.
    if (!(value > -2e9 && value < 2e9)) // out of range or NaN: far off any bitmap
        return value > 0 ? 2000000000 : -2000000000;
    return int(value);
}

// Formats printf-style into the 512-character buffer the formatted calls use.
struct FormattedText {
    char text[512];
};

void FormatInto(FormattedText &out, char const *format, va_list args)
{
    // Longer output is cut to 511 bytes plus the terminator, so the 9999 passed by the formatted
    // calls never shortens it further.
    std::vsnprintf(out.text, sizeof out.text, format, args);
}

} // namespace

TextRenderer::TextRenderer(std::array<Glyph, 256> glyphs, int characterHeight,
                           std::string faceName, std::unique_ptr<GlyphSource> source)
    : m_glyphs(std::move(glyphs)), m_source(std::move(source)),
      m_charHeight(std::max(characterHeight, 0)), m_faceName(std::move(faceName))
{
    // -1 means no pitch yet; the first counted code, the space (32), sets it.
    int pitch = -1;
    m_fixedPitch = true;
    for (int code = 0; code < 256; ++code) {
        if (!CountsForPitch(code))
            continue;
        if (pitch < 0)
            pitch = m_glyphs[code].advance;
        else if (m_glyphs[code].advance != pitch)
            m_fixedPitch = false;
    }
    if (m_fixedPitch) {
        // Codes that were left out of the pitch test get the common advance here too, so they
        // cannot widen the cell below.
        for (Glyph &glyph : m_glyphs)
            glyph.advance = pitch;
    }
    m_maxCharWidth = 0;
    for (Glyph &glyph : m_glyphs) {
        glyph.advance = std::max(glyph.advance, 0);
        m_maxCharWidth = std::max(m_maxCharWidth, glyph.advance);
    }
    // Needs its own loop, since the cell width is known only once all advances have been seen.
    for (Glyph &glyph : m_glyphs)
        ClipToCell(glyph, m_maxCharWidth, m_charHeight);
}

Glyph const &TextRenderer::GetCodePointGlyph(char32_t codePoint) const
{
    // Table and Unicode agree only up to here for certain: 128-159 mean other characters in
    // Windows-1252, so code points from 0x80 up go through the map.
    if (codePoint < 0x80)
        return m_glyphs[codePoint];
    auto found = m_codePointGlyphs.find(codePoint);
    // A const call can still add to the map, so threads sharing a renderer need a lock. The box
    // for a missing character is cached as well, and the source is not asked again.
    if (found == m_codePointGlyphs.end())
        found = m_codePointGlyphs.emplace(codePoint, MakeCodePointGlyph(codePoint)).first;
    return found->second;
}

Glyph TextRenderer::MakeCodePointGlyph(char32_t codePoint) const
{
    Glyph glyph;
    // 0x81 is a gap in Windows-1252: its glyph is the font's missing-character box.
    if (!m_source || !m_source->Rasterise(codePoint, glyph))
        glyph = m_glyphs[0x81];
    int const cells = TextCells::CodePointCells(static_cast<int>(codePoint));
    if (cells == 0) {
        // Centring comes before the clip below, so ink that starts outside the cell can be moved
        // in before it would be cut off.
        CentreInCell(glyph, m_maxCharWidth);
        glyph.advance = 0;
    } else if (m_fixedPitch) {
        glyph.advance = cells * m_maxCharWidth;
    }
    // With a widest advance of 8 in a fixed-pitch font, a wide character is clipped to 16 pixels.
    // A mark, with advance 0 and no cells, still gets 8 instead of losing its ink.
    ClipToCell(glyph, std::max({glyph.advance, m_maxCharWidth, cells * m_maxCharWidth}), m_charHeight);
    return glyph;
}

int DrawTextInBitmap(TextRenderer const *renderer, Bitmap &bitmap, Pixel colour, int x, int y,
                     char const *text, int maxLength)
{
    if (!renderer || !text)
        return 0;
    std::string_view const line = TextUpTo(text, maxLength);
    int const height = renderer->GetCharHeight();
    // Widened because y may lie close to the int limit.
    long long const bottom = (long long)y + height;
    int penX = x;
    // The left edge needs just this one test: clipped glyphs have no ink left of the pen, and the
    // pen does not move left. The right edge is tested per character in the loop.
    if (x >= bitmap.ClipLeft() && y >= bitmap.ClipTop() && bottom <= bitmap.ClipBottom()) {
        for (size_t at = 0; at < line.size();) {
            CharLayout const layout = LayoutAt(*renderer, line, at);
            // A character that does not fit whole is left out and not counted. With the clip
            // ending at 100, x = 90 and 8-pixel characters, one is drawn and 8 returned; the
            // clipped loop further down would draw part of the second and count it.
            if ((long long)penX + layout.advance > bitmap.ClipRight())
                break;
            auto draw = [&](Glyph const &glyph) {
                // Ink past the advance (an overhanging italic or accent) is cut at the edge.
                if ((long long)penX + glyph.inkRight > bitmap.ClipRight())
                    DrawGlyphClipped(glyph, bitmap, colour, penX, y);
                else
                    DrawGlyphFast(glyph, bitmap, colour, penX, y);
            };
            draw(*layout.glyph);
            DrawMarks(*renderer, line, layout, draw);
            penX += layout.advance;
            at = layout.end;
        }
        return penX - x;
    }

    // Text wholly above or below the clip returns 0, not its width.
    if (bottom <= bitmap.ClipTop() || y >= bitmap.ClipBottom())
        return 0;
    // Characters left of the clip draw nothing but still move the pen, so the visible ones land in
    // the right place.
    for (size_t at = 0; at < line.size() && penX < bitmap.ClipRight();) {
        CharLayout const layout = LayoutAt(*renderer, line, at);
        auto draw = [&](Glyph const &glyph) { DrawGlyphClipped(glyph, bitmap, colour, penX, y); };
        draw(*layout.glyph);
        DrawMarks(*renderer, line, layout, draw);
        penX += layout.advance;
        at = layout.end;
    }
    return penX - x;
}

int TextWidth(TextRenderer const *renderer, char const *text, int maxLength)
{
    if (!renderer || !text)
        return 0;
    std::string_view const line = TextUpTo(text, maxLength);
    int width = 0;
    for (size_t at = 0; at < line.size();) {
        CharLayout const layout = LayoutAt(*renderer, line, at);
        width += layout.advance;
        at = layout.end;
    }
    return width;
}

void SetTextColour(Colour colour)
{
    g_textColour = colour.ToPixel();
}

Pixel GetTextColour()
{
    return g_textColour;
}

int DrawString(TextRenderer const *renderer, double x, double y, char const *text, int maxLength)
{
    Bitmap *backBuffer = GetBackBuffer();
    if (!backBuffer)
        return 0;
    return DrawTextInBitmap(renderer, *backBuffer, g_textColour, Truncate(x), Truncate(y), text,
                            maxLength);
}

int DrawStringF(TextRenderer const *renderer, double x, double y, char const *format, ...)
{
    FormattedText formatted;
    va_list args;
    va_start(args, format);
    FormatInto(formatted, format, args);
    va_end(args);
    return DrawString(renderer, x, y, formatted.text, 9999);
}

int DrawStringRightF(TextRenderer const *renderer, double x, double y, char const *format, ...)
{
    FormattedText formatted;
    va_list args;
    va_start(args, format);
    FormatInto(formatted, format, args);
    va_end(args);
    // For x = 100 and a width of 40 the text starts at 58 and ends at 98.
    return DrawString(renderer, x - (TextWidth(renderer, formatted.text, 9999) + 2), y,
                      formatted.text, 9999);
}

int DrawStringCentreF(TextRenderer const *renderer, double x, double y, char const *format, ...)
{
    FormattedText formatted;
    va_list args;
    va_start(args, format);
    FormatInto(formatted, format, args);
    va_end(args);
    // The half pixel survives until DrawString truncates: x = 100 with a width of 41 gives 79.5,
    // drawn at 79.
    return DrawString(renderer, x - TextWidth(renderer, formatted.text, 9999) * 0.5, y,
                      formatted.text, 9999);
}

int DrawLineWithControlBoxes(char const *text, int length, int x, int y)
{
    TextRenderer const *font = GetMainFont();
    Bitmap *backBuffer = GetBackBuffer();
    if (!font || !backBuffer || !text)
        return 0;
    Colour const boxColour(178, 178, 178, 255);
    int const cellWidth = font->GetMaxCharWidth();
    int const cellHeight = font->GetCharHeight();
    int advanced = 0;
    int i = 0;
    // Each pass takes a stretch of text, then the control bytes after it, so i moves on every
    // time. With 8-pixel characters inside the clip, "ab", a tab and "c" advance 16 + 8 + 8 = 32;
    // the tab is one box and does not reach for a tab stop.
    while (i < length) {
        int printable = 0;
        // Without the cast, bytes from 128 up would be negative where char is signed, and UTF-8
        // text would turn into boxes. A zero byte counts as a control byte, so length alone ends
        // the line.
        while (i + printable < length && (unsigned char)text[i + printable] >= 32)
            ++printable;
        if (printable > 0) {
            advanced += DrawTextInBitmap(font, *backBuffer, g_textColour, x + advanced, y,
                                         text + i, printable);
            i += printable;
        }
        for (; i < length && (unsigned char)text[i] < 32; ++i) {
            DrawRectOutline(x + advanced + 1, y + 1, cellWidth - 2, cellHeight - 2, boxColour);
            advanced += cellWidth;
        }
    }
    return advanced;
}

TextRenderer *GetPropFont()
{
    // The Fonts service keeps ownership: callers must not delete the pointer or use it after that
    // font is replaced.
    Fonts const *fonts = Service<Fonts>::Get();
    return fonts ? fonts->prop.get() : nullptr;
}

TextRenderer *GetMainFont()
{
    Fonts const *fonts = Service<Fonts>::Get();
    return fonts ? fonts->main.get() : nullptr;
}

TextRenderer *GetDocumentFont()
{
    Fonts const *fonts = Service<Fonts>::Get();
    if (!fonts)
        return nullptr;
    return fonts->zoomed ? fonts->zoomed.get() : fonts->main.get();
}

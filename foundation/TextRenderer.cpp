#include "foundation/TextRenderer.h"

#include "foundation/Service.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace {

Pixel g_textColour = 0;

// The codes that decide the pitch: the printable ASCII and Latin-1 ranges. Control codes
// and the gaps of Windows-1252 show the font's missing-glyph box, whose width says
// nothing about the font.
bool CountsForPitch(int code)
{
    return (code >= 32 && code < 127) || code >= 160;
}

// Cuts a glyph's runs to the cell and records how far right its ink reaches.
void ClipToCell(Glyph &glyph, int cellWidth, int cellHeight)
{
    std::vector<GlyphRun> kept;
    glyph.inkRight = 0;
    for (GlyphRun run : glyph.runs) {
        if (run.y < 0 || run.y >= cellHeight)
            continue;
        int const left = std::max(run.x, 0);
        int const right = std::min(run.x + run.length, cellWidth);
        if (right <= left)
            continue;
        kept.push_back(GlyphRun{left, run.y, right - left});
        glyph.inkRight = std::max(glyph.inkRight, right);
    }
    glyph.runs = std::move(kept);
}

void FillRun(Pixel *row, int left, int length, Pixel colour)
{
    std::fill_n(row + left, length, colour);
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
}

// The caller has checked that the whole glyph lies inside the clip rectangle.
void DrawGlyphFast(Glyph const &glyph, Bitmap &bitmap, Pixel colour, int penX, int y)
{
    for (GlyphRun const &run : glyph.runs)
        FillRun(bitmap.Row(y + run.y), penX + run.x, run.length, colour);
}

int Truncate(double value)
{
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
    std::vsnprintf(out.text, sizeof out.text, format, args);
}

} // namespace

TextRenderer::TextRenderer(std::array<Glyph, 256> glyphs, int characterHeight,
                           std::string faceName)
    : m_glyphs(std::move(glyphs)), m_charHeight(std::max(characterHeight, 0)),
      m_faceName(std::move(faceName))
{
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
        for (Glyph &glyph : m_glyphs)
            glyph.advance = pitch;
    }
    m_maxCharWidth = 0;
    for (Glyph &glyph : m_glyphs) {
        glyph.advance = std::max(glyph.advance, 0);
        m_maxCharWidth = std::max(m_maxCharWidth, glyph.advance);
    }
    for (Glyph &glyph : m_glyphs)
        ClipToCell(glyph, m_maxCharWidth, m_charHeight);
}

int DrawTextInBitmap(TextRenderer const *renderer, Bitmap &bitmap, Pixel colour, int x, int y,
                     char const *text, int maxLength)
{
    if (!renderer || !text)
        return 0;
    int const height = renderer->GetCharHeight();
    long long const bottom = (long long)y + height;
    int penX = x;
    if (x >= bitmap.ClipLeft() && y >= bitmap.ClipTop() && bottom <= bitmap.ClipBottom()) {
        for (int i = 0; i < maxLength && text[i]; ++i) {
            Glyph const &glyph = renderer->GetGlyph((unsigned char)text[i]);
            if ((long long)penX + glyph.advance > bitmap.ClipRight())
                break;
            // Ink past the advance (an overhanging italic or accent) is cut at the clip edge.
            if ((long long)penX + glyph.inkRight > bitmap.ClipRight())
                DrawGlyphClipped(glyph, bitmap, colour, penX, y);
            else
                DrawGlyphFast(glyph, bitmap, colour, penX, y);
            penX += glyph.advance;
        }
        return penX - x;
    }

    if (bottom <= bitmap.ClipTop() || y >= bitmap.ClipBottom())
        return 0;
    for (int i = 0; i < maxLength && text[i] && penX < bitmap.ClipRight(); ++i) {
        Glyph const &glyph = renderer->GetGlyph((unsigned char)text[i]);
        DrawGlyphClipped(glyph, bitmap, colour, penX, y);
        penX += glyph.advance;
    }
    return penX - x;
}

int TextWidth(TextRenderer const *renderer, char const *text, int maxLength)
{
    if (!renderer || !text)
        return 0;
    int count = 0;
    int width = 0;
    for (; count < maxLength && text[count]; ++count)
        width += renderer->GetGlyph((unsigned char)text[count]).advance;
    return renderer->IsFixedPitch() ? count * renderer->GetMaxCharWidth() : width;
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
    while (i < length) {
        int printable = 0;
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
    Fonts const *fonts = Service<Fonts>::Get();
    return fonts ? fonts->prop.get() : nullptr;
}

TextRenderer *GetMainFont()
{
    Fonts const *fonts = Service<Fonts>::Get();
    return fonts ? fonts->main.get() : nullptr;
}

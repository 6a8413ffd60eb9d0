// Text drawn by the program itself. Text is UTF-8 (foundation/TextCells.h): a font is
// rasterised into horizontal pixel runs for the 256 byte codes at start-up (128-255 as
// Windows-1252, the glyphs of bytes that are not UTF-8) and for any other code point on
// its first use, from the font or, when it lacks the character, from a fallback font that
// fontconfig finds. A wide character covers two cells of a fixed-pitch font. Drawing writes
// the runs into a Bitmap in one colour and, for anti-aliased text, blends the edge pixels
// onto what is there.
//
// Start-up makes two renderers and installs them as the Fonts service: the proportional
// (interface) font and the main (document) font, e.g.
//     fonts->prop = CreateTextRenderer("DejaVu Sans", 8);
//     fonts->main = CreateTextRenderer("DejaVu Sans Mono", 10);
// GetPropFont()/GetMainFont() return nullptr until then; every drawing call below accepts
// a null renderer and then draws nothing and returns 0.
#pragma once

#include "foundation/Bitmap.h"
#include "foundation/Colour.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// A run of set pixels in a glyph cell: row y (0 at the top), columns x .. x + length - 1.
struct GlyphRun {
    int x = 0;
    int y = 0;
    int length = 0;
};

// A pixel of an anti-aliased edge: the colour is blended in at coverage / 255.
struct GlyphBlend {
    int x = 0;
    int y = 0;
    std::uint8_t coverage = 0;
};

struct Glyph {
    int advance = 0;
    // One past the rightmost inked column (0 for a blank glyph); may exceed the advance.
    int inkRight = 0;
    // Rows top to bottom, left to right within a row; always inside the glyph cell.
    std::vector<GlyphRun> runs;
    // Partly covered pixels (anti-aliased text only), inside the cell too.
    std::vector<GlyphBlend> blends;
};

// Rasterises code points on demand for a renderer, placed in the cell as the byte glyphs
// are. False when no font has the character.
class GlyphSource {
public:
    virtual ~GlyphSource() = default;
    virtual bool Rasterise(char32_t codePoint, Glyph &glyph) = 0;
};

class TextRenderer {
public:
    // Takes the rasterised glyphs, clips their runs to the cell (the widest advance by
    // characterHeight) and works out the pitch: when every printable character has the
    // same advance the font is fixed pitch, and then every code gets that advance so that
    // TextWidth is exact.
    // A source, when given, rasterises the code points beyond the table on first use.
    TextRenderer(std::array<Glyph, 256> glyphs, int characterHeight, std::string faceName,
                 std::unique_ptr<GlyphSource> source = nullptr);

    // The glyph of a byte code (128-255 as Windows-1252).
    Glyph const &GetGlyph(unsigned char code) const { return m_glyphs[code]; }
    // The glyph of a code point, rasterised on first use; the missing-glyph box when no
    // font has it. In a fixed-pitch font its advance is its cells times the cell width.
    Glyph const &GetCodePointGlyph(char32_t codePoint) const;
    bool IsFixedPitch() const { return m_fixedPitch; }
    int GetMaxCharWidth() const { return m_maxCharWidth; }
    int GetCharHeight() const { return m_charHeight; }
    // The family the font was made from (which may differ from the one asked for).
    std::string const &GetFaceName() const { return m_faceName; }

private:
    Glyph MakeCodePointGlyph(char32_t codePoint) const;

    std::array<Glyph, 256> m_glyphs;
    std::unique_ptr<GlyphSource> m_source;
    mutable std::unordered_map<char32_t, Glyph> m_codePointGlyphs;
    bool m_fixedPitch = false;
    int m_maxCharWidth = 0;
    int m_charHeight = 0;
    std::string m_faceName;
};

// Finds the family with fontconfig at the size in points (96 dots per inch), medium weight,
// and rasterises it. nullptr when the size is below 4 or above 1000. A family other than
// the one asked for (aliases such as "monospace" excepted) gives a warning and is used.
// antiAliased: grayscale glyphs with light hinting, else monochrome ones.
std::unique_ptr<TextRenderer> CreateTextRenderer(char const *faceName, int sizeInPoints,
                                                 bool antiAliased = false);

// Draws UTF-8 text with its top-left corner at (x, y) until its end or maxLength bytes,
// within the bitmap's clip rectangle; returns the pixels advanced.
int DrawTextInBitmap(TextRenderer const *renderer, Bitmap &bitmap, Pixel colour, int x, int y,
                     char const *text, int maxLength);

// Width of the text up to maxLength bytes: the cells times the character width for a
// fixed-pitch font, else the sum of the advances.
int TextWidth(TextRenderer const *renderer, char const *text, int maxLength = 9999);

// The colour of every back-buffer text call below (starts as 0).
void SetTextColour(Colour colour);
Pixel GetTextColour();

// Back-buffer text; x and y are truncated towards zero. Return the pixels advanced.
int DrawString(TextRenderer const *renderer, double x, double y, char const *text,
               int maxLength = 9999);
// printf-formatted into 512 characters, drawn at (x, y).
int DrawStringF(TextRenderer const *renderer, double x, double y, char const *format, ...)
    __attribute__((format(printf, 4, 5)));
// Ends 2 pixels left of x.
int DrawStringRightF(TextRenderer const *renderer, double x, double y, char const *format, ...)
    __attribute__((format(printf, 4, 5)));
// Centred on x.
int DrawStringCentreF(TextRenderer const *renderer, double x, double y, char const *format, ...)
    __attribute__((format(printf, 4, 5)));

// A document line in the main font: printable characters as text, each control byte
// (below 32) as a grey box one character wide. Returns the advance.
int DrawLineWithControlBoxes(char const *text, int length, int x, int y);

// The program's fonts: the Fonts service.
struct Fonts {
    std::unique_ptr<TextRenderer> prop;   // the interface font
    std::unique_ptr<TextRenderer> main;   // the document font
    std::unique_ptr<TextRenderer> zoomed; // the document views' font while zoomed, else none
};

// The installed fonts; nullptr while the service or that font is absent.
TextRenderer *GetPropFont();
TextRenderer *GetMainFont();
// The document views' text: the zoomed font, or the main one.
TextRenderer *GetDocumentFont();

// Text drawn by the program itself: a font is rasterised once, without anti-aliasing, into
// horizontal pixel runs for each of the 256 character codes (128-255 as Windows-1252), and
// drawing a string writes those runs into a Bitmap in one colour.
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
#include <memory>
#include <string>
#include <vector>

// A run of set pixels in a glyph cell: row y (0 at the top), columns x .. x + length - 1.
struct GlyphRun {
    int x = 0;
    int y = 0;
    int length = 0;
};

struct Glyph {
    int advance = 0;
    // One past the rightmost inked column (0 for a blank glyph); may exceed the advance.
    int inkRight = 0;
    // Rows top to bottom, left to right within a row; always inside the glyph cell.
    std::vector<GlyphRun> runs;
};

class TextRenderer {
public:
    // Takes the rasterised glyphs, clips their runs to the cell (the widest advance by
    // characterHeight) and works out the pitch: when every printable character has the
    // same advance the font is fixed pitch, and then every code gets that advance so that
    // TextWidth is exact.
    TextRenderer(std::array<Glyph, 256> glyphs, int characterHeight, std::string faceName);

    Glyph const &GetGlyph(unsigned char code) const { return m_glyphs[code]; }
    bool IsFixedPitch() const { return m_fixedPitch; }
    int GetMaxCharWidth() const { return m_maxCharWidth; }
    int GetCharHeight() const { return m_charHeight; }
    // The family the font was made from (which may differ from the one asked for).
    std::string const &GetFaceName() const { return m_faceName; }

private:
    std::array<Glyph, 256> m_glyphs;
    bool m_fixedPitch = false;
    int m_maxCharWidth = 0;
    int m_charHeight = 0;
    std::string m_faceName;
};

// Finds the family with fontconfig at the size in points (96 dots per inch), medium weight,
// and rasterises it. nullptr when the size is below 4 or above 1000. A family other than
// the one asked for (aliases such as "monospace" excepted) gives a warning and is used.
std::unique_ptr<TextRenderer> CreateTextRenderer(char const *faceName, int sizeInPoints);

// Draws text with its top-left corner at (x, y) until its end or maxLength characters,
// within the bitmap's clip rectangle; returns the pixels advanced.
int DrawTextInBitmap(TextRenderer const *renderer, Bitmap &bitmap, Pixel colour, int x, int y,
                     char const *text, int maxLength);

// Width of the text up to maxLength characters: the count times the character width for a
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

// A document line in the main font: printable characters (32 and above, 128-255 included)
// as text, each control character as a grey box one character wide. Returns the advance.
int DrawLineWithControlBoxes(char const *text, int length, int x, int y);

// The program's two fonts: the Fonts service.
struct Fonts {
    std::unique_ptr<TextRenderer> prop; // the interface font
    std::unique_ptr<TextRenderer> main; // the document font
};

// The installed fonts; nullptr while the service or that font is absent.
TextRenderer *GetPropFont();
TextRenderer *GetMainFont();

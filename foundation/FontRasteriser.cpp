// CreateTextRenderer: fontconfig finds the font, FreeType renders each character code
// in monochrome, and the set pixels become runs.
#include "foundation/TextRenderer.h"

#include "foundation/Diagnostics.h"
#include "foundation/FontMatch.h"
#include "foundation/Windows1252.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>

namespace {

constexpr int kMinPointSize = 4;
constexpr int kMaxPointSize = 1000;
constexpr int kDotsPerInch = 96;

char32_t CodePointOf(int code)
{
    return Windows1252CodePoint(static_cast<unsigned char>(code));
}

struct FreeTypeLibrary {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~FreeTypeLibrary()
    {
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }
};

// Windows' pixel height for a point size: rounded like MulDiv.
int PixelSizeForPoints(int points)
{
    return (points * kDotsPerInch + 36) / 72;
}

bool SetPixelSize(FT_Face face, int pixelSize)
{
    if (FT_IS_SCALABLE(face))
        return FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelSize)) == 0;
    if (face->num_fixed_sizes <= 0)
        return false;
    // A bitmap font: the strike nearest the size asked for.
    int best = 0;
    for (int i = 1; i < face->num_fixed_sizes; ++i) {
        if (std::abs(face->available_sizes[i].height - pixelSize) <
            std::abs(face->available_sizes[best].height - pixelSize))
            best = i;
    }
    return FT_Select_Size(face, best) == 0;
}

// Ascent and descent in whole pixels, from the metrics Windows uses for a TrueType font
// (OS/2 usWinAscent/usWinDescent), else the face's ascender and descender.
void ReadVerticalMetrics(FT_Face face, int pixelSize, int &ascent, int &descent)
{
    if (!FT_IS_SCALABLE(face)) {
        ascent = int(face->size->metrics.ascender >> 6);
        descent = int(-face->size->metrics.descender >> 6);
        return;
    }
    double const scale = double(pixelSize) / face->units_per_EM;
    auto const *os2 = static_cast<TT_OS2 const *>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
        ascent = int(std::lround(os2->usWinAscent * scale));
        descent = int(std::lround(os2->usWinDescent * scale));
    } else {
        ascent = int(std::lround(face->ascender * scale));
        descent = int(std::lround(-face->descender * scale));
    }
}

bool IsSet(FT_Bitmap const &bitmap, int column, int row)
{
    unsigned char const *line = bitmap.buffer + row * bitmap.pitch;
    if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
        return (line[column >> 3] >> (7 - (column & 7))) & 1;
    if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY)
        return line[column] >= 128;
    return false;
}

// The runs of one rendered glyph, placed in the cell whose top row is `ascent` pixels above
// the baseline. Clipping to the cell happens once all widths are known.
Glyph RasteriseGlyph(FT_Face face, int code, int ascent)
{
    Glyph glyph;
    char32_t const codePoint = CodePointOf(code);
    FT_UInt const index = codePoint ? FT_Get_Char_Index(face, codePoint) : 0;
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0)
        return glyph;
    FT_GlyphSlot const slot = face->glyph;
    glyph.advance = int((slot->advance.x + 32) >> 6);
    FT_Bitmap const &bitmap = slot->bitmap;
    int const top = ascent - slot->bitmap_top;
    for (int row = 0; row < int(bitmap.rows); ++row) {
        int column = 0;
        while (column < int(bitmap.width)) {
            if (!IsSet(bitmap, column, row)) {
                ++column;
                continue;
            }
            int const start = column;
            while (column < int(bitmap.width) && IsSet(bitmap, column, row))
                ++column;
            glyph.runs.push_back(GlyphRun{slot->bitmap_left + start, top + row, column - start});
        }
    }
    return glyph;
}

} // namespace

std::unique_ptr<TextRenderer> CreateTextRenderer(char const *faceName, int sizeInPoints)
{
    if (sizeInPoints < kMinPointSize || sizeInPoints > kMaxPointSize)
        return nullptr;
    std::string const requested = faceName ? faceName : "";
    int const pixelSize = PixelSizeForPoints(sizeInPoints);

    FontMatch match;
    FreeTypeLibrary freeType;
    bool const found = MatchFont(requested, pixelSize, match) &&
                       FT_Init_FreeType(&freeType.library) == 0 &&
                       FT_New_Face(freeType.library, match.file.c_str(), match.faceIndex,
                                   &freeType.face) == 0 &&
                       SetPixelSize(freeType.face, pixelSize);
    ReleaseAssert(found, "Couldn't find font '%s'", requested.c_str());

    std::string const chosen = match.families.empty() ? std::string(freeType.face->family_name
                                                                        ? freeType.face->family_name
                                                                        : "")
                                                      : match.families.front();
    ReleaseWarning(IsRequestedFamily(requested, match),
                   "Attempt to load font '%s' failed.\n'%s' will be used instead.",
                   requested.c_str(), chosen.c_str());

    int ascent = 0;
    int descent = 0;
    ReadVerticalMetrics(freeType.face, pixelSize, ascent, descent);
    std::array<Glyph, 256> glyphs;
    for (int code = 0; code < 256; ++code)
        glyphs[code] = RasteriseGlyph(freeType.face, code, ascent);
    return std::make_unique<TextRenderer>(std::move(glyphs), ascent + descent, chosen);
}

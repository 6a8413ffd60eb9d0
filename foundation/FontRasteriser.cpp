// CreateTextRenderer: fontconfig finds the font, FreeType renders each character code
// (monochrome, or grayscale with light hinting), and the covered pixels become runs and
// blends. The font stays open to rasterise other code points on first use, with fallback
// fonts from fontconfig for the characters it lacks.
#include "foundation/TextRenderer.h"

#include "foundation/Diagnostics.h"
#include "foundation/FontMatch.h"
#include "foundation/GlyphInk.h"
#include "foundation/Windows1252.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

namespace {

constexpr int kMinPointSize = 4;
constexpr int kMaxPointSize = 1000;
constexpr int kDotsPerInch = 96;

char32_t CodePointOf(int code)
{
    return Windows1252CodePoint(static_cast<unsigned char>(code));
}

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

// Coverage of one pixel, 0..255.
unsigned CoverageAt(FT_Bitmap const &bitmap, int column, int row)
{
    unsigned char const *line = bitmap.buffer + row * bitmap.pitch;
    if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
        return ((line[column >> 3] >> (7 - (column & 7))) & 1) ? 255 : 0;
    if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY)
        return line[column];
    return 0;
}

// The runs (fully covered pixels) and blends (partly covered ones) of one glyph, placed in
// the cell whose top row is `ascent` pixels above the baseline. Clipping to the cell
// happens once all widths are known.
Glyph RasteriseGlyph(FT_Face face, FT_UInt index, int ascent, bool antiAliased)
{
    Glyph glyph;
    FT_Int32 const flags = FT_LOAD_RENDER | (antiAliased ? FT_LOAD_TARGET_LIGHT : FT_LOAD_TARGET_MONO);
    if (FT_Load_Glyph(face, index, flags) != 0)
        return glyph;
    FT_GlyphSlot const slot = face->glyph;
    glyph.advance = int((slot->advance.x + 32) >> 6);
    FT_Bitmap const &bitmap = slot->bitmap;
    int const top = ascent - slot->bitmap_top;
    for (int row = 0; row < int(bitmap.rows); ++row) {
        int column = 0;
        while (column < int(bitmap.width)) {
            unsigned const coverage = CoverageAt(bitmap, column, row);
            if (coverage == 0) {
                ++column;
                continue;
            }
            if (coverage < 255) {
                glyph.blends.push_back(GlyphBlend{slot->bitmap_left + column, top + row,
                                                  static_cast<std::uint8_t>(coverage)});
                ++column;
                continue;
            }
            int const start = column;
            while (column < int(bitmap.width) && CoverageAt(bitmap, column, row) == 255)
                ++column;
            glyph.runs.push_back(GlyphRun{slot->bitmap_left + start, top + row, column - start});
        }
    }
    return glyph;
}

// Ink left of the pen (a negative left bearing, as "i" with an accent has at small sizes)
// or right of the advance (a "<" one pixel too wide for its cell) would be cut at the
// cell's edge: it is moved into the cell as far as it goes.
void KeepInkInsideAdvance(Glyph &glyph)
{
    InkSpan const ink = InkColumnsOf(glyph);
    if (ink.Empty() || ink.end <= 0)
        return;
    ShiftColumns(glyph, ink.first < 0 ? -ink.first : -std::min(ink.first, std::max(ink.end - glyph.advance, 0)));
}

// The open font and its fallbacks, kept for the code points rasterised on first use.
class FreeTypeGlyphSource : public GlyphSource {
public:
    FreeTypeGlyphSource(std::string family, int pixelSize, bool antiAliased)
        : m_family(std::move(family)), m_pixelSize(pixelSize), m_antiAliased(antiAliased)
    {
    }
    ~FreeTypeGlyphSource() override
    {
        for (auto &entry : m_fallbacks) {
            if (entry.second)
                FT_Done_Face(entry.second);
        }
        if (m_face)
            FT_Done_Face(m_face);
        if (m_library)
            FT_Done_FreeType(m_library);
    }

    bool Open(FontMatch const &match)
    {
        m_face = OpenFace(match);
        return m_face != nullptr;
    }
    FT_Face Face() const { return m_face; }
    // The cell the glyphs are placed in: its top row is `ascent` pixels above the baseline.
    void SetCell(int ascent, int height)
    {
        m_ascent = ascent;
        m_cellHeight = height;
    }

    Glyph RasteriseByte(char32_t codePoint)
    {
        FT_UInt const index = codePoint ? FT_Get_Char_Index(m_face, codePoint) : 0;
        return RasteriseGlyph(m_face, index, m_ascent, m_antiAliased);
    }

    bool Rasterise(char32_t codePoint, Glyph &glyph) override
    {
        FT_Face face = m_face;
        FT_UInt index = FT_Get_Char_Index(face, codePoint);
        if (index == 0) {
            face = FallbackFace(codePoint);
            index = face ? FT_Get_Char_Index(face, codePoint) : 0;
        }
        if (index == 0)
            return false;
        glyph = RasteriseGlyph(face, index, m_ascent, m_antiAliased);
        KeepInkInsideAdvance(glyph);
        FitIntoCell(face, index, glyph);
        return true;
    }

private:
    FT_Face OpenFace(FontMatch const &match)
    {
        if (!m_library && FT_Init_FreeType(&m_library) != 0) {
            m_library = nullptr;
            return nullptr;
        }
        FT_Face face = nullptr;
        if (FT_New_Face(m_library, match.file.c_str(), match.faceIndex, &face) != 0)
            return nullptr;
        if (!SetPixelSize(face, m_pixelSize)) {
            FT_Done_Face(face);
            return nullptr;
        }
        return face;
    }

    // The line was made for the byte glyphs: a character beyond them (a cedilla below a
    // capital, or one from a fallback font with its own ascent and descent) is moved up or
    // down into the line, and one taller than the line is rasterised smaller until it
    // fits, so that no ink is cut.
    void FitIntoCell(FT_Face face, FT_UInt index, Glyph &glyph)
    {
        InkSpan ink = InkRowsOf(glyph);
        int size = m_pixelSize;
        while (ink.end - ink.first > m_cellHeight && size > 1 && FT_IS_SCALABLE(face)) {
            size = std::max(1, std::min(size - 1, size * m_cellHeight / (ink.end - ink.first)));
            if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(size)) != 0)
                break;
            glyph = RasteriseGlyph(face, index, m_ascent, m_antiAliased);
            ink = InkRowsOf(glyph);
        }
        if (FT_IS_SCALABLE(face))
            SetPixelSize(face, m_pixelSize);
        if (ink.Empty())
            return;
        if (ink.first < 0)
            ShiftRows(glyph, -ink.first);
        else if (ink.end > m_cellHeight)
            ShiftRows(glyph, std::max(m_cellHeight - ink.end, -ink.first));
    }

    // A font that has the character, opened once per file and kept.
    FT_Face FallbackFace(char32_t codePoint)
    {
        FontMatch match;
        if (!MatchFontForCodePoint(codePoint, m_family, m_pixelSize, match))
            return nullptr;
        auto const key = std::make_pair(match.file, match.faceIndex);
        auto found = m_fallbacks.find(key);
        if (found == m_fallbacks.end())
            found = m_fallbacks.emplace(key, OpenFace(match)).first;
        return found->second;
    }

    std::string m_family;
    int m_pixelSize = 0;
    bool m_antiAliased = false;
    int m_ascent = 0;
    int m_cellHeight = 0;
    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
    std::map<std::pair<std::string, int>, FT_Face> m_fallbacks;
};

} // namespace

std::unique_ptr<TextRenderer> CreateTextRenderer(char const *faceName, int sizeInPoints, bool antiAliased)
{
    if (sizeInPoints < kMinPointSize || sizeInPoints > kMaxPointSize)
        return nullptr;
    std::string const requested = faceName ? faceName : "";
    int const pixelSize = PixelSizeForPoints(sizeInPoints);

    FontMatch match;
    auto source = std::make_unique<FreeTypeGlyphSource>(requested, pixelSize, antiAliased);
    bool const found = MatchFont(requested, pixelSize, match) && source->Open(match);
    ReleaseAssert(found, "Couldn't find font '%s'", requested.c_str());
    FT_Face const face = source->Face();

    std::string const chosen = match.families.empty()
                                   ? std::string(face->family_name ? face->family_name : "")
                                   : match.families.front();
    ReleaseWarning(IsRequestedFamily(requested, match),
                   "Attempt to load font '%s' failed.\n'%s' will be used instead.",
                   requested.c_str(), chosen.c_str());

    int ascent = 0;
    int descent = 0;
    ReadVerticalMetrics(face, pixelSize, ascent, descent);
    source->SetCell(ascent, ascent + descent);
    std::array<Glyph, 256> glyphs;
    for (int code = 0; code < 256; ++code)
        glyphs[code] = source->RasteriseByte(CodePointOf(code));
    // Hinting and accents can reach past the font's own ascent and descent (an underscore
    // a pixel below it at some sizes): the line grows to hold every glyph's ink.
    InkSpan all{0, ascent + descent};
    for (Glyph &glyph : glyphs) {
        KeepInkInsideAdvance(glyph);
        InkSpan const ink = InkRowsOf(glyph);
        if (!ink.Empty())
            all = InkSpan{std::min(all.first, ink.first), std::max(all.end, ink.end)};
    }
    if (all.first < 0) {
        for (Glyph &glyph : glyphs)
            ShiftRows(glyph, -all.first);
    }
    int const height = all.end - all.first;
    source->SetCell(ascent - all.first, height);
    return std::make_unique<TextRenderer>(std::move(glyphs), height, chosen, std::move(source));
}

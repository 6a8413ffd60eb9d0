// The line height covers every glyph's ink: each printable character keeps every row of
// ink that FreeType renders for it, at every size a user can choose, in both fonts the
// editor starts with, monochrome and anti-aliased. Fallback glyphs (characters the font
// lacks) are placed inside the line too.
#include "foundation/FontMatch.h"
#include "foundation/TextRenderer.h"
#include "foundation/Windows1252.h"

#include "tests/support/FakePlatform.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <set>
#include <string>

namespace {

int PixelSizeForPoints(int points)
{
    return (points * 96 + 36) / 72;
}

// The rows of a glyph that hold any ink, as the renderer keeps them.
int InkRowsKept(Glyph const &glyph)
{
    std::set<int> rows;
    for (GlyphRun const &run : glyph.runs)
        rows.insert(run.y);
    for (GlyphBlend const &blend : glyph.blends)
        rows.insert(blend.y);
    return int(rows.size());
}

// The rows of ink FreeType itself renders for the character, independently of the renderer.
class FreeTypeReference {
public:
    FreeTypeReference(std::string const &family, int points, bool antiAliased) : m_antiAliased(antiAliased)
    {
        FontMatch match;
        if (!MatchFont(family, PixelSizeForPoints(points), match) || FT_Init_FreeType(&m_library) != 0)
            return;
        if (FT_New_Face(m_library, match.file.c_str(), match.faceIndex, &m_face) != 0) {
            m_face = nullptr;
            return;
        }
        FT_Set_Pixel_Sizes(m_face, 0, FT_UInt(PixelSizeForPoints(points)));
    }
    ~FreeTypeReference()
    {
        if (m_face)
            FT_Done_Face(m_face);
        if (m_library)
            FT_Done_FreeType(m_library);
    }
    bool IsOpen() const { return m_face != nullptr; }

    int InkRows(char32_t codePoint)
    {
        FT_Int32 const flags = FT_LOAD_RENDER | (m_antiAliased ? FT_LOAD_TARGET_LIGHT : FT_LOAD_TARGET_MONO);
        if (FT_Load_Char(m_face, codePoint, flags) != 0)
            return -1;
        FT_Bitmap const &bitmap = m_face->glyph->bitmap;
        int rows = 0;
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            unsigned char const *line = bitmap.buffer + int(row) * bitmap.pitch;
            bool inked = false;
            for (unsigned column = 0; column < bitmap.width && !inked; ++column)
                inked = bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? ((line[column >> 3] >> (7 - (column & 7))) & 1)
                                                                : line[column] != 0;
            rows += inked ? 1 : 0;
        }
        return rows;
    }

private:
    bool m_antiAliased = false;
    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
};

struct FontCase {
    char const *family;
    bool antiAliased;
};

} // namespace

TEST(GlyphInk, EveryPrintableCharacterKeepsAllItsInkRowsFromSixToSeventyTwoPoints)
{
    FakePlatform platform;
    for (FontCase const font : {FontCase{"DejaVu Sans Mono", false}, FontCase{"DejaVu Sans Mono", true},
                                FontCase{"DejaVu Sans", false}, FontCase{"DejaVu Sans", true}}) {
        for (int points = 6; points <= 72; ++points) {
            SCOPED_TRACE(std::string(font.family) + (font.antiAliased ? " anti-aliased " : " ") +
                         std::to_string(points) + " points");
            std::unique_ptr<TextRenderer> renderer = CreateTextRenderer(font.family, points, font.antiAliased);
            FreeTypeReference reference(font.family, points, font.antiAliased);
            ASSERT_TRUE(renderer && reference.IsOpen());
            int lost = 0;
            std::string lostCharacters;
            for (int code = 33; code < 256; ++code) {
                if (code >= 127 && code < 160)
                    continue;
                char32_t const codePoint = Windows1252CodePoint(static_cast<unsigned char>(code));
                int const expected = reference.InkRows(codePoint);
                int const kept = InkRowsKept(renderer->GetGlyph(static_cast<unsigned char>(code)));
                if (kept != expected) {
                    ++lost;
                    lostCharacters += std::to_string(code) + ": " + std::to_string(kept) + " of " +
                                      std::to_string(expected) + " rows; ";
                }
            }
            EXPECT_EQ(lost, 0) << lostCharacters;
        }
    }
    EXPECT_TRUE(platform.m_boxes.empty());
}

TEST(GlyphInk, TheUnderscoreIsInsideTheLineAtTheSizesWhereItVanished)
{
    // The reported faults: at 14 and 18 points "scan_once" was drawn as "scan once".
    FakePlatform platform;
    for (int points : {14, 18}) {
        for (bool antiAliased : {false, true}) {
            std::unique_ptr<TextRenderer> renderer = CreateTextRenderer("DejaVu Sans Mono", points, antiAliased);
            ASSERT_TRUE(renderer);
            Glyph const &underscore = renderer->GetGlyph('_');
            EXPECT_GT(underscore.runs.size() + underscore.blends.size(), 0u) << points << " points";
            for (GlyphRun const &run : underscore.runs)
                EXPECT_LT(run.y, renderer->GetCharHeight()) << points << " points";
        }
    }
}

TEST(GlyphInk, ACharacterBeyondTheByteTableIsPlacedInsideTheLine)
{
    // The line is made for the byte glyphs. Characters the document font lacks come from
    // another font with other metrics, and some of its own reach further (a cedilla below
    // a capital); their ink is moved (or made smaller) to fit the line rather than cut.
    FakePlatform platform;
    for (int points : {6, 7, 9, 10, 13, 14, 18, 40, 72}) {
        std::unique_ptr<TextRenderer> renderer = CreateTextRenderer("DejaVu Sans Mono", points, true);
        ASSERT_TRUE(renderer);
        for (char32_t codePoint : {char32_t(0x4E2D), char32_t(0xFF47), char32_t(0xFF3F), char32_t(0x5DDE), char32_t(0x1EAA), char32_t(0x01FA),
                                    char32_t(0x0122), char32_t(0x0137), char32_t(0x0146)}) {
            FontMatch match;
            ASSERT_TRUE(MatchFontForCodePoint(codePoint, "DejaVu Sans Mono", PixelSizeForPoints(points), match));
            FreeTypeReference reference(match.families.empty() ? "" : match.families.front(), points, true);
            Glyph const &glyph = renderer->GetCodePointGlyph(codePoint);
            int const kept = InkRowsKept(glyph);
            int const full = reference.InkRows(codePoint);
            SCOPED_TRACE(std::to_string(points) + " points, U+" + std::to_string(unsigned(codePoint)));
            if (full <= renderer->GetCharHeight())
                EXPECT_EQ(kept, full);
            else
                EXPECT_GE(kept, renderer->GetCharHeight() * 3 / 4);
        }
    }
}


// Drawing UTF-8 text: code points beyond the byte table, fallback fonts, wide characters,
// combining marks, invalid bytes and anti-aliased ink.
#include "foundation/TextRenderer.h"

#include "tests/support/FakePlatform.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr Pixel kInk = MakePixel(0, 0, 0);
constexpr Pixel kPaper = MakePixel(255, 255, 255);

#define CJK "\xE4\xB8\xAD"

class Utf8Text : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        FakePlatform platform;
        s_mono = CreateTextRenderer("DejaVu Sans Mono", 10).release();
        s_smooth = CreateTextRenderer("DejaVu Sans Mono", 10, true).release();
    }
    static void TearDownTestSuite()
    {
        delete s_mono;
        delete s_smooth;
        s_mono = s_smooth = nullptr;
    }

    // The text drawn in ink on paper at (4, 2) of a fresh bitmap: its pixels, row by row.
    static std::vector<Pixel> Draw(TextRenderer const *font, std::string const &text, int *advanced = nullptr)
    {
        Bitmap bitmap(160, 30);
        bitmap.Clear(kPaper);
        int const advance = DrawTextInBitmap(font, bitmap, kInk, 4, 2, text.c_str(), 9999);
        if (advanced)
            *advanced = advance;
        return std::vector<Pixel>(bitmap.Pixels(), bitmap.Pixels() + 160 * 30);
    }

    // Columns that hold any ink, relative to the pen's start.
    static std::set<int> InkColumns(std::vector<Pixel> const &pixels)
    {
        std::set<int> columns;
        for (size_t i = 0; i < pixels.size(); ++i) {
            if ((pixels[i] & 0xffffff) != (kPaper & 0xffffff))
                columns.insert(static_cast<int>(i % 160) - 4);
        }
        return columns;
    }

    static TextRenderer *s_mono;
    static TextRenderer *s_smooth;
};

TextRenderer *Utf8Text::s_mono = nullptr;
TextRenderer *Utf8Text::s_smooth = nullptr;

TEST_F(Utf8Text, AWideCharacterCoversTwoCells)
{
    int const cell = s_mono->GetMaxCharWidth();
    EXPECT_EQ(TextWidth(s_mono, CJK), 2 * cell);
    EXPECT_EQ(TextWidth(s_mono, "a" CJK "b"), 4 * cell);
    int advanced = 0;
    std::set<int> const ink = InkColumns(Draw(s_mono, CJK, &advanced));
    EXPECT_EQ(advanced, 2 * cell);
    ASSERT_FALSE(ink.empty());
    EXPECT_LT(*ink.begin(), cell);     // ink in the first cell
    EXPECT_GE(*ink.rbegin(), cell);    // and in the second
    EXPECT_LT(*ink.rbegin(), 2 * cell);
    // What follows starts after both cells.
    std::set<int> const after = InkColumns(Draw(s_mono, CJK "|"));
    std::set<int> const bar = InkColumns(Draw(s_mono, "  |"));
    EXPECT_TRUE(after.count(*bar.begin())) << "the bar is drawn at the third cell";
}

TEST_F(Utf8Text, AMissingGlyphFallsBackToAnotherFont)
{
    // The document font has no CJK; another font draws it, and not as the missing box.
    Glyph const &ideograph = s_mono->GetCodePointGlyph(0x4E2D);
    Glyph const &box = s_mono->GetGlyph(0x81);
    EXPECT_FALSE(ideograph.runs.empty());
    EXPECT_NE(Draw(s_mono, CJK), Draw(s_mono, "\xC2\x81"));
    // Two different ideographs draw differently (both are real glyphs).
    EXPECT_NE(Draw(s_mono, CJK), Draw(s_mono, "\xE6\x96\x87"));
    EXPECT_NE(ideograph.runs.size(), box.runs.size());
}

TEST_F(Utf8Text, InvalidBytesDrawTheirWindows1252Glyph)
{
    // A lone 0x80 is the euro sign of Windows-1252; a lone 0xE9 is e acute.
    EXPECT_EQ(Draw(s_mono, "\x80"), Draw(s_mono, "\xE2\x82\xAC"));
    EXPECT_EQ(Draw(s_mono, "caf\xE9"), Draw(s_mono, "caf\xC3\xA9"));
    EXPECT_NE(Draw(s_mono, "\x80"), Draw(s_mono, " "));
    EXPECT_EQ(TextWidth(s_mono, "caf\xE9"), 4 * s_mono->GetMaxCharWidth());
}

TEST_F(Utf8Text, ACombiningMarkIsDrawnOverTheCharacterBefore)
{
    int const cell = s_mono->GetMaxCharWidth();
    int advanced = 0;
    std::vector<Pixel> const marked = Draw(s_mono, "e\xCC\x81", &advanced);
    EXPECT_EQ(advanced, cell);
    EXPECT_NE(marked, Draw(s_mono, "e"));
    std::set<int> const ink = InkColumns(marked);
    EXPECT_LT(*ink.rbegin(), cell);
}

TEST_F(Utf8Text, AntiAliasedInkHasIntermediateValues)
{
    auto levels = [](std::vector<Pixel> const &pixels) {
        std::set<unsigned> greens;
        for (Pixel pixel : pixels)
            greens.insert((pixel >> 8) & 0xff);
        return greens;
    };
    std::set<unsigned> const smooth = levels(Draw(s_smooth, "aw" CJK));
    EXPECT_GT(smooth.size(), 5u);
    EXPECT_TRUE(smooth.count(0));
    EXPECT_TRUE(smooth.count(255));
    std::set<unsigned> const sharp = levels(Draw(s_mono, "aw" CJK));
    EXPECT_EQ(sharp, (std::set<unsigned>{0, 255}));
    // The cell stays as wide; its height holds the ink of each mode's hinting, which may
    // reach a row further.
    EXPECT_EQ(s_smooth->GetMaxCharWidth(), s_mono->GetMaxCharWidth());
    EXPECT_NEAR(s_smooth->GetCharHeight(), s_mono->GetCharHeight(), 1);
    EXPECT_TRUE(s_smooth->IsFixedPitch());
}

TEST_F(Utf8Text, BlendsStayInsideTheClipRectangle)
{
    Bitmap bitmap(40, 20);
    bitmap.Clear(kPaper);
    bitmap.SetClipRect(10, 0, 6, 20);
    DrawTextInBitmap(s_smooth, bitmap, kInk, 8, 2, "MW" CJK, 9999);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 40; ++x) {
            if (x < 10 || x >= 16) {
                ASSERT_EQ(bitmap.Row(y)[x], kPaper) << x << "," << y;
            }
        }
    }
}

} // namespace

/*
 * Rasterises two DejaVu faces and a hand-made font, then checks their glyph tables, measured
 * widths, clipped drawing and the string calls that write to the back buffer. The Fonts fixture
 * rasterises once and lends the same two renderers to its tests, so a test must leave them
 * unchanged. Canvas supplies a bitmap with a marked border around the clip, which turns a stray
 * write into a failed comparison. BackBufferText builds on Fonts and also points the process-wide
 * back buffer and text colour at its own canvas, resetting both when the test ends.
 */
#include "foundation/Service.h"
#include "foundation/TextRenderer.h"

#include "tests/support/FakePlatform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Differs from both ink and paper, so text or background written outside the clip rectangle
// changes a canary pixel and is noticed.
constexpr Pixel kCanary = MakePixel(0x5a, 0xa5, 0x3c);
constexpr Pixel kInk = MakePixel(0, 0, 0);
constexpr Pixel kPaper = MakePixel(255, 255, 255);

// The real DejaVu fonts, rasterised once for all the tests here.
class Fonts : public testing::Test {
protected:
    // The renderers are released from their unique_ptrs into static pointers, so TearDownTestSuite
    // has to delete them. The fake platform lives only for this call, long enough to record a
    // warning box if either family were substituted.
    static void SetUpTestSuite()
    {
        FakePlatform platform; // a substitution would show up as a box here
        s_mono = CreateTextRenderer("DejaVu Sans Mono", 10).release();
        s_prop = CreateTextRenderer("DejaVu Sans", 8).release();
        ASSERT_TRUE(platform.m_boxes.empty());
    }
    static void TearDownTestSuite()
    {
        delete s_mono;
        delete s_prop;
        s_mono = s_prop = nullptr;
    }

    static TextRenderer *s_mono;
    static TextRenderer *s_prop;
};

TextRenderer *Fonts::s_mono = nullptr;
TextRenderer *Fonts::s_prop = nullptr;

TEST_F(Fonts, MonospaceIsFixedPitchAndWidthsAreExact)
{
    ASSERT_NE(s_mono, nullptr);
    EXPECT_TRUE(s_mono->IsFixedPitch());
    EXPECT_EQ(s_mono->GetFaceName(), "DejaVu Sans Mono");
    int const cell = s_mono->GetMaxCharWidth();
    EXPECT_GE(cell, 6);
    EXPECT_GE(s_mono->GetCharHeight(), 12); // 10 points at 96 dpi is 13 pixels
    EXPECT_LE(s_mono->GetCharHeight(), 18);
    // The last argument limits the number of characters, not pixels: 9999 measures the whole
    // string, while the 2 below stops after "ab".
    EXPECT_EQ(TextWidth(s_mono, "abc", 9999), 3 * cell);
    EXPECT_EQ(TextWidth(s_mono, "abcdef", 2), 2 * cell);
    // A tab, a control code and a lone high byte each measure one cell; a tab is not expanded to a
    // tab stop here.
    EXPECT_EQ(TextWidth(s_mono, "\t\x01\xc8", 9999), 3 * cell);
    EXPECT_EQ(TextWidth(s_mono, "", 9999), 0);
    for (int code = 0; code < 256; ++code)
        ASSERT_EQ(s_mono->GetGlyph((unsigned char)code).advance, cell) << code;
}

// The width is the plain sum of the advances, with no kerning between neighbours. Code that
// positions a caret by adding up advances depends on this equality.
TEST_F(Fonts, ProportionalWidthIsTheSumOfAdvances)
{
    ASSERT_NE(s_prop, nullptr);
    EXPECT_FALSE(s_prop->IsFixedPitch());
    int const w = s_prop->GetGlyph('W').advance;
    int const i = s_prop->GetGlyph('i').advance;
    int const l = s_prop->GetGlyph('l').advance;
    EXPECT_GT(w, i);
    EXPECT_EQ(TextWidth(s_prop, "Wil", 9999), w + i + l);
    EXPECT_EQ(TextWidth(s_prop, "Wil", 2), w + i);
    EXPECT_LE(w, s_prop->GetMaxCharWidth());
}

// A space moves the pen without inking anything. The byte passed to GetGlyph is read as
// Windows-1252, so codes from 0x80 up must have shapes too.
TEST_F(Fonts, SpaceHasAnAdvanceAndNoRuns)
{
    for (TextRenderer const *font : {s_mono, s_prop}) {
        EXPECT_GT(font->GetGlyph(' ').advance, 0);
        EXPECT_TRUE(font->GetGlyph(' ').runs.empty());
        EXPECT_FALSE(font->GetGlyph('x').runs.empty());
        EXPECT_FALSE(font->GetGlyph(0xC9).runs.empty());  // E acute
        EXPECT_FALSE(font->GetGlyph(0x80).runs.empty());  // the euro sign of Windows-1252
    }
}

TEST_F(Fonts, EveryRunLiesInsideItsCellInScanningOrder)
{
    for (TextRenderer const *font : {s_mono, s_prop}) {
        for (int code = 0; code < 256; ++code) {
            Glyph const &glyph = font->GetGlyph((unsigned char)code);
            int lastY = -1;
            // This is the column just after the previous run, and the next run on that row must
            // start beyond it. After a run at x 2 of length 3 it is 5, so a neighbour may start at
            // 6 but not at 5: touching runs have to be one run.
            int lastEnd = -1;
            for (GlyphRun const &run : glyph.runs) {
                ASSERT_GE(run.x, 0) << code;
                ASSERT_GT(run.length, 0) << code;
                // The bound is the widest cell and not the glyph's own advance, because ink may
                // reach past the advance.
                ASSERT_LE(run.x + run.length, font->GetMaxCharWidth()) << code;
                ASSERT_GE(run.y, 0) << code;
                ASSERT_LT(run.y, font->GetCharHeight()) << code;
                ASSERT_TRUE(run.y > lastY || (run.y == lastY && run.x > lastEnd)) << code;
                lastY = run.y;
                lastEnd = run.x + run.length;
            }
        }
    }
}

// The accepted sizes start at 4, and a refused size gives a null pointer, so callers have to test
// the result before using it.
TEST(TextRendererCreation, SizesOutsideFourToAThousandGiveNoRenderer)
{
    EXPECT_EQ(CreateTextRenderer("DejaVu Sans", 3), nullptr);
    EXPECT_EQ(CreateTextRenderer("DejaVu Sans", 1001), nullptr);
    EXPECT_EQ(CreateTextRenderer("DejaVu Sans", -10), nullptr);
    std::unique_ptr<TextRenderer> smallest = CreateTextRenderer("DejaVu Sans", 4);
    ASSERT_NE(smallest, nullptr);
    EXPECT_GT(smallest->GetCharHeight(), 0);
}

TEST(TextRendererCreation, AnotherFamilyWarnsButAliasesDoNot)
{
    struct {
        char const *family;
        bool warns;
    } const cases[] = {
        {"NoSuchFamilyAnywhere", true},
        {"monospace", false},
        {"sans", false},
        {"serif", false},
        {"dejavu sans mono", false}, // the family, in other letter case
    };
    for (auto const &c : cases) {
        SCOPED_TRACE(c.family);
        // A new platform for each case starts with no boxes, so the count below belongs to this
        // family alone.
        FakePlatform platform;
        std::unique_ptr<TextRenderer> font = CreateTextRenderer(c.family, 10);
        ASSERT_NE(font, nullptr); // the substitute is used either way
        if (!c.warns) {
            EXPECT_TRUE(platform.m_boxes.empty());
            continue;
        }
        ASSERT_EQ(platform.m_boxes.size(), 1u);
        EXPECT_EQ(platform.m_boxes[0].title, "Warning");
        // The expected text spells out the one family that warns; a second warning case would need
        // its own name here.
        EXPECT_EQ(platform.m_boxes[0].text, "Attempt to load font 'NoSuchFamilyAnywhere' failed.\n'" +
                                                font->GetFaceName() + "' will be used instead.");
        EXPECT_FALSE(font->GetFaceName().empty());
    }
}

// A canary-filled bitmap with a clip rectangle inside it; reports whether any pixel outside
// the clip changed and the range of columns the ink reached.
struct Canvas {
    // The clip is set last, so the canary and paper fills are made under the bitmap's initial
    // clip. The clip member keeps its own copy of the rectangle, and the checks below do not
    // depend on what drawing does to the bitmap's.
    Canvas(int width, int height, int clipX, int clipY, int clipWidth, int clipHeight)
        : bitmap(width, height), clip{clipX, clipY, clipWidth, clipHeight}
    {
        bitmap.Clear(kCanary);
        bitmap.RectFill(clipX, clipY, clipWidth, clipHeight, kPaper);
        bitmap.SetClipRect(clipX, clipY, clipWidth, clipHeight);
    }

    bool CanaryIntact() const
    {
        for (int y = 0; y < bitmap.Height(); ++y)
            for (int x = 0; x < bitmap.Width(); ++x) {
                // The right and bottom edges are exclusive: a clip at x 10 of width 80 covers
                // columns 10 to 89.
                bool const inside = x >= clip.x && x < clip.x + clip.width && y >= clip.y &&
                                    y < clip.y + clip.height;
                if (!inside && bitmap.Row(y)[x] != kCanary)
                    return false;
            }
        return true;
    }

    // Gives -1 when nothing was inked, so an upper bound on the result also passes for an empty
    // drawing. Pair it with InkCount where ink is expected. Only exact kInk pixels count, which
    // suits text drawn without anti-aliasing.
    int RightmostInk() const
    {
        int rightmost = -1;
        for (int y = 0; y < bitmap.Height(); ++y)
            for (int x = 0; x < bitmap.Width(); ++x)
                if (bitmap.Row(y)[x] == kInk)
                    rightmost = std::max(rightmost, x);
        return rightmost;
    }

    int InkCount() const
    {
        int count = 0;
        for (int y = 0; y < bitmap.Height(); ++y)
            for (int x = 0; x < bitmap.Width(); ++x)
                count += bitmap.Row(y)[x] == kInk;
        return count;
    }

    Bitmap bitmap;
    ClipRect clip;
};

// Text that starts inside the clip and fits its rows is drawn in whole characters. With a cell of
// 8 the clip ends at 10 + 28 = 38: three characters end at 34, the fourth would end at 42, so it
// is left out entirely and the advance is 24. The bitmap has room for all six, so an overrun would
// land on canary pixels.
TEST_F(Fonts, FastPathStopsBeforeTheCharacterThatWouldCrossTheRightEdge)
{
    int const cell = s_mono->GetMaxCharWidth();
    int const height = s_mono->GetCharHeight();
    // Room for 3.5 characters.
    Canvas canvas(20 + cell * 6, height + 20, 10, 10, cell * 3 + cell / 2, height);
    int const advanced = DrawTextInBitmap(s_mono, canvas.bitmap, kInk, 10, 10, "MMMMMM", 9999);
    EXPECT_EQ(advanced, 3 * cell);
    EXPECT_TRUE(canvas.CanaryIntact());
    EXPECT_GT(canvas.InkCount(), 0);
    EXPECT_LT(canvas.RightmostInk(), 10 + 3 * cell);
}

// With a cell of 8 the clip covers columns 10 to 37 and the pens stand at 2, 10, 18, 26 and 34.
// The first character is hidden but still counts towards the advance. The fifth is cut at column
// 37 and takes the pen to 42, past the edge, so drawing stops with an advance of 40 although two
// characters remain.
TEST_F(Fonts, ClippedPathDrawsTheCrossingCharacterUpToTheEdge)
{
    int const cell = s_mono->GetMaxCharWidth();
    int const height = s_mono->GetCharHeight();
    int const clipRight = 10 + cell * 3 + cell / 2;
    Canvas canvas(20 + cell * 6, height + 20, 10, 10, clipRight - 10, height);
    // Starting left of the clip takes the clipped path.
    int const advanced = DrawTextInBitmap(s_mono, canvas.bitmap, kInk, 10 - cell, 10, "MMMMMMM", 9999);
    EXPECT_TRUE(canvas.CanaryIntact());
    EXPECT_EQ(canvas.RightmostInk(), clipRight - 1); // 'M' has ink in every half of its cell
    EXPECT_EQ(advanced, 5 * cell);                   // the pen stops once past the edge
}

// The clip is exactly one text line high, starting at row 10. A line at 10 - height ends on row 9
// and one at 10 + height starts just below the clip, so neither touches it. The half-shifted lines
// must lose only their outside rows.
TEST_F(Fonts, TextAboveBelowOrAcrossTheClipRowsIsCut)
{
    int const height = s_mono->GetCharHeight();
    struct {
        char const *name;
        int y;
        bool drawsSomething;
    } const cases[] = {
        {"entirely above", 10 - height, false},
        {"entirely below", 10 + height, false},
        {"half above", 10 - height / 2, true},
        {"half below", 10 + height / 2, true},
    };
    for (auto const &c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(100, 2 * height + 20, 10, 10, 80, height);
        int const advanced = DrawTextInBitmap(s_mono, canvas.bitmap, kInk, 12, c.y, "HgjH", 9999);
        EXPECT_TRUE(canvas.CanaryIntact());
        EXPECT_EQ(canvas.InkCount() > 0, c.drawsSomething);
        if (!c.drawsSomething) {
            // Text with no row inside the clip reports no advance at all, not the width it would
            // have had.
            EXPECT_EQ(advanced, 0);
        }
    }
}

// Drawing ends at the length limit or at the zero byte, whichever comes first. "abcdef" with limit
// 2 advances two cells, and so does "ab\0cd" with limit 5. A null font draws nothing and answers
// 0.
TEST_F(Fonts, MaximumLengthAndTheEndOfTheTextStopDrawing)
{
    Canvas canvas(200, 40, 0, 0, 200, 40);
    int const cell = s_mono->GetMaxCharWidth();
    EXPECT_EQ(DrawTextInBitmap(s_mono, canvas.bitmap, kInk, 0, 0, "abcdef", 2), 2 * cell);
    EXPECT_LT(canvas.RightmostInk(), 2 * cell);
    EXPECT_EQ(DrawTextInBitmap(s_mono, canvas.bitmap, kInk, 0, 20, "ab\0cd", 5), 2 * cell);
    EXPECT_EQ(DrawTextInBitmap(nullptr, canvas.bitmap, kInk, 0, 0, "ab", 2), 0);
}

// A font made by hand whose only inked glyph reaches far past its advance, as an italic or
// an overhanging accent does.
std::unique_ptr<TextRenderer> OverhangingFont()
{
    std::array<Glyph, 256> glyphs;
    for (Glyph &glyph : glyphs)
        glyph.advance = 4;
    glyphs['A'].advance = 8;
    glyphs['/'].advance = 2;
    // Each run is x, y, length. In a cell 8 wide and 8 high the third run, columns -3 to 16, has
    // to be cut on both sides to 0 to 7, and the last one, on row 9, lies below the cell.
    glyphs['/'].runs = {{0, 0, 8}, {0, 1, 8}, {-3, 2, 20}, {0, 7, 3}, {0, 9, 3}};
    return std::make_unique<TextRenderer>(std::move(glyphs), 8, "Overhang");
}

// The constructor does the cutting, so drawing can rely on runs that stay within the cell. Here
// inkRight is 8, the column after the furthest ink, while the advance stays 2; clipping by the
// advance alone would miss six columns of ink.
TEST(TextRendererClipping, RunsAreCutToTheGlyphCell)
{
    std::unique_ptr<TextRenderer> font = OverhangingFont();
    EXPECT_FALSE(font->IsFixedPitch());
    EXPECT_EQ(font->GetMaxCharWidth(), 8);
    Glyph const &slash = font->GetGlyph('/');
    ASSERT_EQ(slash.runs.size(), 4u); // the row below the cell is gone
    EXPECT_EQ(slash.runs[2].x, 0);
    EXPECT_EQ(slash.runs[2].length, 8);
    EXPECT_EQ(slash.runs[3].y, 7);
    EXPECT_EQ(slash.inkRight, 8);
    EXPECT_EQ(slash.advance, 2);
}

TEST(TextRendererClipping, InkPastTheAdvanceNeverLeavesTheClipOrTheBitmap)
{
    std::unique_ptr<TextRenderer> font = OverhangingFont();
    // The clip's right edge is the bitmap's: a write past it would leave the bitmap.
    for (int x = 4; x <= 12; ++x) {
        SCOPED_TRACE(x);
        Canvas canvas(14, 12, 4, 2, 10, 8);
        int const advanced = DrawTextInBitmap(font.get(), canvas.bitmap, kInk, x, 2, "//", 9999);
        EXPECT_TRUE(canvas.CanaryIntact());
        EXPECT_LT(canvas.RightmostInk(), 14);
        // The advance decides whether a character is drawn, even where its ink is cut. The clip
        // ends at 14: at x 10 both slashes fit and give 4, at x 11 the second would end at 15, so
        // only the first counts and gives 2.
        EXPECT_EQ(advanced, x + 2 <= 14 ? (x + 4 <= 14 ? 4 : 2) : 0);
    }
    // Narrower clip inside a wider bitmap.
    Canvas canvas(40, 12, 4, 2, 10, 8);
    // The ink would cover columns 10 to 17 and is cut after 13. The bitmap goes on to column 39,
    // so a clip taken from the bitmap's width would show up on the canary.
    DrawTextInBitmap(font.get(), canvas.bitmap, kInk, 10, 2, "/", 9999);
    EXPECT_TRUE(canvas.CanaryIntact());
    EXPECT_EQ(canvas.RightmostInk(), 13);
}

// Back-buffer text with the process-wide main font.
class BackBufferText : public Fonts {
protected:
    // The clip covers the whole bitmap, so the canvas starts as plain paper with no canary. It is
    // built in the initialiser list, before its address is handed over as the back buffer.
    BackBufferText() : m_canvas(200, 40, 0, 0, 200, 40)
    {
        SetBackBuffer(&m_canvas.bitmap);
        SetTextColour(Colour::FromPixel(kInk));
    }
    // This body runs before m_canvas is destroyed, so the process-wide pointer is cleared while
    // the bitmap still exists.
    ~BackBufferText() override
    {
        SetBackBuffer(nullptr);
        SetTextColour(Colour(0, 0, 0, 0));
    }

    // Draws into a fresh bitmap of the same size and returns it, for comparisons.
    std::unique_ptr<Bitmap> Reference(int x, int y, char const *text) const
    {
        // Drawn straight into its own bitmap with explicit whole coordinates, bypassing the back
        // buffer, which makes it an independent answer for SameAs to compare pixel by pixel.
        auto reference = std::make_unique<Bitmap>(200, 40);
        reference->Clear(kPaper);
        DrawTextInBitmap(s_mono, *reference, kInk, x, y, text, 9999);
        return reference;
    }

    bool SameAs(std::unique_ptr<Bitmap> const &other) const
    {
        return std::equal(other->Pixels(), other->Pixels() + 200 * 40, m_canvas.bitmap.Pixels());
    }

    Canvas m_canvas;
};

TEST_F(BackBufferText, ControlCharactersAreGreyBoxesOneCellWide)
{
    ::Fonts fonts;
    // The ::Fonts here is the program's set of fonts, not the fixture of the same name that hides
    // it inside this namespace.
    fonts.main = CreateTextRenderer("DejaVu Sans Mono", 10);
    TextRenderer const *font = fonts.main.get();
    // Held by pointer so that the test can end the registration early with reset() and see that
    // drawing without a main font answers 0. The fonts are declared first and so outlive it.
    auto installed = std::make_unique<ScopedService<::Fonts>>(fonts);
    int const cell = font->GetMaxCharWidth();
    int const height = font->GetCharHeight();
    char const line[] = {'a', '\t', char(200), '\0', 'b'};
    // The length is passed because the line contains a zero byte, which takes a cell here like the
    // other characters instead of ending the text.
    int const advanced = DrawLineWithControlBoxes(line, 5, 10, 5);
    EXPECT_EQ(advanced, 5 * cell);

    Pixel const grey = MakePixel(178, 178, 178);
    Bitmap const &b = m_canvas.bitmap;
    for (int box : {1, 3}) {
        // The box keeps one pixel clear on each side of its cell. With a cell of 8, box 1 owns
        // columns 18 to 25 and its outline runs from 19 to 24, leaving 25 as paper.
        int const left = 10 + box * cell + 1;
        int const top = 6;
        // Outline of (cell - 2) x (height - 2), hollow inside.
        EXPECT_EQ(b.Row(top)[left], grey);
        EXPECT_EQ(b.Row(top)[left + cell - 3], grey);
        EXPECT_EQ(b.Row(top + height - 3)[left], grey);
        EXPECT_EQ(b.Row(top + height - 3)[left + cell - 3], grey);
        EXPECT_EQ(b.Row(top + 3)[left + 2], kPaper);
        EXPECT_EQ(b.Row(top - 1)[left], kPaper);
        EXPECT_EQ(b.Row(top)[left + cell - 2], kPaper);
    }
    // The character with code 200 after the tab is text, in the third cell.
    bool inkInThirdCell = false;
    for (int y = 5; y < 5 + height; ++y)
        for (int x = 10 + 2 * cell; x < 10 + 3 * cell; ++x)
            inkInThirdCell |= b.Row(y)[x] == kInk;
    EXPECT_TRUE(inkInThirdCell);
    installed.reset();
    EXPECT_EQ(DrawLineWithControlBoxes(line, 5, 10, 5), 0);
}

TEST_F(BackBufferText, StringCallsTruncateAndAlign)
{
    int const width = TextWidth(s_mono, "x=42", 9999);

    // Fractional positions are cut, not rounded: 10.9 and 5.7 draw at 10 and 5.
    EXPECT_EQ(DrawString(s_mono, 10.9, 5.7, "x=42"), width);
    EXPECT_TRUE(SameAs(Reference(10, 5, "x=42")));

    m_canvas.bitmap.Clear(kPaper);
    DrawStringF(s_mono, 10.2, 5.0, "x=%d", 42);
    EXPECT_TRUE(SameAs(Reference(10, 5, "x=42")));

    m_canvas.bitmap.Clear(kPaper);
    DrawStringRightF(s_mono, 100, 5, "x=%d", 42);
    // Right alignment leaves a gap of two pixels before the given x: a width of 32 starts at 66
    // and ends at 98.
    EXPECT_TRUE(SameAs(Reference(100 - width - 2, 5, "x=42")));

    m_canvas.bitmap.Clear(kPaper);
    DrawStringCentreF(s_mono, 100, 5, "x=%d", 42);
    // The cut comes after the subtraction, so an odd width of 33 gives 83.5 and starts at 83.
    EXPECT_TRUE(SameAs(Reference(int(100 - width * 0.5), 5, "x=42")));

    // Longer than the formatting buffer: cut, not overrun (the sanitizers watch this).
    std::string const longText(2000, 'w');
    m_canvas.bitmap.Clear(kPaper);
    // At most 511 of the 2000 characters may survive formatting, which bounds the advance.
    EXPECT_LE(DrawStringF(s_mono, 0, 0, "%s", longText.c_str()), 511 * s_mono->GetMaxCharWidth());
}

} // namespace

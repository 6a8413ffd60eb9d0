/*
 * Paints on small bitmaps filled with a canary colour and compares them pixel by pixel with
 * expectations worked out separately, so that a missing pixel and a stray one both fail. The blend
 * formula is checked first, because the expectation for translucent runs is later taken from Blend
 * itself. Bitmap's own methods are then tried against clip edges and extreme integers, followed by
 * Blit, and last come the free drawing functions, which work on a shared back buffer that a
 * fixture installs and removes around each test.
 */
#include "foundation/Bitmap.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <set>
#include <utility>

namespace {

// The background that drawing must leave alone. It differs from the ink in each colour channel, so
// the two cannot be mistaken for each other.
constexpr Pixel kCanary = MakePixel(0x5a, 0xa5, 0x3c);
constexpr Pixel kInk = MakePixel(10, 200, 30);
constexpr Pixel kWhite = MakePixel(255, 255, 255);

// The blend rule written out channel by channel.
Pixel BlendByTheBook(Pixel pixel, Pixel colour)
{
    unsigned const a = colour >> 24;
    if (a == 255)
        return colour;
    // The weights a and 255 - a add up to 255 while the divisor is 256, so a blend darkens
    // slightly: 255 over 255 gives 65025 / 256 = 254. That is also the largest result, so a
    // channel cannot spill into its neighbour.
    auto channel = [&](int shift) {
        unsigned const c = (colour >> shift) & 0xff;
        unsigned const p = (pixel >> shift) & 0xff;
        return ((c * a + p * (255 - a)) / 256) << shift;
    };
    // No term is added for bits 24 to 31, so a blended pixel has alpha 0 whatever alpha the old
    // pixel had.
    return channel(16) | channel(8) | channel(0);
}

TEST(Blend, MatchesTheChannelFormulaForEveryAlpha)
{
    Pixel const pixels[] = {0xffffffffu, 0x00000000u, 0xff123456u, 0x7f80ff01u, 0xffff00ffu};
    // The top byte of these colours is zero, because the loop below ORs the alpha into it. The
    // pixels above carry different alphas on purpose: they must not influence the result.
    Pixel const colours[] = {0x00ffffffu, 0x00000000u, 0x00fedcbau, 0x0001ff80u, 0x00ff00ffu};
    for (unsigned alpha = 0; alpha <= 255; ++alpha) {
        for (Pixel pixel : pixels) {
            for (Pixel colour : colours) {
                Pixel const withAlpha = colour | (alpha << 24);
                ASSERT_EQ(Bitmap::Blend(pixel, withAlpha), BlendByTheBook(pixel, withAlpha))
                    << std::hex << "pixel " << pixel << " colour " << withAlpha;
            }
        }
    }
}

TEST(Blend, HalfAlphaOverWhiteAndTheAlphaZeroResult)
{
    // Alpha 128 over white: (colour * 128 + 255 * 127) / 256 per channel, alpha 0.
    Pixel const half = Bitmap::Blend(kWhite, MakePixel(0, 100, 255, 128));
    // By channel this is 32385 / 256 = 126, 45185 / 256 = 176 and 65025 / 256 = 254, with
    // fractions cut off and not rounded.
    EXPECT_EQ(half, MakePixel((0 * 128 + 255 * 127) / 256, (100 * 128 + 255 * 127) / 256,
                              (255 * 128 + 255 * 127) / 256, 0));
    // Alpha 0 still goes through the formula: each channel * 255 / 256, and alpha 0.
    EXPECT_EQ(Bitmap::Blend(kWhite, MakePixel(0, 0, 0, 0)), MakePixel(254, 254, 254, 0));
    // Truncation shows most in dark channels: 255 / 256 = 0, 510 / 256 = 1 and 765 / 256 = 2, so
    // each loses one although the colour is fully transparent.
    EXPECT_EQ(Bitmap::Blend(MakePixel(1, 2, 3), MakePixel(9, 9, 9, 0)), MakePixel(0, 1, 2, 0));
    // Opaque replaces whatever was there.
    EXPECT_EQ(Bitmap::Blend(kWhite, kInk), kInk);
}

using PixelSet = std::set<std::pair<int, int>>;

PixelSet Rectangle(long long x, long long y, long long width, long long height)
{
    // The set is limited to coordinates from -5 to 39, which encloses the 30 x 24 test bitmap with
    // a margin. A nominal width of 100 therefore stays cheap, and a zero or negative size gives an
    // empty set.
    PixelSet set;
    for (long long j = std::max(y, -5ll); j < std::min(y + height, 40ll); ++j)
        for (long long i = std::max(x, -5ll); i < std::min(x + width, 40ll); ++i)
            set.insert({int(i), int(j)});
    return set;
}

// A 30 x 24 canary-filled bitmap clipped to (5, 4, 18, 14): the drawing must change exactly
// the intended pixels that lie inside the clip, to the ink, and nothing else.
void ExpectDrawsExactly(std::function<void(Bitmap &)> const &draw, PixelSet const &intended,
                        Pixel ink = kInk)
{
    Bitmap bitmap(30, 24);
    bitmap.Clear(kCanary);
    // The clip covers columns 5 to 22 and rows 4 to 17, leaving canary pixels on all four sides
    // where an overrun would show. The bounds in the loop below repeat these numbers and must
    // change with them.
    bitmap.SetClipRect(5, 4, 18, 14);
    draw(bitmap);
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (int x = 0; x < bitmap.Width(); ++x) {
            bool const inside = x >= 5 && x < 23 && y >= 4 && y < 18;
            Pixel const expected = inside && intended.count({x, y}) ? ink : kCanary;
            // A fatal assertion leaves this helper but not its caller, so one bad pixel ends the
            // current case and the remaining cases still run.
            ASSERT_EQ(bitmap.Row(y)[x], expected) << "pixel (" << x << ", " << y << ")";
        }
    }
}

struct ClipCase {
    char const *name;
    std::function<void(Bitmap &)> draw;
    // The shape before clipping. ExpectDrawsExactly intersects it with the clip, so a case may
    // list pixels that must stay untouched.
    PixelSet intended;
};

TEST(Bitmap, EveryPrimitiveIsCutAtEachClipEdge)
{
    // The edge cases sit one pixel outside: column 23 is 5 + 18 and row 18 is 4 + 14. The huge
    // ones target integer arithmetic: 10 + INT_MAX does not fit an int, while INT_MIN + INT_MAX is
    // -1, so that line ends left of the clip.
    ClipCase const cases[] = {
        {"pixel inside", [](Bitmap &b) { b.PutPixelClipped(5, 4, kInk); }, {{5, 4}}},
        {"pixel left", [](Bitmap &b) { b.PutPixelClipped(4, 8, kInk); }, {}},
        {"pixel right", [](Bitmap &b) { b.PutPixelClipped(23, 8, kInk); }, {}},
        {"pixel above", [](Bitmap &b) { b.PutPixelClipped(8, 3, kInk); }, {}},
        {"pixel below", [](Bitmap &b) { b.PutPixelClipped(8, 18, kInk); }, {}},
        {"pixel far off", [](Bitmap &b) { b.PutPixelClipped(INT_MIN, INT_MAX, kInk); }, {}},
        {"hline from the left", [](Bitmap &b) { b.HLine(0, 6, 10, kInk); }, Rectangle(0, 6, 10, 1)},
        {"hline past the right", [](Bitmap &b) { b.HLine(20, 17, 10, kInk); },
         Rectangle(20, 17, 10, 1)},
        {"hline above", [](Bitmap &b) { b.HLine(0, 3, 30, kInk); }, {}},
        {"hline below", [](Bitmap &b) { b.HLine(0, 18, 30, kInk); }, {}},
        {"hline entirely left", [](Bitmap &b) { b.HLine(0, 6, 5, kInk); }, {}},
        {"hline of negative length", [](Bitmap &b) { b.HLine(10, 6, -3, kInk); }, {}},
        {"hline of huge length", [](Bitmap &b) { b.HLine(10, 6, INT_MAX, kInk); },
         Rectangle(10, 6, 100, 1)},
        {"hline from far left", [](Bitmap &b) { b.HLine(INT_MIN, 6, INT_MAX, kInk); }, {}},
        {"vline from above", [](Bitmap &b) { b.VLine(7, 0, 6, kInk); }, Rectangle(7, 0, 1, 6)},
        {"vline past the bottom", [](Bitmap &b) { b.VLine(22, 15, 10, kInk); },
         Rectangle(22, 15, 1, 10)},
        {"vline left", [](Bitmap &b) { b.VLine(4, 0, 24, kInk); }, {}},
        {"vline right", [](Bitmap &b) { b.VLine(23, 0, 24, kInk); }, {}},
        {"vline of huge length", [](Bitmap &b) { b.VLine(9, 10, INT_MAX, kInk); },
         Rectangle(9, 10, 1, 100)},
        {"rect over every edge", [](Bitmap &b) { b.RectFill(-3, -3, 40, 40, kInk); },
         Rectangle(-3, -3, 40, 40)},
        {"rect over the left edge", [](Bitmap &b) { b.RectFill(2, 6, 5, 3, kInk); },
         Rectangle(2, 6, 5, 3)},
        {"rect over the top edge", [](Bitmap &b) { b.RectFill(8, 1, 3, 5, kInk); },
         Rectangle(8, 1, 3, 5)},
        {"rect over the right edge", [](Bitmap &b) { b.RectFill(20, 8, 6, 2, kInk); },
         Rectangle(20, 8, 6, 2)},
        {"rect over the bottom edge", [](Bitmap &b) { b.RectFill(10, 16, 2, 6, kInk); },
         Rectangle(10, 16, 2, 6)},
        {"1-pixel-wide rect on the clip's left column",
         [](Bitmap &b) { b.RectFill(5, 4, 1, 14, kInk); }, Rectangle(5, 4, 1, 14)},
        {"rect of zero width", [](Bitmap &b) { b.RectFill(8, 8, 0, 5, kInk); }, {}},
        {"rect with huge sizes", [](Bitmap &b) { b.RectFill(10, 10, INT_MAX, INT_MAX, kInk); },
         Rectangle(10, 10, 100, 100)},
    };
    for (ClipCase const &c : cases) {
        SCOPED_TRACE(c.name);
        ExpectDrawsExactly(c.draw, c.intended);
    }
}

TEST(Bitmap, TranslucentRunsBlendEachPixelOnce)
{
    Pixel const translucent = MakePixel(200, 100, 0, 64);
    // Red becomes (200 * 64 + 90 * 191) / 256 = 117. Blending the same pixel a second time would
    // give 137, so a primitive that visits a pixel twice fails the comparison.
    Pixel const blended = Bitmap::Blend(kCanary, translucent);
    ExpectDrawsExactly([&](Bitmap &b) { b.RectFill(0, 0, 10, 10, translucent); },
                       Rectangle(0, 0, 10, 10), blended);
    ExpectDrawsExactly([&](Bitmap &b) { b.HLine(20, 9, 10, translucent); },
                       Rectangle(20, 9, 10, 1), blended);
    ExpectDrawsExactly([&](Bitmap &b) { b.VLine(6, 15, 10, translucent); },
                       Rectangle(6, 15, 1, 10), blended);
}

TEST(Bitmap, ClipRectIsCutToTheBitmap)
{
    Bitmap bitmap(20, 10);
    // The origin moves to 0, 0 and the far edges, 95 and 98, are cut to 20 and 10. The stored clip
    // thus stays within the bitmap's memory.
    bitmap.SetClipRect(-5, -2, 100, 100);
    ClipRect clip = bitmap.GetClipRect();
    EXPECT_EQ(clip.x, 0);
    EXPECT_EQ(clip.y, 0);
    EXPECT_EQ(clip.width, 20);
    EXPECT_EQ(clip.height, 10);

    // Columns 15 to 24 are cut at 20 and rows 5 to 14 at 10, which leaves 5 x 5.
    bitmap.SetClipRect(15, 5, 10, 10);
    clip = bitmap.GetClipRect();
    EXPECT_EQ(clip.x, 15);
    EXPECT_EQ(clip.y, 5);
    EXPECT_EQ(clip.width, 5);
    EXPECT_EQ(clip.height, 5);

    bitmap.SetClipRect(30, 30, 5, 5); // off the bitmap: nothing may be drawn
    clip = bitmap.GetClipRect();
    // The product accepts an empty clip in either form, with zero width or with zero height.
    EXPECT_EQ(clip.width * clip.height, 0);
    // Clear ignores the clip: it fills the bitmap although the clip is empty, or the canary
    // expected below could not be there.
    bitmap.Clear(kCanary);
    bitmap.RectFill(0, 0, 100, 100, kInk);
    EXPECT_EQ(bitmap.Row(9)[19], kCanary);

    // Adding this width to this x exceeds the int range. A sum that wrapped to a negative number
    // must not turn into a usable clip.
    bitmap.SetClipRect(INT_MAX - 1, INT_MAX - 1, INT_MAX, INT_MAX);
    EXPECT_EQ(bitmap.GetClipRect().width, 0);
}

TEST(Bitmap, GetPixelOutsideTheClipIsOpaqueBlack)
{
    Bitmap bitmap(10, 10);
    bitmap.Clear(kWhite);
    bitmap.SetClipRect(2, 2, 5, 5);
    // The clip spans 2 to 6 in both directions, so these two reads are its opposite corners. The
    // four after them lie one pixel beyond each side, on white, so black can only come from the
    // refusal.
    EXPECT_EQ(bitmap.GetPixelClipped(2, 2), kWhite);
    EXPECT_EQ(bitmap.GetPixelClipped(6, 6), kWhite);
    EXPECT_EQ(bitmap.GetPixelClipped(1, 3), kOpaqueBlack);
    EXPECT_EQ(bitmap.GetPixelClipped(7, 3), kOpaqueBlack);
    EXPECT_EQ(bitmap.GetPixelClipped(3, 1), kOpaqueBlack);
    EXPECT_EQ(bitmap.GetPixelClipped(3, 7), kOpaqueBlack);
}

TEST(Bitmap, ExposesItsMemoryForTheWindow)
{
    Bitmap bitmap(7, 3);
    // The pitch is in bytes, 7 pixels of 4 bytes each. Rows follow one another without padding, so
    // pixel (4, 2) is at index 2 * 7 + 4 = 18.
    EXPECT_EQ(bitmap.Pitch(), 28);
    bitmap.Clear(kCanary);
    bitmap.PutPixel(4, 2, kInk);
    EXPECT_EQ(bitmap.Pixels()[2 * 7 + 4], kInk);
    EXPECT_EQ(bitmap.Row(2), bitmap.Pixels() + 14);

    // A negative width is taken as 0, and drawing on the resulting empty bitmap has to return
    // quietly.
    Bitmap empty(-4, 5);
    EXPECT_EQ(empty.Width(), 0);
    empty.RectFill(0, 0, 10, 10, kInk); // nothing to draw, nothing to crash
}

// A 4 x 3 source whose (1, 1) pixel is transparent.
std::unique_ptr<Bitmap> MakeSource()
{
    auto source = std::make_unique<Bitmap>(4, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            source->Row(y)[x] = MakePixel(unsigned(x * 40), unsigned(y * 40), 7);
    // Alpha 0 means that Blit leaves the target as it is. Blend would darken the target for the
    // same alpha.
    source->Row(1)[1] = 0x00ff00ffu;
    return source;
}

TEST(Blit, CopiesOpaquePixelsInsideTheClipEachAtItsOwnPosition)
{
    std::unique_ptr<Bitmap> const owned = MakeSource();
    Bitmap const &source = *owned;
    struct {
        char const *name;
        int x, y;
    } const placements[] = {
        {"fully inside", 8, 8}, {"partly above and left", 3, 2}, {"partly below and right", 21, 16},
        {"far outside", -100, 50}, {"huge offsets", INT_MAX - 2, INT_MIN},
    };
    // At (3, 2) the clip leaves target columns 5 and 6 of row 4, which must show source columns 2
    // and 3 of row 2. At (21, 16) a 2 x 2 corner remains, including the transparent pixel at
    // target (22, 17).
    for (auto const &p : placements) {
        SCOPED_TRACE(p.name);
        Bitmap bitmap(30, 24);
        bitmap.Clear(kCanary);
        bitmap.SetClipRect(5, 4, 18, 14);
        Blit(bitmap, p.x, p.y, source);
        for (int y = 0; y < 24; ++y) {
            for (int x = 0; x < 30; ++x) {
                // Widened before subtracting, because y - INT_MIN does not fit an int for the last
                // placement.
                long long const sx = (long long)x - p.x;
                long long const sy = (long long)y - p.y;
                bool const inClip = x >= 5 && x < 23 && y >= 4 && y < 18;
                bool const onSource = sx >= 0 && sx < 4 && sy >= 0 && sy < 3;
                Pixel expected = kCanary;
                if (inClip && onSource && !(sx == 1 && sy == 1))
                    expected = source.Row(int(sy))[sx];
                ASSERT_EQ(bitmap.Row(y)[x], expected) << "(" << x << ", " << y << ")";
            }
        }
    }
}

TEST(Blit, MagentaBecomesTransparent)
{
    Bitmap icon(3, 1);
    icon.Row(0)[0] = kOpaqueMagenta;
    icon.Row(0)[1] = MakePixel(255, 0, 254);
    // Expected back unchanged below, alpha included, which also shows that Blit copies a
    // translucent pixel instead of blending it.
    icon.Row(0)[2] = MakePixel(255, 0, 255, 254); // translucent magenta is not the key
    MakeMagentaTransparent(icon);
    Bitmap target(3, 1);
    target.Clear(kCanary);
    Blit(target, 0, 0, icon);
    EXPECT_EQ(target.Row(0)[0], kCanary);
    EXPECT_EQ(target.Row(0)[1], MakePixel(255, 0, 254));
    EXPECT_EQ(target.Row(0)[2], MakePixel(255, 0, 255, 254));
}

// Back-buffer calls draw into whatever bitmap the window installed.
class BackBufferTest : public testing::Test {
protected:
    BackBufferTest() : m_bitmap(16, 12)
    {
        m_bitmap.Clear(kCanary);
        SetBackBuffer(&m_bitmap);
    }
    // The destructor body runs before m_bitmap is destroyed, so the back buffer never points at a
    // dead bitmap between tests.
    ~BackBufferTest() override { SetBackBuffer(nullptr); }

    // The bitmap as a picture: '#' for the ink, '.' for untouched, '?' for anything else.
    std::vector<std::string> Picture(Pixel ink) const
    {
        std::vector<std::string> rows;
        for (int y = 0; y < m_bitmap.Height(); ++y) {
            std::string row;
            for (int x = 0; x < m_bitmap.Width(); ++x) {
                // Three symbols keep a wrongly coloured pixel apart from one that was not drawn at
                // all.
                Pixel const p = m_bitmap.Row(y)[x];
                row += p == ink ? '#' : p == kCanary ? '.' : '?';
            }
            rows.push_back(row);
        }
        return rows;
    }

    Bitmap m_bitmap;
};

TEST_F(BackBufferTest, RectangleOutlineStippleAndLines)
{
    Colour const ink = Colour::FromPixel(kInk);
    DrawRectOutline(1, 1, 5, 4, ink);
    // The pattern starts with ink at the stipple's own top-left corner: columns 8, 10 and 12 in
    // its first row, then 9 and 11 in the next.
    DrawStipple(8, 1, 5, 4, ink);
    DrawHLine(1, 7, 4, ink);
    DrawVLine(8, 7, 3, ink);
    DrawPoint(11, 8, ink);
    DrawFilledRect(13, 7, 2, 2, ink);
    DrawRectOutline(1, 10, 3, 1, ink); // a 1-pixel-high outline is a single row
    std::vector<std::string> const expected = {
        "................",
        ".#####..#.#.#...",
        ".#...#...#.#....",
        ".#...#..#.#.#...",
        ".#####...#.#....",
        "................",
        "................",
        ".####...#....##.",
        "........#..#.##.",
        "........#.......",
        ".###............",
        "................",
    };
    EXPECT_EQ(Picture(kInk), expected);
}

TEST_F(BackBufferTest, ClippedStippleKeepsItsCheckerboardAndHugeShapesAreCut)
{
    SetClipRect(3, 2, 9, 7);
    DrawStipple(-5, -3, 40, 40, Colour::FromPixel(kInk));
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 16; ++x) {
            bool const inClip = x >= 3 && x < 12 && y >= 2 && y < 9;
            // The pattern is anchored at the shape's origin (-5, -3), not at the clip. Pixel (3,
            // 2), the clip's first, has offsets 8 and 5 of different parity and stays blank;
            // restarting the pattern at the clip would ink it.
            bool const onPattern = ((x + 5) % 2) == ((y + 3) % 2);
            EXPECT_EQ(m_bitmap.Row(y)[x], inClip && onPattern ? kInk : kCanary)
                << "(" << x << ", " << y << ")";
        }
    }

    // Sizes that reach past the largest int: cut to the clip, no overflow, no long loops.
    m_bitmap.Clear(kCanary);
    // Opens the clip to the whole bitmap again, since the previous one would hide the rows
    // inspected below.
    SetClipRect(0, 0, 16, 12);
    DrawStipple(1, 1, INT_MAX, INT_MAX, Colour::FromPixel(kInk));
    DrawRectOutline(2, 2, INT_MAX, INT_MAX, Colour::FromPixel(kInk));
    DrawBevelBox(3, 3, INT_MAX, INT_MAX, Colour::FromPixel(kInk), Colour::FromPixel(kInk));
    // The three shapes share one ink and add up. Their right columns and bottom rows lie far off
    // the bitmap, so just the top and left sides of the outline and bevel appear.
    std::vector<std::string> const picture = Picture(kInk);
    EXPECT_EQ(picture[0], "................");
    EXPECT_EQ(picture[1], ".#.#.#.#.#.#.#.#"); // stipple only
    EXPECT_EQ(picture[2], "..##############"); // outline's top row from x = 2
    EXPECT_EQ(picture[3], ".###############"); // bevel's top row from x = 3
    EXPECT_EQ(picture[4], "..###.#.#.#.#.#."); // two left columns, then the stipple
}

TEST_F(BackBufferTest, BevelIsOpaqueAndLeavesTheBottomRightCorner)
{
    Colour const light(250, 250, 250, 40); // alpha ignored: a bevel is always opaque
    Colour const dark(20, 20, 20, 0);
    DrawBevelBox(2, 2, 6, 4, light, dark);
    Pixel const lightPixel = MakePixel(250, 250, 250);
    Pixel const darkPixel = MakePixel(20, 20, 20);
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 16; ++x) {
            Pixel expected = kCanary;
            // The right column is 2 + 6 - 1 = 7 and the bottom row 2 + 4 - 1 = 5. The dark sides
            // own the top-right and bottom-left corners, while (7, 5) matches no branch and keeps
            // the canary.
            if (x == 7 && y >= 2 && y <= 4)
                expected = darkPixel; // right column, rows y .. y + height - 2
            else if (y == 5 && x >= 2 && x <= 6)
                expected = darkPixel; // bottom row, columns x .. x + width - 2
            else if ((x == 2 && y >= 2 && y <= 4) || (y == 2 && x >= 2 && x <= 6))
                expected = lightPixel;
            EXPECT_EQ(m_bitmap.Row(y)[x], expected) << "(" << x << ", " << y << ")";
        }
    }
}

TEST_F(BackBufferTest, CallsHonourTheClipAndDoNothingWithoutABackBuffer)
{
    // Width 100 is cut to 16 - 4 = 12, and the height leaves rows 3 and 4. Rows 2 and 5 are
    // therefore the nearest that must stay blank.
    SetClipRect(4, 3, 100, 2);
    ClipRect const clip = GetClipRect();
    EXPECT_EQ(clip.x, 4);
    EXPECT_EQ(clip.y, 3);
    EXPECT_EQ(clip.width, 12);
    EXPECT_EQ(clip.height, 2);
    DrawFilledRect(0, 0, 16, 12, Colour::FromPixel(kInk));
    DrawStipple(0, 0, 16, 12, Colour::FromPixel(kInk));
    std::vector<std::string> picture = Picture(kInk);
    EXPECT_EQ(picture[2], "................");
    EXPECT_EQ(picture[3], "....############");
    EXPECT_EQ(picture[5], "................");

    // From here the drawing calls have no target and must return without effect. The bitmap still
    // exists, so its picture can be compared once more at the end, where the new colour would show
    // as '?'.
    SetBackBuffer(nullptr);
    DrawFilledRect(0, 0, 16, 12, Colour(1, 2, 3));
    DrawBevelBox(0, 0, 16, 12, Colour(1, 2, 3), Colour(1, 2, 3));
    EXPECT_EQ(GetClipRect().width, 0);
    EXPECT_EQ(Picture(kInk)[3], "....############");
}

} // namespace

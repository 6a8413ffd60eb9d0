/*
 * Pins down the arithmetic of Colour: how channels pack into a pixel word, where results clamp or
 * lose their fraction, and which operations leave alpha alone. Most checks compare packed words,
 * so the other tests lean on the layout that the first one establishes.
 */
#include "foundation/Colour.h"

#include <gtest/gtest.h>

namespace {

TEST(Colour, PixelWordIsAlphaRedGreenBlueFromTheHighBits)
{
    EXPECT_EQ(Colour(0x12, 0x34, 0x56, 0x78).ToPixel(), 0x78123456u);
    // Without a fourth argument alpha is 255, so the colour is opaque.
    EXPECT_EQ(Colour(1, 2, 3).ToPixel(), 0xff010203u);
    EXPECT_EQ(Colour::FromPixel(0x80ff4020u), Colour(0xff, 0x40, 0x20, 0x80));
    // In memory: blue, green, red, alpha (SDL's ARGB8888 on a little-endian machine).
    Pixel const word = Colour(10, 20, 30, 40).ToPixel();
    unsigned char const *bytes = reinterpret_cast<unsigned char const *>(&word);
    EXPECT_EQ(bytes[0], 30);
    EXPECT_EQ(bytes[1], 20);
    EXPECT_EQ(bytes[2], 10);
    EXPECT_EQ(bytes[3], 40);
}

TEST(Colour, ArithmeticSaturatesAndKeepsAlpha)
{
    // Sums and differences take alpha from the left operand. Fractions are dropped, not rounded: 3
    // * 1.5 gives 4 and 51 / 2 gives 25. Dividing 1 by 1e-30 exceeds the int range, so clamping
    // has to come before any conversion to an integer.
    struct {
        char const *name;
        Colour result;
        Colour expected;
    } const cases[] = {
        {"add", Colour(200, 10, 0, 7) + Colour(100, 20, 255, 99), Colour(255, 30, 255, 7)},
        {"subtract", Colour(50, 10, 255, 7) - Colour(100, 5, 0, 99), Colour(0, 5, 255, 7)},
        {"scale up", Colour(100, 200, 3, 9) * 1.5f, Colour(150, 255, 4, 9)},
        {"scale drops the fraction", Colour(3, 5, 7, 9) * 0.5f, Colour(1, 2, 3, 9)},
        {"scale by 0", Colour(3, 5, 7, 9) * 0.0f, Colour(0, 0, 0, 9)},
        {"negative scale changes nothing", Colour(3, 5, 7, 9) * -2.0f, Colour(3, 5, 7, 9)},
        {"divide", Colour(100, 51, 255, 9) / 2.0f, Colour(50, 25, 127, 9)},
        {"divide by 0 changes nothing", Colour(100, 51, 255, 9) / 0.0f, Colour(100, 51, 255, 9)},
        {"divide by a tiny number saturates", Colour(1, 0, 2, 9) / 1e-30f, Colour(255, 0, 255, 9)},
        {"offsets clamp both ways", Colour(10, 250, 128, 9).AddOffsets(-20, 20, 5),
         Colour(0, 255, 133, 9)},
        {"blend half way, alpha too", Colour(0, 100, 255, 0).BlendTowards(Colour(255, 0, 255, 255), 0.5f),
         Colour(127, 50, 255, 127)},
        {"blend beyond 1 stops at the other colour",
         Colour(0, 0, 0, 0).BlendTowards(Colour(200, 100, 50, 25), 3.0f), Colour(200, 100, 50, 25)},
        {"blend below 0 keeps the colour",
         Colour(9, 8, 7, 6).BlendTowards(Colour(200, 100, 50, 25), -1.0f), Colour(9, 8, 7, 6)},
    };
    for (auto const &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.result.ToPixel(), c.expected.ToPixel());
    }
}

TEST(Colour, InPlaceScaleOnlyForPositiveFactors)
{
    Colour colour(100, 50, 10, 200);
    // Unlike the * operator, which turns the channels black for a factor of 0, the in-place form
    // ignores it.
    colour *= 0.0f;
    EXPECT_EQ(colour, Colour(100, 50, 10, 200));
    colour *= -1.0f;
    EXPECT_EQ(colour, Colour(100, 50, 10, 200));
    colour *= 2.0f;
    EXPECT_EQ(colour, Colour(200, 100, 20, 200));
}

TEST(Colour, Brightness)
{
    EXPECT_EQ(Colour(255, 255, 255).Brightness(), 255);
    EXPECT_EQ(Colour(0, 0, 0).Brightness(), 0);
    EXPECT_EQ(Colour(100, 0, 0).Brightness(), 30);
    EXPECT_EQ(Colour(0, 100, 0).Brightness(), 59);
    EXPECT_EQ(Colour(0, 0, 100).Brightness(), 11);
    // Equal channels must return their own value. The weights seen above give 6.9 + 13.57 + 2.53 =
    // 23; dropping the fraction of each part first would give 21.
    EXPECT_EQ(Colour(23, 23, 23).Brightness(), 23);
}

} // namespace

// A colour as four bytes (red, green, blue, alpha) and the arithmetic the widgets use to
// derive shades from the GUI colour set. Alpha 255 is opaque.
//
// Pixel word: alpha in bits 24-31, red 16-23, green 8-15, blue 0-7 (SDL's ARGB8888), so
// the back buffer goes to the window without conversion.
#pragma once

#include <cstdint>

using Pixel = std::uint32_t;

constexpr Pixel MakePixel(unsigned red, unsigned green, unsigned blue, unsigned alpha = 255)
{
    return (Pixel(alpha & 0xff) << 24) | (Pixel(red & 0xff) << 16) | (Pixel(green & 0xff) << 8) |
           Pixel(blue & 0xff);
}

constexpr Pixel kOpaqueBlack = MakePixel(0, 0, 0, 255);
constexpr Pixel kOpaqueMagenta = MakePixel(255, 0, 255, 255);

struct Colour {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;

    constexpr Colour() = default;
    constexpr Colour(int red, int green, int blue, int alpha = 255)
        : r(ClampByte(red)), g(ClampByte(green)), b(ClampByte(blue)), a(ClampByte(alpha))
    {
    }

    static constexpr Colour FromPixel(Pixel pixel)
    {
        return Colour(int((pixel >> 16) & 0xff), int((pixel >> 8) & 0xff), int(pixel & 0xff),
                      int(pixel >> 24));
    }

    constexpr Pixel ToPixel() const { return MakePixel(r, g, b, a); }

    // Each colour channel a + b, at most 255; the alpha of the left colour.
    Colour operator+(Colour const &other) const;
    // Each colour channel a - b, at least 0; the alpha of the left colour.
    Colour operator-(Colour const &other) const;
    // Each colour channel times the factor, at most 255, fraction dropped; alpha kept. A
    // negative factor leaves the colour unchanged.
    Colour operator*(float factor) const;
    // In place: does nothing unless the factor is greater than 0.
    Colour &operator*=(float factor);
    // Each colour channel times 1 / divisor, fraction dropped; alpha kept. A divisor that
    // is not greater than 0 leaves the colour unchanged.
    Colour operator/(float divisor) const;

    bool operator==(Colour const &other) const = default;

    // Each colour channel plus its signed delta, clamped to 0..255.
    Colour AddOffsets(int redDelta, int greenDelta, int blueDelta) const;
    // 0.3 red + 0.59 green + 0.11 blue.
    int Brightness() const;
    // All four bytes move the fraction t (cut to 0..1) of the way to the other colour.
    Colour BlendTowards(Colour const &other, float t) const;

    static constexpr std::uint8_t ClampByte(int value)
    {
        return std::uint8_t(value < 0 ? 0 : value > 255 ? 255 : value);
    }
};

/*
 * Derives new colours from existing ones, limiting channel results to 0..255 so nothing wraps
 * round. Integer sums and differences go through the clamping constructor, while scaling and
 * blending go through ChannelFromFloat, which drops the fraction. The operators return a new
 * colour; only operator*= writes to its own object.
 */
#include "foundation/Colour.h"

#include <cmath>

namespace {

// Float results are cut to the byte range before conversion: converting an out-of-range
// float to an integer is undefined.
std::uint8_t ChannelFromFloat(float value)
{
    if (!(value > 0.0f)) // also NaN
        return 0;
    if (value >= 255.0f)
        return 255;
    return std::uint8_t(value);
}

} // namespace

Colour Colour::operator+(Colour const &other) const
{
    // The bytes are promoted to int before adding, so 200 + 100 reaches the constructor as 300 and
    // is clamped to 255.
    return Colour(r + other.r, g + other.g, b + other.b, a);
}

Colour Colour::operator-(Colour const &other) const
{
    return Colour(r - other.r, g - other.g, b - other.b, a);
}

Colour Colour::operator*(float factor) const
{
    // Zero passes this test and gives black, whereas operator*= ignores a zero factor.
    if (factor < 0.0f)
        return *this;
    Colour result = *this;
    result.r = ChannelFromFloat(r * factor);
    result.g = ChannelFromFloat(g * factor);
    result.b = ChannelFromFloat(b * factor);
    return result;
}

Colour &Colour::operator*=(float factor)
{
    if (factor > 0.0f)
        *this = *this * factor;
    return *this;
}

Colour Colour::operator/(float divisor) const
{
    if (!(divisor > 0.0f))
        return *this;
    float const factor = 1.0f / divisor;
    Colour result = *this;
    result.r = ChannelFromFloat(r * factor);
    result.g = ChannelFromFloat(g * factor);
    result.b = ChannelFromFloat(b * factor);
    return result;
}

Colour Colour::AddOffsets(int redDelta, int greenDelta, int blueDelta) const
{
    return Colour(r + redDelta, g + greenDelta, b + blueDelta, a);
}

int Colour::Brightness() const
{
    // In whole hundredths, so that white comes out as exactly 255.
    return (30 * r + 59 * g + 11 * b) / 100;
}

Colour Colour::BlendTowards(Colour const &other, float t) const
{
    if (!(t > 0.0f))
        t = 0.0f;
    else if (t > 1.0f)
        t = 1.0f;
    // With t = 0.25, a channel going from 100 to 200 becomes 200 * 0.25 + 100 * 0.75 = 125.
    float const keep = 1.0f - t;
    Colour result;
    result.r = ChannelFromFloat(other.r * t + r * keep);
    result.g = ChannelFromFloat(other.g * t + g * keep);
    result.b = ChannelFromFloat(other.b * t + b * keep);
    result.a = ChannelFromFloat(other.a * t + a * keep);
    return result;
}

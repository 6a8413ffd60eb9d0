/*
 * Stateless arithmetic for the bars. Both thumb functions scale position and page by track /
 * content, then clamp the result to the track. Doubles become ints only through TruncateToInt,
 * because a plain cast of a value outside int's range is undefined.
 */
#include "gui/ScrollGeometry.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace ScrollGeometry {

int TruncateToInt(double value)
{
    // NaN fails every comparison below and would reach the cast, so it is caught first.
    if (std::isnan(value))
        return 0;
    if (value >= double(INT_MAX))
        return INT_MAX;
    if (value <= double(INT_MIN))
        return INT_MIN;
    return int(value);
}

int VerticalTrack(int height, int buttonSize)
{
    return height - 2 * buttonSize - 3;
}

Thumb VerticalThumb(int top, int height, int buttonSize, int content, int position, int page)
{
    int const track = VerticalTrack(height, buttonSize);
    if (track <= 0 || content <= 0)
        return {};
    double const scale = double(track) / double(content);
    // A track of 200 with content 1000 and page 200 gives a length of 40; position 500 then gives
    // an offset of 100.
    int const length = std::clamp(TruncateToInt(std::max(scale * page, double(kMinimumThumb))), 1, track);
    // Kept whole inside the track: a thumb lengthened to the minimum stops at the end.
    int const offset = std::clamp(TruncateToInt(scale * position), 0, track - length);
    int const start = top + buttonSize + offset;
    return {start, start + length};
}

Thumb HorizontalThumb(int left, int width, int buttonSize, int content, int position, int page)
{
    int const track = width - 2 * buttonSize;
    if (track <= 0 || content <= 0)
        return {};
    double const scale = double(track) / double(content);
    // Stops one pixel short of the track's end, so the end offset has room for a thumb of at least
    // one pixel.
    int const startOffset = std::clamp(TruncateToInt(scale * position), 0, track - 1);
    // Page and position are added as doubles, so their sum cannot overflow an int.
    int const endOffset =
        std::clamp(TruncateToInt(std::ceil((double(page) + double(position)) * scale)), startOffset + 1, track);
    return {left + buttonSize + startOffset, left + buttonSize + endOffset};
}

double SaneFrameSeconds(double seconds)
{
    return std::isnan(seconds) || seconds < 0.0 ? 0.0 : seconds;
}

int LimitScroll(int position, int amount, int upperLimit)
{
    upperLimit = std::max(upperLimit, 0);
    // From position 30, an amount of -50 is cut to -30.
    if (amount < 0)
        return std::min(0, std::max(amount, -position));
    // At position 120 with a limit of 100 the room is -20; the outer max makes that 0 instead of
    // scrolling back.
    if (amount > 0)
        return std::max(0, std::min(amount, upperLimit - position));
    return 0;
}

} // namespace ScrollGeometry

// The arithmetic of the scroll bars, apart from their input and drawing: where the thumb
// lies along the track, how the wheel's momentum builds up and fades, and how far one
// scroll step may go. Every answer stays finite and in range whatever the sizes: bars
// shorter than their own buttons, content smaller than the page, frames of any length.
#pragma once

#include "foundation/UiScale.h"

namespace ScrollGeometry {

// A thumb is never drawn shorter than this (unless the track itself is shorter).
constexpr ScaledLength kMinimumThumb{16};

// A thumb along the bar, in window pixels: start inclusive, end exclusive. A bar whose
// track has no length, or an owner without content, has no thumb (start == end).
struct Thumb {
    int start = 0;
    int end = 0;
    bool Exists() const { return end > start; }
    int Length() const { return end - start; }
};

// The vertical bar's track between its two buttons: height - 2 buttons - 3, may be <= 0.
int VerticalTrack(int height, int buttonSize);
// The vertical thumb of a bar at (top, height): proportional to page / content, at least
// kMinimumThumb long, kept inside the track.
Thumb VerticalThumb(int top, int height, int buttonSize, int content, int position, int page);
// The horizontal thumb of a bar at (left, width), inside the track between the buttons.
Thumb HorizontalThumb(int left, int width, int buttonSize, int content, int position, int page);

// Frame lengths as the animations use them: not a number or negative gives 0.
double SaneFrameSeconds(double seconds);

// Cuts a scroll amount so that the position never goes below 0 nor, moving forwards, past
// upperLimit (taken as 0 when negative), and never reverses the amount's direction.
int LimitScroll(int position, int amount, int upperLimit);

// Truncates towards zero, with not-a-number giving 0 and huge values the int's limits.
int TruncateToInt(double value);

} // namespace ScrollGeometry

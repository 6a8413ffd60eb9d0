// The interface's scale for the screen's pixel density: 1 at 96 dpi, 2 at 192. Every font
// is made at its size in points times the scale, so text keeps its size on the screen.
#pragma once

void SetUiScale(float scale);
float GetUiScale();
// A font size in points scaled, at least 1.
int ScaledFontSize(int points);
// A length in pixels at scale 1, rounded to whole pixels at the scale.
int ScaledPixels(int pixels);

// A widget's metric, written as its size at scale 1 and read at the interface's scale, so
// that a constant in the layout stays one line and is never used unscaled.
struct ScaledLength {
    int pixels = 0; // at scale 1
    operator int() const { return ScaledPixels(pixels); }
};

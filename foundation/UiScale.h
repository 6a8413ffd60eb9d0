// The interface's scale for the screen's pixel density: 1 at 96 dpi, 2 at 192. Every font
// is made at its size in points times the scale, so text keeps its size on the screen.
#pragma once

void SetUiScale(float scale);
float GetUiScale();
// A font size in points scaled, at least 1.
int ScaledFontSize(int points);

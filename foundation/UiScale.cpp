/*
 * Keeps one scale for the interface and multiplies sizes by it: at 1.5, 9 points become 14; a
 * zero, negative or non-finite scale becomes 1.
 */
#include "foundation/UiScale.h"

#include <algorithm>
#include <cmath>

namespace {

float g_scale = 1.0f;

} // namespace

void SetUiScale(float scale)
{
    g_scale = std::isfinite(scale) && scale > 0.0f ? scale : 1.0f;
}

float GetUiScale()
{
    return g_scale;
}

int ScaledFontSize(int points)
{
    return std::max(1, static_cast<int>(std::lround(static_cast<double>(points) * g_scale)));
}

int ScaledPixels(int pixels)
{
    return static_cast<int>(std::lround(static_cast<double>(pixels) * g_scale));
}

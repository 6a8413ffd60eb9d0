#include "gui/GutterMarks.h"

#include "foundation/Bitmap.h"
#include "foundation/ResourceManager.h"
#include "foundation/Service.h"
#include "foundation/UiScale.h"

#include <cmath>

namespace {

// A shape in the pixels of its bitmap: whether the point (u, v) is inked.
using Inside = bool (*)(double u, double v);

struct MarkStyle {
    char const *image;
    int dx, dy;          // from the column's left and the line's top, at scale 1
    int width, height;   // of the bitmap
    Inside inside;
    Colour edge, fill;
};

// A ribbon with a notch cut into its lower end.
bool InsideBookmark(double u, double v)
{
    return u >= 0 && u < 12 && v >= 0 && v < 13 && !(v > 9 && std::abs(u - 6) < v - 9);
}

bool InsideBreakpoint(double u, double v)
{
    return (u - 5.5) * (u - 5.5) + (v - 5.5) * (v - 5.5) < 5.5 * 5.5;
}

// An arrow pointing right: a shaft into a head whose tip is at the middle of the right edge.
bool InsideArrow(double u, double v)
{
    double const off = std::abs(v - 5.5);
    return u >= 0 && v >= 0 && v < 11 && (u >= 5 || off < 2.5) && (u - 5) + off < 6.25;
}

MarkStyle const &StyleOf(GutterMark mark)
{
    static MarkStyle const kStyles[] = {
        {kBookmarkImage, 1, 0, 12, 13, InsideBookmark, Colour(20, 50, 120), Colour(60, 120, 220)},
        {kBreakpointImage, 2, 1, 11, 11, InsideBreakpoint, Colour(110, 0, 0), Colour(220, 30, 30)},
        {kCurrentLineImage, 2, 1, 11, 11, InsideArrow, Colour(110, 80, 0), Colour(255, 220, 0)},
    };
    return kStyles[static_cast<int>(mark)];
}

// Each pixel's centre is taken back to the bitmap's pixels; it is edge where a step of one
// bitmap pixel leaves the shape, so the outline is as thick as the bitmap's at any scale.
void DrawShape(MarkStyle const &style, int left, int top, float scale)
{
    int const width = ScaledPixels(style.width);
    int const height = ScaledPixels(style.height);
    for (int y = 0; y < height; ++y) {
        double const v = (y + 0.5) / scale;
        int runStart = 0;
        int runKind = 0; // 0 blank, 1 edge, 2 fill
        for (int x = 0; x <= width; ++x) {
            int kind = 0;
            double const u = (x + 0.5) / scale;
            if (x < width && style.inside(u, v)) {
                bool const interior = style.inside(u - 1, v) && style.inside(u + 1, v) &&
                                      style.inside(u, v - 1) && style.inside(u, v + 1);
                kind = interior ? 2 : 1;
            }
            if (kind == runKind)
                continue;
            if (runKind != 0)
                DrawHLine(left + runStart, top + y, x - runStart, runKind == 1 ? style.edge : style.fill);
            runStart = x;
            runKind = kind;
        }
    }
}

} // namespace

void DrawGutterMark(GutterMark mark, int columnLeft, int lineTop)
{
    MarkStyle const &style = StyleOf(mark);
    int const left = columnLeft + ScaledPixels(style.dx);
    int const top = lineTop + ScaledPixels(style.dy);
    float const scale = GetUiScale();
    if (scale != 1.0f) {
        DrawShape(style, left, top, scale);
        return;
    }
    ResourceManager *resources = Service<ResourceManager>::Get();
    if (Image const *image = resources ? resources->GetImage(style.image) : nullptr)
        image->Draw(left, top);
}

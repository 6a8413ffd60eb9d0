/*
 * Draws shaded boxes and pixel arrows in the current interface colours. Both box functions lay
 * down an outline, then a light and a dark edge just inside it, then fill the rest line by line
 * with GradientStep; they differ in the direction the gradient runs. Nothing is kept between
 * calls, so changed colours show at the next draw.
 */
#include "gui/ShadedBox.h"

#include "foundation/Bitmap.h"
#include "foundation/UiScale.h"
#include "gui/WidgetDrawing.h"

namespace {

// The accent colour moved the fraction step / steps of the way to the line colour, each
// channel truncated towards the accent.
Colour GradientStep(GuiColours const &colours, int step, int steps)
{
    // Dividing as doubles keeps small differences alive: from 200 to 180 over 50 steps, step 10
    // gives -4, where whole-number division would give 0.
    auto const channel = [&](int accent, int line) { return int(double(line - accent) / double(steps) * step); };
    Colour const &a = colours.frameAccent;
    Colour const &l = colours.frameLine;
    return a.AddOffsets(channel(a.r, l.r), channel(a.g, l.g), channel(a.b, l.b));
}

void DrawOutline(GuiColours const &colours, int x, int y, int width, int height)
{
    DrawRectOutline(x, y, width, height, colours.frameEdge - Colour(30, 30, 30));
}

} // namespace

void DrawBarBoxV(int x, int y, int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    GuiColours const &colours = CurrentGuiColours();
    DrawOutline(colours, x, y, width, height);
    DrawHLine(x + 1, y + 1, width - 2, colours.frameAccent);
    DrawHLine(x + 1, y + height - 2, width - 2, colours.frameLine);
    // The height less 4 spares the outline and the edge line at top and bottom.
    for (int i = 1; i <= width - 2; ++i)
        DrawVLine(x + i, y + 2, height - 4, GradientStep(colours, i, width));
}

void DrawBarBoxH(int x, int y, int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    GuiColours const &colours = CurrentGuiColours();
    DrawOutline(colours, x, y, width, height);
    DrawVLine(x + 1, y + 1, height - 2, colours.frameAccent);
    DrawVLine(x + width - 2, y + 1, height - 2, colours.frameLine);
    for (int i = 1; i <= height - 2; ++i)
        DrawHLine(x + 2, y + i, width - 4, GradientStep(colours, i, height));
}

// Each dot is a pixel at scale 1 and a block of the scale's pixels above it.
void DrawChevron(Chevron const &chevron, int x, int y)
{
    auto const dot = [&](Chevron::Dot const &d, Colour colour) {
        // Sizes are differences of scaled edges, so neighbouring dots meet without gap or overlap:
        // at scale 2 a dot at 3 covers 6 to 8 and the next starts at 8.
        int const left = ScaledPixels(d.x), top = ScaledPixels(d.y);
        DrawFilledRect(x + left, y + top, ScaledPixels(d.x + 1) - left, ScaledPixels(d.y + 1) - top, colour);
    };
    for (Chevron::Dot const &d : chevron.black)
        dot(d, Colour(0, 0, 0));
    for (Chevron::Dot const &d : chevron.edge)
        dot(d, CurrentGuiColours().frameEdge);
}

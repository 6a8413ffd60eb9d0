/*
 * Draws shaded boxes line by line from the current GUI colours, and arrows point by point. Both
 * box functions draw the outline first, then the accent and line edges just inside it, and fill
 * the rest with one GradientStep colour per column or row.
 */
#include "gui/ShadedBox.h"

#include "foundation/Bitmap.h"
#include "gui/WidgetDrawing.h"

namespace {

// The accent colour moved the fraction step / steps of the way to the line colour, each
// channel truncated towards the accent.
Colour GradientStep(GuiColours const &colours, int step, int steps)
{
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
    // The columns start below the light edge and end above the dark one, hence y + 2 and height -
    // 4. For a width of 20, i runs from 1 to 18, so the shades go from 1/20 to 18/20 of the way.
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

void DrawChevron(Chevron const &chevron, int x, int y)
{
    // Every array element is drawn, including any an initialiser leaves out, which would be dots
    // at 0, 0. Edge dots come second and win where they overlap.
    for (Chevron::Dot const &dot : chevron.black)
        DrawPoint(x + dot.x, y + dot.y, Colour(0, 0, 0));
    for (Chevron::Dot const &dot : chevron.edge)
        DrawPoint(x + dot.x, y + dot.y, CurrentGuiColours().frameEdge);
}

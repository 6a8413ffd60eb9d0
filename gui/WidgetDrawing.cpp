/*
 * Draws the backgrounds and frames around widgets in the current colours, with each drawing
 * confined by a ScopedClip. The clip object saves the old rectangle and restores it on leaving the
 * scope, so nested clips must end in reverse order, as local variables do.
 */
#include "gui/WidgetDrawing.h"

#include "foundation/Bitmap.h"
#include "foundation/Profiler.h"
#include "foundation/Service.h"
#include "gui/GuiManager.h"

GuiColours const &CurrentGuiColours()
{
    if (GuiManager const *gui = Service<GuiManager>::Get())
        return gui->Colours();
    // Computed once, on the first call without a manager, and static so that the returned
    // reference stays valid.
    static GuiColours const builtIn = ComputeGuiColours([](char const *) { return nullptr; });
    return builtIn;
}

ScopedClip::ScopedClip(int x, int y, int width, int height)
{
    ClipRect const previous = GetClipRect();
    m_x = previous.x;
    m_y = previous.y;
    m_width = previous.width;
    m_height = previous.height;
    // The new rectangle replaces the previous one and is not intersected with it here.
    SetClipRect(x, y, width, height);
}

ScopedClip::~ScopedClip()
{
    SetClipRect(m_x, m_y, m_width, m_height);
}

void FillBackground(int left, int top, int width, int height, bool focused)
{
    ProfileScope section("FillBackground");
    GuiColours const &colours = CurrentGuiColours();
    ScopedClip clip(left, top, width, height);
    DrawRectOutline(left, top, width, height, colours.frameEdge);
    DrawFilledRect(left + 1, top + 1, width - 2, height - 2,
                   focused ? colours.background : colours.panelBackground);
}

void DrawWidgetFrame(int left, int top, int width, int height)
{
    Colour const frame = CurrentGuiColours().frame;
    ScopedClip clip(left - 3, top - 3, width + 7, height + 7);
    // The horizontal bands are a pixel wider than the clip, which trims them: for left 10 and
    // width 100 the band spans 7 to 114 and the clip ends at 113.
    DrawFilledRect(left - 3, top - 3, width + 8, 3, frame);
    DrawFilledRect(left - 3, top + height, width + 8, 4, frame);
    DrawFilledRect(left - 3, top, 4, height, frame);
    DrawFilledRect(left + width, top, 4, height, frame);
}

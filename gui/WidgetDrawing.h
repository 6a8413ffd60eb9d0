// Drawing shared by all widgets, in the GUI manager's colours.
#pragma once

#include "gui/GuiColours.h"

// The installed manager's colours (the built-in set when there is no manager).
GuiColours const &CurrentGuiColours();

// A one-pixel outline in frameEdge around a fill: background when focused, else
// panelBackground.
void FillBackground(int left, int top, int width, int height, bool focused);

// The 4-pixel bands around a widget's rectangle in the frame colour: the gaps between
// widgets.
void DrawWidgetFrame(int left, int top, int width, int height);

// Sets the clip rectangle for a scope and puts back the previous one.
class ScopedClip {
public:
    ScopedClip(int x, int y, int width, int height);
    ~ScopedClip();
    ScopedClip(ScopedClip const &) = delete;
    ScopedClip &operator=(ScopedClip const &) = delete;

private:
    int m_x, m_y, m_width, m_height;
};

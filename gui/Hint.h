// The one tooltip: widgets set it during Advance for the area under the mouse; the GUI
// manager clears it when the mouse leaves that area and draws it once the mouse has rested
// for half a second.
#pragma once

#include "foundation/Colour.h"

#include <cstdarg>

class InputManager;
struct GuiColours;

class Hint {
public:
    // Takes the text (formatted, at most 255 characters) if the mouse is inside the
    // rectangle, edges included. followsMouse: drawn beside the pointer, else at (x, y).
    void Set(InputManager const &input, int x, int y, int width, int height, Colour colour,
             bool followsMouse, char const *format, va_list arguments);

    // Once per frame, after the widgets: the area's height is one line; the text goes when
    // the mouse is outside the area; a mouse that moved more than a pixel restarts the
    // half-second wait.
    void Upkeep(InputManager const &input, int lineHeight, double now);

    void Render(InputManager const &input, GuiColours const &colours, double now) const;

    char const *Text() const { return m_text; }

private:
    bool MouseInside(InputManager const &input) const;

    char m_text[256] = {};
    int m_x = 0;
    int m_y = 0;
    int m_width = 0;
    int m_height = 0;
    Colour m_colour;
    double m_showTime = 0.0;
    bool m_followsMouse = false;
};

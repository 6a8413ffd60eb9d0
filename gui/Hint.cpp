/*
 * Holds one text and the area it belongs to, and an empty text means there is no hint. Set stores
 * both, Upkeep drops the text or postpones m_showTime, and Render draws nothing until that time is
 * reached.
 */
#include "gui/Hint.h"

#include "foundation/Bitmap.h"
#include "foundation/TextRenderer.h"
#include "gui/GuiColours.h"
#include "platform/FramePacer.h"
#include "platform/InputManager.h"

#include <cstdio>
#include <cstdlib>

namespace {
constexpr double kRestSeconds = 0.5;
}

bool Hint::MouseInside(InputManager const &input) const
{
    int const mx = input.GetMouseX();
    int const my = input.GetMouseY();
    return mx >= m_x && mx <= m_x + m_width && my >= m_y && my <= m_y + m_height;
}

void Hint::Set(InputManager const &input, int x, int y, int width, int height, Colour colour,
               bool followsMouse, char const *format, va_list arguments)
{
    int const mx = input.GetMouseX();
    int const my = input.GetMouseY();
    // A miss leaves the stored hint alone, so of several calls in a frame the last one whose area
    // holds the mouse wins.
    if (mx < x || mx > x + width || my < y || my > y + height)
        return;
    m_x = x;
    m_y = y;
    m_width = width;
    m_height = height;
    m_colour = colour;
    m_followsMouse = followsMouse;
    std::vsnprintf(m_text, sizeof m_text, format, arguments);
}

void Hint::Upkeep(InputManager const &input, int lineHeight, double now)
{
    // Replaces the height given to Set, which therefore counts for Set's own test but not for the
    // leaving test below.
    m_height = lineHeight;
    if (!MouseInside(input))
        m_text[0] = '\0';
    if (std::abs(input.GetMouseDX()) > 1 || std::abs(input.GetMouseDY()) > 1)
        m_showTime = now + kRestSeconds;
}

void Hint::Render(InputManager const &input, GuiColours const &colours, double now) const
{
    TextRenderer const *font = GetPropFont();
    if (m_text[0] == '\0' || !font)
        return;
    if (now < m_showTime) {
        GetFramePacer().RequestWakeUpBy(m_showTime); // shown once the mouse has rested
        return;
    }
    int h = font->GetCharHeight();
    int w = TextWidth(font, m_text);
    int left = m_x;
    int top = m_y;
    int textIndent = 0;
    if (m_followsMouse) {
        h += 1;
        w += 6;
        left = input.GetMouseX() - 3;
        // h already has its extra pixel here: a character height of 16 puts the box 17 + 8 = 25
        // pixels below the pointer.
        top = input.GetMouseY() + h + 8;
        textIndent = 3;
    }
    DrawFilledRect(left, top, w, h, colours.background);
    DrawRectOutline(left - 1, top - 1, w + 2, h + 2, colours.frameLine);
    SetTextColour(m_colour);
    DrawString(font, left + textIndent, top, m_text);
}

/*
 * Turns mouse input on a horizontal bar into "HScroll" messages that carry a relative amount, and
 * draws the track, thumb and two arrow buttons. Advance sorts each frame's input into an arrow
 * click, a press on the track or thumb, or a running drag. Clicks go through Step, which limits
 * the amount, while a drag works out an absolute position and sends the difference. Press and
 * Render both take the thumb from GetThumb, so what is hit matches what is drawn.
 */
#include "gui/ScrollBar.h"

#include "foundation/Bitmap.h"
#include "foundation/Profiler.h"
#include "foundation/Service.h"
#include "gui/ShadedBox.h"
#include "gui/WidgetDrawing.h"
#include "platform/InputManager.h"

#include <algorithm>

using namespace ScrollGeometry;

namespace {

constexpr Chevron kLeft{{{8, 5}, {7, 6}, {6, 7}, {7, 8}, {8, 9}},
                        {{8, 4}, {7, 5}, {6, 6}, {5, 7}, {6, 8}, {7, 9}, {8, 10}}};
constexpr Chevron kRight{{{6, 5}, {7, 6}, {8, 7}, {7, 8}, {6, 9}},
                         {{6, 4}, {7, 5}, {8, 6}, {9, 7}, {8, 8}, {7, 9}, {6, 10}}};

} // namespace

HScrollBar::HScrollBar(Widget *owner) : ScrollBar("HScrollBar", owner, 20, -1) {}

void HScrollBar::SetRect(int left, int top, int width, int height)
{
    Widget::SetRect(left, top, width, height);
    // The arrow buttons are squares as wide as the bar is high; the thumb, the hit tests and the
    // drag all measure the track from this size.
    m_buttonSize = height;
}

ScrollGeometry::Thumb HScrollBar::GetThumb() const
{
    return HorizontalThumb(Left(), Width(), m_buttonSize, m_contentSize, m_position, m_pageSize);
}

// ---- Input ------------------------------------------------------------------------------

void HScrollBar::Advance()
{
    InputManager const *input = ActiveInput();
    if (!input)
        return;
    if (MouseIsFree())
        m_dragging = false;
    // ArrowUnderMouse looks at x alone, so it is asked only when the mouse is over the bar.
    int const arrow = IsMouseOver() ? ArrowUnderMouse(*input) : 0;
    // A press away from the arrows stores 0, so a release that wanders onto an arrow does not
    // step.
    if (input->IsLeftButtonPressed())
        m_pressedArrow = arrow;
    // An arrow button is clicked like any button: it steps when released on it.
    if (m_arrowPress.Update(*input, arrow != 0 && arrow == m_pressedArrow))
        Step(m_pressedArrow * kArrowStep);
    else if (input->IsLeftButtonPressed() && IsMouseOver() && arrow == 0)
        Press(*input);
    else if (input->IsLeftButtonHeld() && m_dragging)
        Drag(*input);
}

// -1 over the left arrow button, 1 over the right one, else 0.
int HScrollBar::ArrowUnderMouse(InputManager const &input) const
{
    int const mouseX = input.GetMouseX();
    if (mouseX < Left() + m_buttonSize)
        return -1;
    if (mouseX >= Left() + Width() - m_buttonSize)
        return 1;
    return 0;
}

void HScrollBar::Step(int amount)
{
    amount = LimitScroll(m_position, amount, m_contentSize - kDragRemainder);
    if (amount != 0)
        SendScroll("HScroll", amount);
}

// The track beside the thumb steps a thumb's length; the thumb itself is taken for a drag.
void HScrollBar::Press(InputManager const &input)
{
    int const mouseX = input.GetMouseX();
    Thumb const thumb = GetThumb();
    int amount = 0;
    if (thumb.Exists() && mouseX < thumb.start)
        amount = -thumb.Length();
    else if (thumb.Exists() && mouseX >= thumb.end)
        amount = thumb.Length();
    else if (thumb.Exists() && MouseIsFree())
        TakeMouse(mouseX - thumb.start);
    Step(amount);
}

// The thumb's left edge follows the mouse; the position is the content under it.
void HScrollBar::Drag(InputManager const &input)
{
    int const track = Width() - 2 * m_buttonSize;
    // The scale below divides by the content size and is itself a divisor, so neither may be 0; a
    // bar narrower than its two buttons has no track.
    if (track <= 0 || m_contentSize <= 0)
        return;
    double const scale = double(track) / m_contentSize;
    // With a 200 pixel track and 1000 of content the scale is 0.2; a mouse 80 from the bar's left,
    // holding the thumb 10 in, with 20 pixel buttons, wants (80 - 10 - 20) / 0.2 = 250.
    int const wanted = TruncateToInt((input.GetMouseX() - m_dragReference - Left() - m_buttonSize) / scale);
    // The upper bound first: with content narrower than the remainder the drag stays at 0.
    int const position = std::max(0, std::min(wanted, m_contentSize - kDragRemainder));
    if (position == m_position)
        return;
    SendScroll("HScroll", position - m_position);
    // Kept here at once, so that the next frame measures its difference from the position already
    // sent.
    m_position = position;
}

// ---- Drawing ----------------------------------------------------------------------------

void HScrollBar::Render()
{
    ProfileScope section("HScrollBar");
    GuiColours const &colours = CurrentGuiColours();
    DrawFilledRect(Left() + 1, Top() + 1, Width() - 2, Height() - 2, colours.frameMid);
    DrawRectOutline(Left(), Top(), Width(), Height(), colours.frameEdge);
    if (Thumb const thumb = GetThumb(); thumb.Exists())
        DrawBarBoxH(thumb.start - 1, Top(), thumb.Length() + 1, Height());
    DrawBarBoxH(Left(), Top(), m_buttonSize, Height());
    DrawChevron(kLeft, Left(), Top());
    int const rightButton = Left() + Width() - m_buttonSize;
    DrawBarBoxH(rightButton, Top(), m_buttonSize, Height());
    DrawChevron(kRight, rightButton, Top());
}

#include "gui/ScrollBar.h"

#include "foundation/Bitmap.h"
#include "foundation/Profiler.h"
#include "foundation/Service.h"
#include "gui/GuiManager.h"
#include "gui/ShadedBox.h"
#include "gui/WidgetDrawing.h"
#include "platform/InputManager.h"
#include "settings/PrefsManager.h"

#include <cmath>

using namespace ScrollGeometry;

namespace {

constexpr Chevron kUp{{{5, 9}, {6, 8}, {7, 7}, {8, 8}, {9, 9}},
                      {{4, 9}, {5, 8}, {6, 7}, {7, 6}, {8, 7}, {9, 8}, {10, 9}}};
// This is kUp mirrored: each y is 15 minus the one there, so 9 becomes 6 and 7 becomes 8.
constexpr Chevron kDown{{{5, 6}, {6, 7}, {7, 8}, {8, 7}, {9, 6}},
                        {{4, 6}, {5, 7}, {6, 8}, {7, 9}, {8, 8}, {9, 7}, {10, 6}}};

int WheelScrollLines()
{
    PrefsManager const *prefs = Service<PrefsManager>::Get();
    return prefs ? prefs->GetWheelScrollLines() : PrefsManager::kDefaultWheelScrollLines;
}

} // namespace

VScrollBar::VScrollBar(Widget *owner) : ScrollBar("VScrollBar", owner, kWidth, 1)
{
    m_buttonSize = kWidth;
}

void VScrollBar::SetRect(int left, int top, int width, int height)
{
    Widget::SetRect(left, top, width, height);
    // The buttons stay as high as the bar is wide; Render relies on this when it places the bottom
    // button.
    m_buttonSize = width;
}

void VScrollBar::SetPosition(int position)
{
    if (position == m_position)
        return;
    int const track = TrackLength();
    // With a track of 200 and content of 1000, moving from 0 to 50 shifts the reference by 10
    // pixels. A mouse 10 pixels further down then yields no further scroll. Adding 0.5 before
    // floor rounds to the nearest pixel for upward moves too: -2.5 becomes -2.
    if (track > 0 && m_contentSize > 0)
        m_dragReference += TruncateToInt(std::floor(double(position - m_position) * track / m_contentSize + 0.5));
    m_position = position;
}

ScrollGeometry::Thumb VScrollBar::GetThumb() const
{
    return VerticalThumb(Top(), Height(), m_buttonSize, m_contentSize, m_position, m_pageSize);
}

// ---- Input ------------------------------------------------------------------------------

void VScrollBar::Advance()
{
    InputManager const *input = ActiveInput();
    if (!input)
        return;
    double const seconds = SaneFrameSeconds(input->GetFrameSeconds());
    int amount = WheelAmount(*input);
    if (MouseIsFree())
        m_dragging = false;
    GuiManager const *gui = Service<GuiManager>::Get();
    bool const mouseOurs = MouseIsFree() || (gui && gui->GetMouseOwner() == this);
    int const arrow = !m_dragging && IsMouseOver() && mouseOurs ? ArrowUnderMouse(*input) : 0;
    if (int const stepped = ArrowAmount(*input, arrow, seconds))
        amount = stepped;
    else if (arrow == 0 && !m_dragging && IsMouseOver() && mouseOurs)
        if (int const pressed = TrackAmount(*input))
            amount = pressed;
    if (m_dragging && input->IsLeftButtonHeld())
        amount = DragAmount(*input);
    amount = LimitScroll(m_position, amount, m_contentSize - m_pageSize);
    if (amount != 0)
        SendScroll("VScroll", amount);
}

// One notch scrolls "WheelScrollLines" lines of the owner, a touchpad's fraction of a notch
// that fraction; the owner's glide makes it smooth. The wheel scrolls the owner under the
// mouse, focused or not. Shift, or the horizontal wheel, scrolls sideways by the same step;
// under Ctrl the wheel zooms instead.
int VScrollBar::WheelAmount(InputManager const &input)
{
    Widget *owner = GetParent();
    double notches = input.GetWheelNotches();
    double notchesX = input.GetWheelNotchesX();
    if (!owner || !owner->IsMouseOver() || input.IsKeyHeld(InputManager::kKeyCtrl) ||
        (notches == 0.0 && notchesX == 0.0))
        return 0;
    if (input.IsKeyHeld(InputManager::kKeyShift)) {
        notchesX -= notches; // away from the user scrolls left, as the vertical wheel scrolls up
        notches = 0.0;
    }
    double const step = double(WheelScrollLines()) * OwnerLineHeight();
    m_wheelCarry += -notches * step;
    m_wheelCarryX += notchesX * step;
    int const amount = TruncateToInt(m_wheelCarry);
    int const amountX = TruncateToInt(m_wheelCarryX);
    m_wheelCarry -= amount;
    m_wheelCarryX -= amountX;
    if (amountX != 0)
        SendScroll("HScroll", amountX);
    return amount;
}

int VScrollBar::OwnerLineHeight() const
{
    return m_wheelLineHeight > 0 ? m_wheelLineHeight : GuiLineHeight();
}

// -1 over the top arrow button, 1 over the bottom one, else 0.
int VScrollBar::ArrowUnderMouse(InputManager const &input) const
{
    int const mouseY = input.GetMouseY();
    if (mouseY < Top() + m_buttonSize)
        return -1;
    if (mouseY > Top() + Height() - m_buttonSize)
        return 1;
    return 0;
}

// An arrow button is pressed like any button. While it is held pressed it scrolls line
// step pixels per second from the press on (off it, it waits; back on, it goes on); a click
// shorter than kQuickClickSeconds scrolls at least one line when it is released on it.
int VScrollBar::ArrowAmount(InputManager const &input, int arrow, double seconds)
{
    bool const pressedNow = input.IsLeftButtonPressed();
    if (pressedNow) {
        m_pressedArrow = arrow;
        m_arrowCarry = 0.0;
        m_arrowScrolled = 0;
        m_arrowHeldSeconds = 0.0;
    }
    bool const onPressedArrow = arrow != 0 && arrow == m_pressedArrow;
    if (m_arrowPress.Update(input, onPressedArrow)) {
        int const line = OwnerLineHeight();
        bool const quick = m_arrowHeldSeconds < kQuickClickSeconds;
        return quick && m_arrowScrolled < line ? m_pressedArrow * (line - m_arrowScrolled) : 0;
    }
    if (!m_arrowPress.IsArmed() || !onPressedArrow || pressedNow)
        return 0;
    m_arrowHeldSeconds += seconds;
    m_arrowCarry += m_pressedArrow * double(m_lineStep) * seconds;
    int const whole = TruncateToInt(m_arrowCarry);
    m_arrowCarry -= whole;
    m_arrowScrolled += std::abs(whole);
    return whole;
}

// A click (or a held button's repeat) in the track pages; a press on the thumb starts a drag.
int VScrollBar::TrackAmount(InputManager const &input)
{
    int const mouseY = input.GetMouseY();
    bool const press = input.IsLeftButtonPressed();
    if (!press && !input.IsRepeatPulse())
        return 0;
    Thumb const thumb = GetThumb();
    if (!thumb.Exists())
        return 0;
    if (mouseY < thumb.start)
        return -m_pageSize;
    if (mouseY >= thumb.end)
        return m_pageSize;
    if (press && MouseIsFree())
        TakeMouse(mouseY);
    return 0;
}

// The content moves as far as the thumb has moved from where it is held, in proportion.
int VScrollBar::DragAmount(InputManager const &input) const
{
    int const track = TrackLength();
    int const mouseY = input.GetMouseY();
    if (mouseY == m_dragReference || track <= 0 || m_contentSize <= 0)
        return 0;
    return TruncateToInt(double(mouseY - m_dragReference) * m_contentSize / track);
}

// ---- Drawing ----------------------------------------------------------------------------

void VScrollBar::Render()
{
    ProfileScope section("VScrollBar");
    GuiColours const &colours = CurrentGuiColours();
    ScopedClip clip(Left(), Top(), Width(), Height());
    DrawRectOutline(Left(), Top(), Width(), Height(), colours.frameEdge);
    DrawFilledRect(Left() + 1, Top() + 1, Width() - 2, Height() - 2, colours.frameMid);
    if (Thumb const thumb = GetThumb(); thumb.Exists())
        DrawBarBoxV(Left(), thumb.start, Width(), thumb.Length());
    DrawBarBoxV(Left(), Top(), Width(), m_buttonSize + 1);
    DrawChevron(kUp, Left(), Top());
    // The button is one pixel higher than the bar is wide, so starting here makes it end exactly
    // at the bar's bottom edge.
    int const bottomButton = Top() + Height() - Width() - 1;
    DrawBarBoxV(Left(), bottomButton, Width(), m_buttonSize + 1);
    DrawChevron(kDown, Left(), bottomButton);
}

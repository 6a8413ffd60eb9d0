#include "gui/ScrollBar.h"

#include "foundation/Bitmap.h"
#include "foundation/Profiler.h"
#include "foundation/Service.h"
#include "gui/GuiManager.h"
#include "gui/ShadedBox.h"
#include "gui/WidgetDrawing.h"
#include "platform/InputManager.h"

#include <cmath>

using namespace ScrollGeometry;

namespace {

constexpr Chevron kUp{{{5, 9}, {6, 8}, {7, 7}, {8, 8}, {9, 9}},
                      {{4, 9}, {5, 8}, {6, 7}, {7, 6}, {8, 7}, {9, 8}, {10, 9}}};
constexpr Chevron kDown{{{5, 6}, {6, 7}, {7, 8}, {8, 7}, {9, 6}},
                        {{4, 6}, {5, 7}, {6, 8}, {7, 9}, {8, 8}, {9, 7}, {10, 6}}};

} // namespace

VScrollBar::VScrollBar(Widget *owner) : ScrollBar("VScrollBar", owner, kWidth, 1)
{
    m_buttonSize = kWidth;
}

void VScrollBar::SetRect(int left, int top, int width, int height)
{
    Widget::SetRect(left, top, width, height);
    m_buttonSize = width;
}

void VScrollBar::SetPosition(int position)
{
    if (position == m_position)
        return;
    int const track = TrackLength();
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
    int amount = WheelAmount(*input, seconds);
    if (MouseIsFree())
        m_dragging = false;
    if (!input->IsLeftButtonHeld())
        m_arrowCarry = 0.0;
    GuiManager const *gui = Service<GuiManager>::Get();
    bool const mouseOurs = MouseIsFree() || (gui && gui->GetMouseOwner() == this);
    if (!m_dragging && IsMouseOver() && mouseOurs)
        if (int const pressed = ButtonAndTrackAmount(*input, seconds))
            amount = pressed;
    if (m_dragging && input->IsLeftButtonHeld())
        amount = DragAmount(*input);
    amount = LimitScroll(m_position, amount, m_contentSize - m_pageSize);
    if (amount != 0)
        SendScroll("VScroll", amount);
}

// Momentum builds up over quick notches and fades with time; Shift scrolls exactly one
// line step per notch. Only the focused owner's wheel scrolls; under Ctrl the wheel zooms.
int VScrollBar::WheelAmount(InputManager const &input, double seconds)
{
    bool const ownerFocused = GetParent() && GetParent()->IsFocused();
    bool const zooming = input.IsKeyHeld(InputManager::kKeyCtrl);
    int const notches = ownerFocused && !zooming ? input.GetWheelDelta() : 0;
    m_wheelVelocity = NextWheelVelocity(m_wheelVelocity, seconds, notches);
    if (notches == 0)
        return 0;
    if (input.IsKeyHeld(InputManager::kKeyShift))
        return TruncateToInt(-double(notches) * m_lineStep);
    return TruncateToInt(-double(notches) * m_lineStep * m_wheelVelocity);
}

// A held arrow button scrolls line step pixels per second; a click (or a held button's
// repeat) in the track pages; a press on the thumb starts a drag.
int VScrollBar::ButtonAndTrackAmount(InputManager const &input, double seconds)
{
    int const mouseY = input.GetMouseY();
    int direction = 0;
    if (input.IsLeftButtonHeld() && mouseY < Top() + m_buttonSize)
        direction = -1;
    else if (input.IsLeftButtonHeld() && mouseY > Top() + Height() - m_buttonSize)
        direction = 1;
    if (direction != 0) {
        m_arrowCarry += direction * double(m_lineStep) * seconds;
        int const whole = TruncateToInt(m_arrowCarry);
        m_arrowCarry -= whole;
        return whole;
    }

    bool const press = input.IsLeftButtonClicked() || input.IsDoubleClick();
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
    int const bottomButton = Top() + Height() - Width() - 1;
    DrawBarBoxV(Left(), bottomButton, Width(), m_buttonSize + 1);
    DrawChevron(kDown, Left(), bottomButton);
}

// The scroll bars of scrolled widgets (their owner, which is also their parent). Each frame
// the owner places the bar (SetRect), tells it the content size, the page size and the
// position, and calls its Advance and Render. The bar never moves the owner's scroll
// itself: it sends the owner "VScroll" or "HScroll" with a signed number of pixels,
// straight to the owner's HandleCommand (so the command is not logged), and the owner adds
// it to its target position.
//
// The vertical bar also turns the mouse wheel over its owner into "VScroll" (and, with
// Shift or a sideways wheel, "HScroll"); both bars page on clicks in the track and follow a
// dragged thumb.
#pragma once

#include "foundation/UiScale.h"
#include "gui/PressBehaviour.h"
#include "gui/ScrollGeometry.h"
#include "gui/Widget.h"

class InputManager;

class ScrollBar : public Widget {
public:
    // All in the owner's scroll units (pixels). A page size of -1 makes the bar inactive:
    // its Advance does nothing.
    void SetContentSize(int size) { m_contentSize = size; }
    void SetPageSize(int size) { m_pageSize = size; }
    int GetContentSize() const { return m_contentSize; }
    int GetPageSize() const { return m_pageSize; }
    int GetPosition() const { return m_position; }
    bool IsDragging() const { return m_dragging; }
    int GetButtonSize() const { return m_buttonSize; }

protected:
    ScrollBar(char const *name, Widget *owner, int width, int contentSize);
    // Sends the owner "<command> <amount>" as the owner itself.
    void SendScroll(char const *command, int amount);
    // The input, or nullptr when there is none or the bar is inactive.
    InputManager const *ActiveInput() const;
    // Whether nothing else holds the mouse; a bar with no manager around counts as free.
    bool MouseIsFree() const;
    // The bar holds the mouse for a drag of its thumb.
    void TakeMouse(int reference);

    int m_contentSize;
    int m_position = -1;
    int m_pageSize = -1;
    bool m_dragging = false;
    int m_dragReference = 0;
    int m_buttonSize = ScaledPixels(15);
};

class VScrollBar : public ScrollBar {
public:
    static constexpr ScaledLength kWidth{15};

    explicit VScrollBar(Widget *owner);

    // The button size follows the width.
    void SetRect(int left, int top, int width, int height) override;
    // A thumb held by the mouse moves with the position, so it stays under the mouse.
    void SetPosition(int position);
    // Pixels per second of holding an arrow button.
    void SetLineStep(int step) { m_lineStep = step; }
    int GetLineStep() const { return m_lineStep; }
    // The height of one of the owner's lines, which a wheel notch scrolls "WheelScrollLines"
    // of; 0 (the default) means the GUI font's line height.
    void SetWheelLineHeight(int height) { m_wheelLineHeight = height; }
    ScrollGeometry::Thumb GetThumb() const;

    void Advance() override;
    void Render() override;

private:
    int WheelAmount(InputManager const &input);
    int OwnerLineHeight() const;
    int ArrowUnderMouse(InputManager const &input) const;
    int ArrowAmount(InputManager const &input, int arrow, double seconds);
    int TrackAmount(InputManager const &input);
    int DragAmount(InputManager const &input) const;
    int TrackLength() const { return ScrollGeometry::VerticalTrack(Height(), m_buttonSize); }

    int m_lineStep = 1;
    int m_wheelLineHeight = 0;
    // The fractions of a pixel the wheel has scrolled but not yet sent (touchpads).
    double m_wheelCarry = 0.0;
    double m_wheelCarryX = 0.0;
    // The fraction of a pixel an arrow button has scrolled but not yet sent, so that slow
    // line steps and fast frames still move.
    double m_arrowCarry = 0.0;
    PressBehaviour m_arrowPress;
    int m_pressedArrow = 0;
    int m_arrowScrolled = 0; // pixels the pressed arrow has scrolled so far
    double m_arrowHeldSeconds = 0.0;
    static constexpr double kQuickClickSeconds = 0.3;
};

class HScrollBar : public ScrollBar {
public:
    // Dragging stops when this much of the content is left to the right of the view's left
    // edge.
    static constexpr ScaledLength kDragRemainder{180};
    // What one click on an arrow button scrolls.
    static constexpr ScaledLength kArrowStep{30};

    explicit HScrollBar(Widget *owner);

    // The button size follows the height.
    void SetRect(int left, int top, int width, int height) override;
    void SetPosition(int position) { m_position = position; }
    ScrollGeometry::Thumb GetThumb() const;

    void Advance() override;
    void Render() override;

private:
    int ArrowUnderMouse(InputManager const &input) const;
    void Step(int amount);
    void Press(InputManager const &input);
    void Drag(InputManager const &input);

    PressBehaviour m_arrowPress;
    int m_pressedArrow = 0;
};

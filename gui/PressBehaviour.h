// How everything clickable answers the left button: a press inside arms it, a release
// inside while armed fires it, a release outside disarms it; dragging out and back in
// before the release still fires. The input queue hands a press and its release that came
// between two frames to two frames (platform/InputManager.h), so a quick tap fires as
// surely as a slow click.
#pragma once

class InputManager;

class PressBehaviour {
public:
    // Once per frame, with whether the mouse is over the clickable thing now. True in the
    // frame in which it fires.
    bool Update(InputManager const &input, bool inside);
    bool IsArmed() const { return m_armed; }
    // Drawn pressed: armed with the mouse over it.
    bool LooksPressed(bool inside) const { return m_armed && inside; }
    void Disarm() { m_armed = false; }

private:
    bool m_armed = false;
};

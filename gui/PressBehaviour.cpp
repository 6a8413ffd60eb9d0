#include "gui/PressBehaviour.h"

#include "platform/InputManager.h"

bool PressBehaviour::Update(InputManager const &input, bool inside)
{
    if (input.IsLeftButtonPressed())
        m_armed = inside; // any click count: the second click of a quick pair counts too
    if (input.IsLeftButtonReleased()) {
        bool const fires = m_armed && inside;
        m_armed = false;
        return fires;
    }
    if (!input.IsLeftButtonHeld())
        m_armed = false;
    return false;
}

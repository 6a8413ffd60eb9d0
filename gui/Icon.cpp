/*
 * Loads a bitmap and tracks a press on it across frames, reporting a click only on release over
 * the icon.
 */
#include "gui/Icon.h"

#include "foundation/Service.h"

#include "foundation/ResourceManager.h"
#include "platform/InputManager.h"

#include <string>

Icon::Icon(char const *name, char const *fileName, Widget *owner) : Widget(name, owner, 16)
{
    // The GUI manager's FocusByClick skips it, so a click here leaves the focus alone.
    SetFocusable(false);
    if (ResourceManager *resources = Service<ResourceManager>::Get())
        m_image = resources->GetImage(std::string("data/icons/") + fileName);
}

bool Icon::IsClicked()
{
    InputManager *input = Service<InputManager>::Get();
    if (!input)
        return false;
    if (!IsMouseOver()) {
        // While the button is held the icon stays armed, so sliding off, coming back and releasing
        // still clicks.
        if (!input->IsLeftButtonHeld())
            m_pressed = false;
        return false;
    }
    if (input->IsLeftButtonClicked()) {
        m_pressed = true;
        input->ConsumeLeftClick();
    }
    if (m_pressed && input->IsLeftButtonReleased()) {
        m_pressed = false;
        return true;
    }
    return false;
}

void Icon::Render()
{
    if (!m_image)
        return;
    int const offset = m_pressed && IsMouseOver() ? 1 : 0;
    m_image->Draw(Left() + offset, Top() + offset);
}

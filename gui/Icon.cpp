#include "gui/Icon.h"

#include "foundation/Service.h"

#include "foundation/ResourceManager.h"
#include "platform/InputManager.h"

#include <string>

Icon::Icon(char const *name, char const *fileName, Widget *owner) : Widget(name, owner, 16)
{
    SetFocusable(false);
    if (ResourceManager *resources = Service<ResourceManager>::Get())
        m_image = resources->GetImage(std::string("data/icons/") + fileName);
}

bool Icon::IsClicked()
{
    InputManager *input = Service<InputManager>::Get();
    if (!input)
        return false;
    bool const over = IsMouseOver();
    bool const pressedHere = over && input->IsLeftButtonPressed();
    bool const fires = m_press.Update(*input, over);
    if (pressedHere)
        input->ConsumeLeftClick(); // the press is the icon's: later widgets do not see it
    return fires;
}

void Icon::Render()
{
    if (!m_image)
        return;
    int const offset = m_press.LooksPressed(IsMouseOver()) ? 1 : 0;
    m_image->Draw(Left() + offset, Top() + offset);
}

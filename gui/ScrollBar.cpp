/*
 * What both bars share: sending scroll amounts to the owner, deciding whether there is input to
 * act on, and starting a drag. The bar's own position is not changed by any of it.
 */
#include "gui/ScrollBar.h"

#include "commands/CommandReceiver.h"
#include "foundation/Service.h"
#include "gui/GuiManager.h"
#include "platform/InputManager.h"

#include <string>

ScrollBar::ScrollBar(char const *name, Widget *owner, int width, int contentSize)
    : Widget(name, owner, width), m_contentSize(contentSize)
{
    SetStretch(false);
    SetFocusable(false);
}

void ScrollBar::SendScroll(char const *command, int amount)
{
    Widget *owner = GetParent();
    if (!owner)
        return;
    // Commands carry their arguments as text, so the sign travels in the string.
    std::string const text = std::to_string(amount);
    owner->HandleCommand(owner->GetName(), command, text.c_str());
}

InputManager const *ScrollBar::ActiveInput() const
{
    return m_pageSize < 0 ? nullptr : Service<InputManager>::Get();
}

bool ScrollBar::MouseIsFree() const
{
    GuiManager const *gui = Service<GuiManager>::Get();
    return !gui || !gui->GetMouseOwner();
}

void ScrollBar::TakeMouse(int reference)
{
    if (GuiManager *gui = Service<GuiManager>::Get())
        gui->SetMouseOwner(this);
    // Set even without a manager, so a bar on its own can still be dragged.
    m_dragging = true;
    m_dragReference = reference;
}

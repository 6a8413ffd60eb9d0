#include "gui/GuiShortcutFocus.h"

#include "gui/GuiManager.h"

#include <strings.h>

bool GuiShortcutFocus::IsInFocus(char const *scope)
{
    Widget *focus = m_gui.GetFocus();
    if (!focus || focus == &m_gui)
        return false;
    if (strcasecmp(scope, "CurrentDoc") != 0)
        return focus->GetWidgetByName(scope) != nullptr;
    // The view is named "DocView": look for the view itself, the focus or one of its
    // ancestors.
    for (Widget *w = m_gui.GetWidgetByName("CurrentDoc"); w; w = w->GetParent())
        if (w == focus)
            return true;
    return false;
}

bool GuiShortcutFocus::IsModal()
{
    return m_gui.GetModalWidget() != nullptr;
}

char const *GuiShortcutFocus::FocusedName()
{
    Widget *focus = m_gui.GetFocus();
    return focus ? focus->GetName() : nullptr;
}

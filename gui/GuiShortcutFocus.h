// The GUI's answers to the shortcut table: the GUI manager's focus and modal widget.
#pragma once

#include "bindings/ShortcutFocus.h"

class GuiManager;

class GuiShortcutFocus : public ShortcutFocus {
public:
    explicit GuiShortcutFocus(GuiManager &gui) : m_gui(gui) {}

    // "CurrentDoc" is the current document view, whatever its own widget name.
    bool IsInFocus(char const *scope) override;
    bool IsModal() override;
    char const *FocusedName() override;

private:
    GuiManager &m_gui;
};

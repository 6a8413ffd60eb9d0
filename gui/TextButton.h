// A push button with a text label. Clicking it, or Alt and its underlined letter while its
// owner has the focus, sends the button's name as a command to the owner.
#pragma once

#include "gui/PressBehaviour.h"
#include "gui/Widget.h"

#include <string>

class TextButton : public Widget {
public:
    // hotkeyIndex: the label's underlined letter, -1 for none (no hotkey then). hint: shown
    // while the mouse rests on the button; it must outlive the button.
    TextButton(char const *name, Widget *owner, char const *label, int hotkeyIndex, char const *hint);

    void Advance() override;
    void Render() override;

private:
    std::string m_label;
    char const *m_hint;
    int m_hotkeyIndex;
    PressBehaviour m_press;
};

// A tick box with a label. The commands "Toggle", "Select" and "Clear" change it and store
// the state in the widget history under the box's name; a click only changes it.
#pragma once

#include "gui/PressBehaviour.h"
#include "gui/Widget.h"

#include <string>

class TickBox : public Widget {
public:
    TickBox(char const *name, Widget *owner);

    void SetLabel(char const *label) { m_label = label; }
    // Alt and the label's letter at this index toggles the box while it has the focus.
    void SetHotkey(int index);
    bool IsTicked() const { return m_ticked; }

    CommandValue HandleCommand(char const *sender, char const *command, char const *argument) override;
    // Its commands, for the command catalogue.
    static std::vector<CommandInfo> DescribeOwnCommands();
    void Advance() override;
    void Render() override;

private:
    static Command<TickBox> const kCommands[];
    void SetTicked(bool ticked);
    std::string m_label;
    int m_underlineOffset = -1;
    bool m_ticked;
    PressBehaviour m_press;
};

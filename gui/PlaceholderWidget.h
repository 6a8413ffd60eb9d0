// Stands in a slot of the widget tree whose widget is not written yet: it takes the focus,
// is laid out and drawn like the real one will be, with the lines of text given to it. Its
// name is the slot's, for lookups, and never shown: the user sees an empty panel.
#pragma once

#include "gui/Widget.h"

#include <string>
#include <vector>

class PlaceholderWidget : public Widget {
public:
    PlaceholderWidget(char const *name, Widget *parent, int width) : Widget(name, parent, width) {}

    // Keeps its own height in a vertical line and never takes the focus (bars).
    void MakeFixedBar(int height)
    {
        SetPreferredHeight(height);
        SetStretch(false);
        SetFocusable(false);
    }
    // Keeps its own height in a vertical line and starts hidden (strips opened on demand).
    void MakeHiddenStrip(int height)
    {
        SetPreferredHeight(height);
        SetStretch(false);
        SetHiddenState(HiddenState::Hidden);
    }

    // Lines drawn from the top.
    void SetLines(std::vector<std::string> lines) { m_lines = std::move(lines); }
    void Render() override;

private:
    std::vector<std::string> m_lines;
};

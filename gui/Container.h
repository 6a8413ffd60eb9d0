// A widget that holds others: the list of children (not owned) and the walks over them.
// Containers never take the focus and draw nothing of their own between the children but
// the frame bands.
#pragma once

#include "gui/Widget.h"

#include <vector>

class Container : public Widget {
public:
    Container(char const *name, Widget *parent, int width);
    // The children stay alive (they are not owned) but no longer have a parent.
    ~Container() override;

    // The first child that answers, else the container itself by the widget rule.
    Widget *GetWidgetAt(int x, int y) override;
    // Depth-first in child order, then the container's own name.
    Widget *GetWidgetByName(char const *name) override;
    // Shows the first child whose subtree holds the name.
    void Show(char const *name) override;
    void ForgetChild(Widget *child) override;

    std::vector<Widget *> const &Children() const { return m_children; }
    // Puts the widget in the place of the direct child of that name (a placeholder that a
    // later part of the program fills), in the same position; false when there is none.
    bool ReplaceChild(char const *name, Widget *replacement);
    int IndexOf(Widget const *child) const;

protected:
    void AppendChild(Widget *child);
    void RemoveChildAt(int index);
    // Puts the widget in the child's place; the child is left without a parent.
    void ReplaceChildAt(int index, Widget *widget);
    // The first child whose subtree holds the name, or -1.
    int IndexHolding(char const *name) const;

private:
    std::vector<Widget *> m_children;
};

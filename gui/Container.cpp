/*
 * Passes lookups by point and by name down the list of children and keeps the children's parent
 * pointers in step with that list. Removal and replacement go through the methods that take an
 * index, which ignore one out of range. The -1 from a failed search can therefore be handed on
 * without a test.
 */
#include "gui/Container.h"

Container::Container(char const *name, Widget *parent, int width) : Widget(name, parent, width)
{
    SetFocusable(false);
}

Container::~Container()
{
    for (Widget *child : m_children)
        child->SetParent(nullptr);
}

Widget *Container::GetWidgetAt(int x, int y)
{
    for (Widget *child : m_children)
        if (Widget *found = child->GetWidgetAt(x, y))
            return found;
    return Widget::GetWidgetAt(x, y);
}

Widget *Container::GetWidgetByName(char const *name)
{
    for (Widget *child : m_children)
        if (Widget *found = child->GetWidgetByName(name))
            return found;
    return Widget::GetWidgetByName(name);
}

int Container::IndexHolding(char const *name) const
{
    for (int i = 0; i < int(m_children.size()); ++i)
        if (m_children[i]->GetWidgetByName(name))
            return i;
    return -1;
}

void Container::Show(char const *name)
{
    int const index = IndexHolding(name);
    if (index >= 0)
        m_children[index]->Show(name);
}

int Container::IndexOf(Widget const *child) const
{
    for (int i = 0; i < int(m_children.size()); ++i)
        if (m_children[i] == child)
            return i;
    return -1;
}

void Container::AppendChild(Widget *child)
{
    m_children.push_back(child);
    child->SetParent(this);
}

void Container::RemoveChildAt(int index)
{
    if (index < 0 || index >= int(m_children.size()))
        return;
    // The parent is cleared first, while the slot still holds the child.
    m_children[index]->SetParent(nullptr);
    m_children.erase(m_children.begin() + index);
}

void Container::ReplaceChildAt(int index, Widget *widget)
{
    if (index < 0 || index >= int(m_children.size()))
        return;
    // Clearing the old parent before setting the new one also works when the widget replaces
    // itself: it ends with this container as its parent.
    m_children[index]->SetParent(nullptr);
    m_children[index] = widget;
    widget->SetParent(this);
}

bool Container::ReplaceChild(char const *name, Widget *replacement)
{
    for (int index = 0; index < int(m_children.size()); ++index) {
        // Only direct children are compared, unlike IndexHolding, which searches whole subtrees.
        if (m_children[index]->HasName(name)) {
            ReplaceChildAt(index, replacement);
            return true;
        }
    }
    return false;
}

void Container::ForgetChild(Widget *child)
{
    RemoveChildAt(IndexOf(child));
}

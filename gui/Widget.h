// The base of every visible element: a named command receiver with a rectangle in
// window-client pixels, a hidden state remembered between runs, and the per-frame Advance
// (input and update) and Render (drawing into the back buffer).
//
// Widgets form one tree under the GUI manager (gui/GuiManager.h). A widget's size also
// serves its parent's layout: a line container (gui/ContainerLine.h) reads each child's
// preferred size along its axis, as a weight when the child stretches, as a fixed size
// when it does not.
#pragma once

#include "commands/CommandReceiver.h"

class Container;

enum class HiddenState {
    Shown = 0,
    Hidden = 1,
    // Shown again: the parent's next layout gives it its preferred size once, then it
    // counts as shown.
    BeingShown = 2,
};

class Widget : public CommandReceiver {
public:
    // Reads the hidden state from the widget history under name + "Hidden".
    Widget(char const *name, Widget *parent, int width);
    // Lets the GUI manager and the parent forget the widget.
    ~Widget() override;

    // "toggleHide" toggles the hidden state; anything else is not handled.
    CommandValue HandleCommand(char const *sender, char const *command, char const *argument) override;
    // Its commands, for the command catalogue.
    static std::vector<CommandInfo> DescribeOwnCommands();

    virtual void SetRect(int left, int top, int width, int height);
    // This widget if it is not hidden and the point is inside it.
    virtual Widget *GetWidgetAt(int x, int y);
    virtual Widget *GetWidgetByName(char const *name);
    // The neighbours for focus movement; a plain widget asks its parent about itself.
    virtual Widget *GetLeftNeighbour(Widget *child);
    virtual Widget *GetRightNeighbour(Widget *child);
    virtual void Advance() {}
    virtual void Render() = 0;
    virtual void ToggleHidden();
    // Writes the history and hides the widget.
    virtual void Hide();
    // Shows the widget if hidden (writing the history); containers use the name to find
    // the widget to show.
    virtual void Show(char const *name);

    // Not hidden, and the input manager's mouse position is inside the rectangle.
    bool IsMouseOver() const;
    bool IsInside(int x, int y) const;
    // The name equals this one, without regard to case.
    bool HasName(char const *name) const;
    // Whether this widget is the GUI manager's focus.
    bool IsFocused() const;

    int Left() const { return m_left; }
    int Top() const { return m_top; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    Widget *GetParent() const { return m_parent; }
    HiddenState GetHiddenState() const { return m_hidden; }
    bool IsHidden() const { return m_hidden == HiddenState::Hidden; }
    // Without writing the history (focus and container visibility follow this path).
    void SetHiddenState(HiddenState state) { m_hidden = state; }
    bool Stretches() const { return m_stretch; }
    bool IsFocusable() const { return m_focusable; }

    // The size a line container gives the widget: its weight when it stretches, else its
    // fixed size. Starts as the constructor's width and a height of 20.
    int PreferredWidth() const { return m_preferredWidth; }
    int PreferredHeight() const { return m_preferredHeight; }
    void SetPreferredWidth(int width) { m_preferredWidth = width; }
    void SetPreferredHeight(int height) { m_preferredHeight = height; }

    // Only a container calls this when it adopts or lets go of the widget.
    void SetParent(Widget *parent) { m_parent = parent; }
    // Called by a child's destructor so that the parent stops pointing at it.
    virtual void ForgetChild(Widget *child) { (void)child; }

protected:
    void SetStretch(bool stretch) { m_stretch = stretch; }
    void SetFocusable(bool focusable) { m_focusable = focusable; }

private:
    static Command<Widget> const kCommands[];
    int m_left = 0;
    int m_top = 0;
    int m_width;
    int m_height = 20;
    int m_preferredWidth;
    int m_preferredHeight = 20;
    HiddenState m_hidden = HiddenState::Shown;
    bool m_stretch = true;
    bool m_focusable = true;
    Widget *m_parent;
};

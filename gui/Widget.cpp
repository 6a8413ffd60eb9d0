/*
 * Gives a widget its rectangle, its link to a parent and a hidden state that is kept between runs.
 * Hit tests and name look-ups here answer for this widget alone, while questions about neighbours
 * are passed up to the parent. Hiding takes effect directly, but un-hiding by toggle goes through
 * the GuiManager, and Show leaves the widget in BeingShown rather than Shown. The destructor tells
 * both the parent and the manager to forget the widget.
 */
#include "gui/Widget.h"

#include "foundation/Service.h"
#include "gui/GuiManager.h"
#include "platform/InputManager.h"
#include "settings/WidgetHistory.h"
#include "settings/WidgetHistory.h"

#include <string>
#include <strings.h>

namespace {

std::string HiddenKey(char const *name)
{
    // A widget "Output" uses the key "OutputHidden". The suffix keeps this apart from values
    // stored under the bare name, as TickBox does with its tick.
    return std::string(name) + "Hidden";
}

} // namespace

Widget::Widget(char const *name, Widget *parent, int width)
    : CommandReceiver(name), m_width(width), m_preferredWidth(width), m_parent(parent)
{
    // A widget with nothing stored starts shown, as the default is 0.
    if (WidgetHistory const *history = Service<WidgetHistory>::Get())
        if (history->GetInt(HiddenKey(name).c_str(), 0) != 0)
            m_hidden = HiddenState::Hidden;
}

Widget::~Widget()
{
    if (m_parent)
        m_parent->ForgetChild(this);
    GuiManager *gui = Service<GuiManager>::Get();
    // The manager can itself be the widget being destroyed, and then it isn't called.
    if (gui && gui != this)
        gui->ForgetWidget(this);
}

Command<Widget> const Widget::kCommands[] = {
    {"toggleHide", "Show or hide the widget", [](Widget &w, char const *) { w.ToggleHidden(); }},
};

std::vector<CommandInfo> Widget::DescribeOwnCommands()
{
    return DescribeCommands(kCommands);
}

CommandValue Widget::HandleCommand(char const *, char const *command, char const *argument)
{
    return RunCommand(kCommands, *this, command, argument);
}

void Widget::SetRect(int left, int top, int width, int height)
{
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
}

bool Widget::IsInside(int x, int y) const
{
    // The right and bottom edges are exclusive: left 10 and width 20 cover columns 10 to 29, and a
    // width of 0 contains nothing.
    return x >= m_left && x < m_left + m_width && y >= m_top && y < m_top + m_height;
}

Widget *Widget::GetWidgetAt(int x, int y)
{
    // A hidden widget keeps its rectangle, so it has to be ruled out separately.
    return !IsHidden() && IsInside(x, y) ? this : nullptr;
}

bool Widget::HasName(char const *name) const
{
    return strcasecmp(name, GetName()) == 0;
}

Widget *Widget::GetWidgetByName(char const *name)
{
    return HasName(name) ? this : nullptr;
}

Widget *Widget::GetLeftNeighbour(Widget *)
{
    // The argument is ignored and this widget passed up in its place, so an override in the parent
    // learns which child is asking. A chain without such an override ends in nullptr at the root.
    return m_parent ? m_parent->GetLeftNeighbour(this) : nullptr;
}

Widget *Widget::GetRightNeighbour(Widget *)
{
    return m_parent ? m_parent->GetRightNeighbour(this) : nullptr;
}

void Widget::ToggleHidden()
{
    switch (m_hidden) {
    case HiddenState::Shown:
        Hide();
        break;
    case HiddenState::Hidden:
        // Through the manager, so that the containers on the way are shown too.
        if (GuiManager *gui = Service<GuiManager>::Get())
            gui->Show(GetName());
        break;
    // A toggle that comes while the widget is being shown changes nothing.
    case HiddenState::BeingShown:
        break;
    }
}

void Widget::Hide()
{
    if (WidgetHistory *history = Service<WidgetHistory>::Get())
        history->SetInt(HiddenKey(GetName()).c_str(), 1);
    m_hidden = HiddenState::Hidden;
}

void Widget::Show(char const *)
{
    // Only a hidden widget gets past this, so a repeated call neither writes the history again nor
    // puts a Shown widget back to BeingShown.
    if (m_hidden != HiddenState::Hidden)
        return;
    if (WidgetHistory *history = Service<WidgetHistory>::Get())
        history->SetInt(HiddenKey(GetName()).c_str(), 0);
    m_hidden = HiddenState::BeingShown;
}

bool Widget::IsMouseOver() const
{
    InputManager const *input = Service<InputManager>::Get();
    // Tests this widget's rectangle alone, so two overlapping widgets can both report the mouse.
    return input && !IsHidden() && IsInside(input->GetMouseX(), input->GetMouseY());
}

bool Widget::IsFocused() const
{
    GuiManager const *gui = Service<GuiManager>::Get();
    return gui && gui->GetFocus() == this;
}

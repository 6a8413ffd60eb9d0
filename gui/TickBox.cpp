/*
 * Keeps an on or off state, draws it as a box with a label, and changes it by click or by command.
 * The constructor reads the state stored under the box's name, and SetTicked writes it back.
 * Render also sets the clickable rectangle from the label's drawn width, so the mouse test in
 * Advance works on what was last drawn. SetHotkey reads and measures the label, so SetLabel has to
 * be called before it.
 */
#include "gui/TickBox.h"

#include "foundation/Bitmap.h"
#include "foundation/Profiler.h"
#include "foundation/Service.h"
#include "foundation/TextRenderer.h"
#include "foundation/UiScale.h"
#include "gui/SmallWidgetHotkey.h"
#include "gui/WidgetDrawing.h"
#include "platform/InputManager.h"
#include "settings/WidgetHistory.h"

#include <strings.h>

namespace {
constexpr ScaledLength kBoxSize{10};
constexpr ScaledLength kLabelLeft{14};
} // namespace

TickBox::TickBox(char const *name, Widget *owner) : Widget(name, owner, 20)
{
    WidgetHistory const *history = Service<WidgetHistory>::Get();
    // Without a history or a stored value the box starts unticked; any stored number but 0 ticks
    // it.
    m_ticked = history && history->GetInt(name, 0) != 0;
}

void TickBox::SetHotkey(int index)
{
    // With no label set yet, every index is out of range and the call does nothing.
    if (index < 0 || size_t(index) >= m_label.size())
        return;
    RegisterAltHotkey(m_label[size_t(index)], GetName(), "Toggle", GetName());
    // Measured once, here: the width of the characters before the letter. A later SetLabel changes
    // neither this offset nor the registered letter.
    m_underlineOffset = TextWidth(GetPropFont(), m_label.c_str(), index);
}

Command<TickBox> const TickBox::kCommands[] = {
    {"Toggle", "Tick or untick the box", [](TickBox &t, char const *) { t.SetTicked(!t.m_ticked); }},
    {"Select", "Tick the box", [](TickBox &t, char const *) { t.SetTicked(true); }},
    {"Clear", "Untick the box", [](TickBox &t, char const *) { t.SetTicked(false); }},
};

std::vector<CommandInfo> TickBox::DescribeOwnCommands()
{
    return DescribeCommands(kCommands);
}

// The box remembers its state between runs.
void TickBox::SetTicked(bool ticked)
{
    m_ticked = ticked;
    // Without the history service the box still changes, but the state isn't stored.
    if (WidgetHistory *history = Service<WidgetHistory>::Get())
        history->SetInt(GetName(), m_ticked ? 1 : 0);
}

CommandValue TickBox::HandleCommand(char const *sender, char const *command, char const *argument)
{
    // The box's own commands are tried first; what they don't handle, such as "toggleHide", goes
    // to Widget.
    if (CommandValue value = RunCommand(kCommands, *this, command, argument); value.IsHandled())
        return value;
    return Widget::HandleCommand(sender, command, argument);
}

void TickBox::Advance()
{
    InputManager const *input = Service<InputManager>::Get();
    // A click alone is not remembered at the next start: only the commands store it.
    if (input && m_press.Update(*input, IsMouseOver()))
        m_ticked = !m_ticked;
}

void TickBox::Render()
{
    ProfileScope section("TickBox");
    Colour const ink = CurrentGuiColours().textNormal;
    TextRenderer const *font = GetPropFont();
    int const left = Left();
    int const top = Top();
    DrawRectOutline(left, top, kBoxSize, kBoxSize, ink);
    SetTextColour(ink);
    // The result serves as the label's width for the clickable rectangle: at scale 1, a result of
    // 50 makes it 64 wide.
    int const labelWidth = DrawString(font, left + kLabelLeft, top - ScaledPixels(2), m_label.c_str());
    if (m_underlineOffset >= 0)
        DrawHLine(left + kLabelLeft + m_underlineOffset, top + ScaledPixels(11), ScaledPixels(7), ink);
    // Clicks on the label count too.
    SetRect(left, top, labelWidth + kLabelLeft, ScaledPixels(12));
    // At scale 1 the mark is 6 pixels wide in a box of 10, which leaves 2 on each side.
    if (m_ticked)
        DrawFilledRect(left + ScaledPixels(2), top + ScaledPixels(2), ScaledPixels(6), ScaledPixels(6), ink);
}

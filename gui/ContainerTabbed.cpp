#include "gui/ContainerTabbed.h"

#include "foundation/Bitmap.h"
#include "foundation/Profiler.h"
#include "foundation/Service.h"
#include "foundation/TextRenderer.h"
#include "foundation/UiScale.h"
#include "gui/GuiManager.h"
#include "gui/WidgetDrawing.h"
#include "platform/InputManager.h"
#include "settings/WidgetHistory.h"

#include <algorithm>
#include <string>

namespace {

std::string ForegroundKey(char const *name)
{
    return std::string(name) + "ForegroundWidgetIndex";
}

} // namespace

ContainerTabbed::ContainerTabbed(Widget *parent)
    : Container("OutputWindow", parent, 20), m_hideButton("Hide", IconShape::Hide, this)
{
    SetPreferredHeight(ScaledPixels(150));
    if (WidgetHistory const *history = Service<WidgetHistory>::Get())
        m_foreground = history->GetInt(ForegroundKey(GetName()).c_str(), -1);
}

ContainerTabbed::~ContainerTabbed()
{
    // The button is a member but not a tab, so it has no title; its parent link is cut while the
    // container is still whole.
    m_hideButton.SetParent(nullptr);
}

void ContainerTabbed::AddTab(Widget *widget, char const *title)
{
    m_tabs.push_back({title ? title : widget->GetName()});
    AppendChild(widget);
    // The field is set directly, since a default choice is not written to the history. A
    // remembered 2 is left alone here: the first tab stands in front until the third is added.
    if (m_foreground == -1)
        m_foreground = int(Children().size()) - 1;
}

bool ContainerTabbed::ReplaceTab(char const *name, Widget *widget)
{
    for (int index = 0; index < int(Children().size()); ++index) {
        Widget *old = Children()[index];
        if (!old->HasName(name))
            continue;
        // Only the child slot changes. The title list and the front index stay valid because the
        // position is the same, and the old widget's state, rectangle and focus are then handed to
        // the new one.
        ReplaceChildAt(index, widget);
        widget->SetHiddenState(old->GetHiddenState());
        widget->SetRect(old->Left(), old->Top(), old->Width(), old->Height());
        if (GuiManager *gui = Service<GuiManager>::Get(); gui && gui->GetFocus() == old)
            gui->SetFocus(widget);
        return true;
    }
    return false;
}

void ContainerTabbed::SetForeground(int index)
{
    // The index is stored unchecked; ForegroundIndex deals with one that is out of range. Tab
    // clicks, focus moves and Show all come through here, so each of them is remembered.
    m_foreground = index;
    if (WidgetHistory *history = Service<WidgetHistory>::Get())
        history->SetInt(ForegroundKey(GetName()).c_str(), index);
}

int ContainerTabbed::ForegroundIndex() const
{
    int const count = int(Children().size());
    if (count == 0)
        return -1;
    return m_foreground >= 0 && m_foreground < count ? m_foreground : 0;
}

Widget *ContainerTabbed::Foreground() const
{
    int const index = ForegroundIndex();
    return index >= 0 ? Children()[index] : nullptr;
}

int ContainerTabbed::StripHeight() const
{
    // Tall enough for the tabs, which are a line of the interface font high.
    int const tabs = std::max<int>(kStripHeight, GuiLineHeight() + ScaledPixels(4));
    return std::clamp(Height(), 0, tabs);
}

void ContainerTabbed::SetRect(int left, int top, int width, int height)
{
    Widget::SetRect(left, top, width, height);
    // The tabs are shown and hidden with the container, never alone.
    HiddenState const state = IsHidden() ? HiddenState::Hidden : HiddenState::Shown;
    for (Widget *child : Children()) {
        child->SetRect(left, top, width, std::max(height - StripHeight(), 0));
        child->SetHiddenState(state);
    }
    m_hideButton.SetRect(left + width - ScaledPixels(35), top + ScaledPixels(4), kIconSize, kIconSize);
}

Widget *ContainerTabbed::GetWidgetAt(int x, int y)
{
    Widget *front = Foreground();
    if (IsHidden() || !front || !IsInside(x, y))
        return nullptr;
    // With top 100, height 150 and an 18-pixel strip, y from 232 on is the strip and yields the
    // front child without asking it for inner widgets.
    if (y >= Top() + Height() - StripHeight())
        return front;
    return front->GetWidgetAt(x, y);
}

Widget *ContainerTabbed::GetLeftNeighbour(Widget *child)
{
    int const index = IndexOf(child);
    if (index > 0) {
        SetForeground(index - 1);
        return Children()[index - 1];
    }
    // From the first tab, or for a widget that is not a child, the search goes on outside, with
    // the container itself as the starting point.
    return Widget::GetLeftNeighbour(this);
}

Widget *ContainerTabbed::GetRightNeighbour(Widget *child)
{
    int const index = IndexOf(child);
    if (index >= 0 && index + 1 < int(Children().size())) {
        SetForeground(index + 1);
        return Children()[index + 1];
    }
    return Widget::GetRightNeighbour(this);
}

void ContainerTabbed::Show(char const *name)
{
    if (HasName(name)) {
        Widget::Show(name);
        return;
    }
    // A name that no tab holds leaves visibility and front tab as they were. The container's own
    // name, handled above, shows it without changing the tab.
    int const index = IndexHolding(name);
    if (index < 0)
        return;
    Widget::Show(name);
    Children()[index]->Show(name);
    SetForeground(index);
}

// The children follow the container: hidden with it, shown with it.
void ContainerTabbed::ToggleHidden()
{
    Widget::ToggleHidden();
    HiddenState const state = IsHidden() ? HiddenState::Hidden : HiddenState::Shown;
    for (Widget *child : Children())
        child->SetHiddenState(state);
}

void ContainerTabbed::ForgetChild(Widget *child)
{
    int const index = IndexOf(child);
    if (index < 0)
        return;
    // The index is looked up and the title erased before the base class takes the child out, while
    // both lists still match. With tab 2 in front, forgetting tab 0 makes the index 1, the same
    // widget. Forgetting the front tab keeps the index, so the next tab moves up, or the first one
    // if it was the last.
    m_tabs.erase(m_tabs.begin() + index);
    Container::ForgetChild(child);
    if (m_foreground > index)
        --m_foreground;
}

void ContainerTabbed::LayOutTabs()
{
    TextRenderer const *font = GetPropFont();
    int const h = GuiLineHeight();
    int x = Left() + 2;
    for (Tab &tab : m_tabs) {
        int const titleWidth = TextWidth(font, tab.title.c_str());
        tab.x = x;
        tab.y = Top() + Height() - h - ScaledPixels(4);
        tab.width = titleWidth + ScaledPixels(7);
        tab.height = h + ScaledPixels(2);
        x += titleWidth + ScaledPixels(20);
    }
}

void ContainerTabbed::Advance()
{
    if (IsHidden())
        return;
    // Tabs behind the front one get no Advance while they are covered.
    if (Widget *front = Foreground())
        front->Advance();
    LayOutTabs();
    if (InputManager const *input = Service<InputManager>::Get())
        AdvanceTabs(*input, Service<GuiManager>::Get());
}

void ContainerTabbed::AdvanceTabs(InputManager const &input, GuiManager *gui)
{
    int const mx = input.GetMouseX();
    int const my = input.GetMouseY();
    int over = -1;
    for (int i = 0; i < int(m_tabs.size()); ++i) {
        Tab const &tab = m_tabs[i];
        if (mx < tab.x || mx > tab.x + tab.width || my < tab.y || my > tab.y + tab.height)
            continue;
        if (gui)
            gui->SetCursorKind(CursorKind::Arrow);
        if (IsMouseOver())
            over = i;
    }
    if (input.IsLeftButtonPressed())
        m_pressedTab = over;
    if (m_titlePress.Update(input, over >= 0 && over == m_pressedTab))
        BringToFront(m_pressedTab, gui);
    if (m_hideButton.IsMouseOver() && gui)
        gui->SetCursorKind(CursorKind::Arrow);
    if (m_hideButton.IsClicked())
        ToggleHidden();
}

// A click on a title: the focus, if it was on the tab in front, moves to the new one.
void ContainerTabbed::BringToFront(int index, GuiManager *gui)
{
    // The old front must be read before the index changes. The new one exists because the index
    // comes from the title list, which matches the children.
    Widget *before = Foreground();
    SetForeground(index);
    Widget *after = Foreground();
    if (gui && before && gui->GetFocus() == before && after->IsFocusable())
        gui->SetFocus(after);
}

void ContainerTabbed::Render()
{
    ProfileScope section("ContainerTabbed");
    if (Width() <= 0 || Height() <= 0)
        return;
    GuiColours const &colours = CurrentGuiColours();
    ScopedClip clip(Left(), Top(), Width(), Height());
    int const stripTop = Top() + Height() - StripHeight();
    DrawFilledRect(Left(), stripTop, Width(), StripHeight(), colours.panelBackground);
    if (Widget *front = Foreground(); front && front->Width() > 0 && front->Height() > 0) {
        // The child's own clip keeps it from painting over the strip, whose background is already
        // drawn.
        ScopedClip childClip(front->Left(), front->Top(), front->Width(), front->Height());
        front->Render();
    }
    DrawHLine(Left(), stripTop, Width(), colours.frameLine);
    RenderTabs();
    m_hideButton.Render();
}

void ContainerTabbed::RenderTabs()
{
    GuiColours const &colours = CurrentGuiColours();
    TextRenderer const *font = GetPropFont();
    int const front = ForegroundIndex();
    SetTextColour(colours.textNormal);
    for (int i = 0; i < int(m_tabs.size()); ++i) {
        Tab const &tab = m_tabs[i];
        DrawString(font, tab.x + ScaledPixels(4), tab.y, tab.title.c_str());
        if (i == front)
            DrawRectOutline(tab.x, tab.y, tab.width, tab.height, colours.focusBox);
    }
}

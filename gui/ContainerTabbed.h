// The output window: one child at a time, with a strip of tab titles along its bottom and
// a hide button. The front tab is remembered in the widget history.
#pragma once

#include "foundation/UiScale.h"
#include "gui/Container.h"
#include "gui/Icon.h"

#include <string>
#include <vector>

class GuiManager;
class InputManager;

class ContainerTabbed : public Container {
public:
    static constexpr ScaledLength kStripHeight{18};

    struct Tab {
        std::string title;
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };

    // Named "OutputWindow", 150 pixels high; the front tab comes from the widget history.
    explicit ContainerTabbed(Widget *parent);
    ~ContainerTabbed() override;

    // title nullptr: the widget's name. The first tab added comes to the front unless the
    // history named one.
    void AddTab(Widget *widget, char const *title);
    // Puts the widget in place of the tab widget of that name (its slot), keeping the
    // tab's title and place; the old widget leaves the tree. False when no tab has it.
    bool ReplaceTab(char const *name, Widget *widget);
    // Brings the tab to the front and remembers it.
    void SetForeground(int index);
    // The tab in front: the remembered one when it exists, else the first; -1 without tabs.
    int ForegroundIndex() const;
    std::vector<Tab> const &Tabs() const { return m_tabs; }

    // The children get the rectangle above the tab strip.
    void SetRect(int left, int top, int width, int height) override;
    // The front child's widgets; on the tab strip, the front child itself.
    Widget *GetWidgetAt(int x, int y) override;
    // Focus moves step through the tabs before they leave the container.
    Widget *GetLeftNeighbour(Widget *child) override;
    Widget *GetRightNeighbour(Widget *child) override;
    // Shows the container and brings the tab holding the name to the front.
    void Show(char const *name) override;
    void ToggleHidden() override;
    void ForgetChild(Widget *child) override;
    void Advance() override;
    void Render() override;

private:
    Widget *Foreground() const;
    int StripHeight() const;
    void LayOutTabs();
    void AdvanceTabs(InputManager const &input, GuiManager *gui);
    void BringToFront(int index, GuiManager *gui);
    void RenderTabs();

    std::vector<Tab> m_tabs;
    int m_foreground = -1;
    Icon m_hideButton;
    // A tab's title is clicked like a button: the tab pressed is the one that can come to front.
    PressBehaviour m_titlePress;
    int m_pressedTab = -1;
};

// The strip of document tabs above the document view ("ShowTabs"): one tab per open
// document in the order they were opened, the current one raised, "*" on a modified
// document and "!" on one whose file changed on disk. A click shows the document, a middle
// click closes it (asking about unsaved changes), and dragging a tab moves it along the
// strip. Ctrl+PgDn and Ctrl+PgUp walk the strip's order ("NextTab", "PrevTab").
#pragma once

#include "commands/CommandTable.h"
#include "docmanager/TabOrder.h"
#include "gui/Widget.h"

#include <string>
#include <vector>

class DocViewManager;
class GuiManager;

class DocumentTabs : public Widget {
public:
    DocumentTabs(GuiManager &gui, DocViewManager &manager, Widget *parent);

    CommandValue HandleCommand(char const *sender, char const *command, char const *argument) override;
    static std::vector<CommandInfo> DescribeOwnCommands();

    struct Tab {
        uint64_t id = 0;
        std::string title; // with the marks
        int x = 0;         // from the strip's left, before scrolling
        int width = 0;
    };
    // Brings the tabs in line with the open documents and lays them out.
    void Follow();
    std::vector<Tab> const &Tabs() const { return m_tabs; }
    // The tab under the window point, -1 for none.
    int TabAt(int x) const;
    void Step(int step);
    static int StripHeight();
    // The setting asks for tabs (else the strip has no height).
    bool IsShown() const;

    void Advance() override;
    void Render() override;

private:
    static Command<DocumentTabs> const kCommands[];
    void FollowSetting();
    void LayOut();
    void KeepCurrentInView();
    void HandleMouse();
    void RenderTab(Tab const &tab, bool current);

    GuiManager &m_gui;
    DocViewManager &m_manager;
    TabOrder m_order;
    std::vector<Tab> m_tabs;
    int m_scroll = 0;      // pixels of the strip scrolled off at the left
    int m_dragging = -1;   // the tab held by the left button
};

// Puts the strip in its slot above the document views.
DocumentTabs *InstallDocumentTabs(GuiManager &gui, DocViewManager &manager);

/*
 * Swaps named placeholders in the widget tree for newly built search widgets, each made with the
 * placeholder's parent as its own.
 */
#include "search/SearchWidgets.h"

#include "foundation/Diagnostics.h"
#include "gui/Container.h"
#include "gui/GuiManager.h"
#include "search/FindBar.h"
#include "search/ResultsView.h"

#include <memory>

namespace {

template <typename T, typename... Arguments>
void Install(GuiManager &gui, char const *slot, Arguments... arguments)
{
    Widget *placeholder = gui.GetWidgetByName(slot);
    auto *parent = placeholder ? dynamic_cast<Container *>(placeholder->GetParent()) : nullptr;
    // A missing placeholder and one whose parent is no Container both end here.
    ReleaseAssert(parent != nullptr, "The widget tree has no place for %s", slot);
    T *widget = gui.Adopt(std::make_unique<T>(parent, arguments...));
    parent->ReplaceChild(slot, widget);
}

} // namespace

void InstallSearchWidgets(GuiManager &gui)
{
    Install<FindBar>(gui, "FindBar");
    Install<ResultsView>(gui, "SearchResultsView");
    // This slot may be absent, so it is looked up first; Install would assert.
    if (gui.GetWidgetByName("ProblemsView"))
        Install<ResultsView>(gui, "ProblemsView", "ProblemsView");
    gui.SetRect(gui.Left(), gui.Top(), gui.Width(), gui.Height());
}

/*
 * Builds the catalogue from scratch out of the tables that the receivers' classes describe
 * themselves with. The tables come from static and free functions, so no widget or service has to
 * exist yet; start-up calls this before making any, and the command reference is printed without
 * making them at all. An entry pairs a receiver's name and summary with its table, and the two
 * helpers lengthen a table where a receiver answers to commands from a second source. A new
 * receiver needs an entry here to be listed.
 */
#include "app/AllCommands.h"

#include "commands/CommandCatalogue.h"
#include "docmanager/DocViewManager.h"
#include "docmanager/LanguageServers.h"
#include "docmanager/DocumentTabs.h"
#include "document/DocumentCommands.h"
#include "document/MarksManagers.h"
#include "docview/AutoCompletion.h"
#include "docview/DocView.h"
#include "gui/CommandHistory.h"
#include "gui/CommandLineBar.h"
#include "gui/EditBox.h"
#include "gui/GuiManager.h"
#include "gui/SettingsView.h"
#include "gui/StatusBar.h"
#include "gui/Themes.h"
#include "gui/TickBox.h"
#include "scripting/Debugger.h"
#include "scripting/PythonConsole.h"
#include "search/CommandPalette.h"
#include "search/FileTree.h"
#include "search/FindBar.h"
#include "search/GoAnywhereBox.h"
#include "search/ResultsView.h"
#include "settings/PrefsManager.h"
#include "settings/RecentFiles.h"
#include "settings/WidgetHistory.h"

namespace {

// A widget's own commands and those of the widget base, for the widgets that pass the
// commands they do not know on to it.
std::vector<CommandInfo> WidgetCommands(std::vector<CommandInfo> own)
{
    // Held in a local so that begin and end below belong to the same vector; two separate calls
    // could yield iterators of two different temporaries. The widget's own commands stay in front
    // of the base ones, and a name found in both is not merged.
    std::vector<CommandInfo> const base = Widget::DescribeOwnCommands();
    own.insert(own.end(), base.begin(), base.end());
    return own;
}

// Takes the first table by value, so the caller's temporary is extended and handed back while the
// second is only read. Tables of 3 and 2 commands give 5, in that order, with duplicates kept.
std::vector<CommandInfo> Joined(std::vector<CommandInfo> first, std::vector<CommandInfo> const &second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

} // namespace

// The menu bar (whose commands are its menus' titles) and "Script" (whose commands are the
// start-up script's functions) are left out: any name may be theirs.
void CatalogueAllCommands()
{
    // Both start-up and the command reference call this function, so it begins from an empty
    // catalogue rather than adding to what an earlier call left.
    ClearCommandCatalogue();
    // One receiver name covers two sources: the view's commands come first, then those of the
    // document it shows.
    AddToCommandCatalogue({"CurrentDoc", "The document being edited",
                           Joined(DocView::DescribeOwnCommands(), DescribeDocumentCommands())});
    AddToCommandCatalogue({"DocViewManager", "The open documents", WidgetCommands(DocViewManager::DescribeOwnCommands())});
    AddToCommandCatalogue({"DocumentTabs", "The document tabs", WidgetCommands(DocumentTabs::DescribeOwnCommands())});
    AddToCommandCatalogue({"FileTree", "The project's files", WidgetCommands(FileTree::DescribeOwnCommands())});
    // The table goes in as FindBar gives it: the widget base's commands are not appended here,
    // unlike for the entries just above.
    AddToCommandCatalogue({"FindBar", "The find bar", FindBar::DescribeOwnCommands()});
    // The last field names the receiver that gets the commands this one does not know. The edit
    // box's commands are therefore not copied into this table; the reference prints a sentence
    // pointing to them instead. The name has to match the "EditBox" entry further down.
    AddToCommandCatalogue(
        {"CommandPalette", "The command palette", CommandPalette::DescribeOwnCommands(), false, "EditBox"});
    AddToCommandCatalogue(
        {"GoAnywhereBox", "The go-anywhere box", GoAnywhereBox::DescribeOwnCommands(), false, "EditBox"});
    // The receiver's name is free text and need not be the class's name: ResultsView serves as
    // "SearchResultsView" here and as "ProblemsView" below. Both entries use the same table, so a
    // command added to ResultsView is listed under both.
    AddToCommandCatalogue(
        {"SearchResultsView", "The search results", ResultsView::DescribeOwnCommands()});
    AddToCommandCatalogue({"ProblemsView", "The problems the language servers found", ResultsView::DescribeOwnCommands()});
    AddToCommandCatalogue({"GuiManager", "The window", GuiManager::DescribeOwnCommands()});
    AddToCommandCatalogue({"StatusBar", "The status bar", WidgetCommands(StatusBar::DescribeOwnCommands())});
    AddToCommandCatalogue(
        {"CommandHistory", "The command history and macros", WidgetCommands(CommandHistory::DescribeOwnCommands())});
    AddToCommandCatalogue({"CommandLine", "The command line", CommandLineBar::DescribeOwnCommands(), false, "EditBox"});
    AddToCommandCatalogue({"SettingsView", "The settings", WidgetCommands(SettingsView::DescribeOwnCommands())});
    AddToCommandCatalogue({"PythonOutput", "The Python console", WidgetCommands(PythonConsole::DescribeOwnCommands())});
    // This window and the profiler below have no table of their own here, so the widget base's
    // commands are the whole list.
    AddToCommandCatalogue({"OutputWindow", "The output window", Widget::DescribeOwnCommands()});
    AddToCommandCatalogue({"ProfileWindow", "The profiler", Widget::DescribeOwnCommands()});
    AddToCommandCatalogue({"Debugger", "The debugger", Debugger::DescribeOwnCommands()});
    // Bookmarks and breakpoints share one describing function, which is given each manager's own
    // command names.
    AddToCommandCatalogue({"BookmarksManager", "The bookmarks",
                           MarksManager::DescribeOwnCommands(BookmarksManager::kCommandNames)});
    AddToCommandCatalogue({"BreakpointsManager", "The breakpoints",
                           MarksManager::DescribeOwnCommands(BreakpointsManager::kCommandNames)});
    AddToCommandCatalogue({"LocalSettings", "The settings' values", PrefsManager::DescribeOwnCommands()});
    AddToCommandCatalogue({"WidgetHistory", "What the widgets remember", WidgetHistory::DescribeOwnCommands()});
    AddToCommandCatalogue({"RecentFiles", "The recent files", RecentFiles::DescribeOwnCommands()});
    AddToCommandCatalogue({"Themes", "The colour themes", Themes::DescribeOwnCommands()});
    AddToCommandCatalogue({"LanguageServers", "The language servers", LanguageServers::DescribeOwnCommands()});
    // Their commands act on the edit box, tick box or pop-up that has the focus.
    AddToCommandCatalogue({"EditBox", "The edit box with the focus", EditBox::DescribeOwnCommands(), true});
    // The widget base's commands are joined on here, while the tables of the edit box above and
    // the pop-up below go in alone.
    AddToCommandCatalogue({"TickBox", "A tick box", WidgetCommands(TickBox::DescribeOwnCommands()), true});
    AddToCommandCatalogue({"AutoComplete", "The completion pop-up", AutoCompletion::DescribeOwnCommands(), true});
}

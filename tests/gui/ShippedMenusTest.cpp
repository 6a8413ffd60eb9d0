// The shipped config_menus.txt in the window's widget tree, with the shipped key bindings:
// it loads without a warning, every item is answered (or waits for a widget still to come),
// every item shows the key bound to its command, and the recent files are listed and opened
// from the File menu.
#include "bindings/KeyboardShortcuts.h"
#include "commands/CommandSender.h"
#include "commands/StatusMessages.h"
#include "foundation/ProgramPaths.h"
#include "gui/CommandHistory.h"
#include "gui/MenuBar.h"
#include "gui/MenuFile.h"
#include "gui/Themes.h"
#include "platform/ExitRequest.h"
#include "settings/RecentFiles.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/gui/TestDocView.h"
#include "tests/support/BuildPaths.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

namespace {

constexpr int kAlt = InputManager::kKeyAlt;

KeyboardShortcuts ShippedKeys()
{
    KeyboardShortcuts shortcuts;
    std::string reason;
    EXPECT_TRUE(shortcuts.LoadFile(std::string(PLINKET_DATA_DIR) + "/config_keys.txt", reason)) << reason;
    return shortcuts;
}

ProgramPaths ShippedPaths()
{
    ProgramPaths paths;
    paths.dataDirectory = PLINKET_DATA_DIR;
    return paths;
}

// The widget tree as start-up builds it: the shipped keys, the program's data directory (so
// the menus are read from the shipped file) and a recent-files list.
class ShippedMenus : public testing::Test {
protected:
    MenuBar &Bar() { return *m_world.Find<MenuBar>("MenuBar"); }
    // Every item of every menu and submenu, with the menu's name.
    void ForEachItem(std::function<void(Menu const &, MenuItem const &)> const &visit)
    {
        std::set<Menu const *> seen;
        std::function<void(Menu const &)> walk = [&](Menu const &menu) {
            if (!seen.insert(&menu).second)
                return;
            for (MenuItem const &item : menu.Items()) {
                visit(menu, item);
                if (item.submenu)
                    walk(*item.submenu);
            }
        };
        for (auto const &menu : Bar().Menus())
            walk(*menu);
    }
    MenuItem const *FindItem(char const *menu, char const *label)
    {
        MenuItem const *found = nullptr;
        ForEachItem([&](Menu const &m, MenuItem const &item) {
            if (m.HasName(menu) && item.label == label)
                found = &item;
        });
        return found;
    }

    ProgramPaths m_paths = ShippedPaths();
    ScopedService<ProgramPaths> m_installedPaths{m_paths};
    KeyboardShortcuts m_shortcuts = ShippedKeys();
    ScopedService<KeyboardShortcuts> m_installedKeys{m_shortcuts};
    TempDir m_home;
    RecentFiles m_recent{m_home.File("recent_files.txt")};
    ScopedService<RecentFiles> m_installedRecent{m_recent};
    GuiWorld m_world;
    TestDocView m_view{m_world.Gui()};
    Themes m_themes{{std::string(PLINKET_DATA_DIR) + "/themes"}};
    ScopedService<Themes> m_installedThemes{m_themes};
};

TEST_F(ShippedMenus, TheFileLoadsWithoutAWarningIntoTheMenusOfTheBar)
{
    for (auto const &box : m_world.Platform().m_boxes)
        ADD_FAILURE() << box.text;
    std::vector<std::string> titles;
    for (auto const &menu : Bar().Menus())
        titles.push_back(menu->GetName());
    EXPECT_EQ(titles, (std::vector<std::string>{"File", "Edit", "Search", "View", "Macro", "Debug", "Help"}));
    // Every labelled item keeps its hotkey: no two letters clash within a menu.
    ForEachItem([](Menu const &menu, MenuItem const &item) {
        if (item.IsSelectable() && menu.GetName() != std::string("RecentFiles")) {
            EXPECT_GE(item.hotkeyIndex, 0) << menu.GetName() << " " << item.label;
        }
    });
}

TEST_F(ShippedMenus, EveryItemIsAnsweredByItsReceiverOrBelongsToAWidgetStillToCome)
{
    // Receivers of later issues: the document manager, the find bar, the results view, the
    // command line (which "Go to line" asks for the number), the debugger, breakpoints,
    // bookmarks, the command palette, the language servers and the file tree.
    std::set<std::string> const toCome = {"DocViewManager",   "FindBar",          "SearchResultsView",
                                          "CommandLine",      "Debugger",         "BreakpointsManager",
                                          "BookmarksManager", "CommandPalette",   "LanguageServers",
                                          "FileTree"};
    // Printing goes to the real printer; the document answers it (its own tests show how).
    std::set<std::string> const notSent = {"Print"};
    // The document view's own commands: docview/ is above this world, its tests send them.
    std::set<std::string> const viewCommands = {"ToggleMinimap", "WordWrap", "FoldAll", "UnfoldAll"};
    m_view.Reset("one two\nthree\n");
    int sent = 0;
    ForEachItem([&](Menu const &, MenuItem const &item) {
        if (!item.HasCommand() || notSent.count(*item.command) || *item.object == "RecentFiles")
            return;
        SCOPED_TRACE(*item.object + " " + *item.command);
        ClearStatusMessage();
        CommandValue result = SendCommand("MenuItem", item.object->c_str(), item.command->c_str(),
                                   item.argument ? item.argument->c_str() : nullptr);
        ++sent;
        if (!toCome.count(*item.object) && !(*item.object == "CurrentDoc" && viewCommands.count(*item.command))) {
            EXPECT_TRUE((result).IsHandled());
        }
        std::string const prefix = "Couldn't find object '";
        std::string const &text = GetStatusMessage().text;
        if (GetStatusMessage().isError && text.rfind(prefix, 0) == 0) {
            std::string const missing = text.substr(prefix.size(), text.find('\'', prefix.size()) - prefix.size());
            EXPECT_TRUE(toCome.count(missing)) << text;
        }
        TakeAppExitRequest();
        if (m_world.Find<CommandHistory>("CommandHistory")->IsRecording())
            SendCommandAndFree("test", "CommandHistory", "ToggleMacroRecording", nullptr);
    });
    EXPECT_GE(sent, 45);
}

TEST_F(ShippedMenus, EachItemShowsTheKeyBoundToTheSameCommand)
{
    std::map<std::pair<std::string, std::string>, std::string> const expected = {
        {{"File", "New"}, "Ctrl+N"},
        {{"File", "Open..."}, "Ctrl+O"},
        {{"File", "Save"}, "Ctrl+S"},
        {{"File", "Save as..."}, "Ctrl+Shift+S"},
        {{"File", "Close"}, "Ctrl+W"},
        {{"File", "Exit"}, "Ctrl+Q"},
        {{"File", "Reload"}, ""},
        {{"Edit", "Undo"}, "Ctrl+Z"},
        {{"Edit", "Redo"}, "Ctrl+Shift+Z"},
        {{"Edit", "Paste"}, "Ctrl+V"},
        {{"Edit", "Toggle comment"}, "Ctrl+/"},
        {{"Search", "Find"}, "Ctrl+F"},
        {{"Search", "Replace"}, "Ctrl+H"},
        {{"Search", "Find in files"}, "Ctrl+Shift+F"},
        {{"Search", "Go to line"}, "Ctrl+G"},
        {{"Search", "Go to anything\u2026"}, "Ctrl+P"},
        {{"Search", "Next bookmark"}, "F2"},
        {{"View", "Output window"}, "F8"},
        {{"View", "Profiler"}, "F6"},
        {{"View", "Command palette"}, "Ctrl+Shift+P"},
        {{"Macro", "Record"}, "Ctrl+Shift+R"},
        {{"Macro", "Play"}, "Ctrl+Shift+Q"},
        {{"Debug", "Attach / Run"}, "F5"},
        {{"Debug", "Step"}, "F11"},
        {{"Debug", "Step over"}, "F10"},
        {{"Debug", "Stop"}, "Shift+F5"},
        {{"Debug", "Toggle breakpoint"}, "F9"},
    };
    for (auto const &[where, keys] : expected) {
        SCOPED_TRACE(where.first + " " + where.second);
        MenuItem const *item = FindItem(where.first.c_str(), where.second.c_str());
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->shortcutText, keys);
    }
    // And every other item shows its key too, when it has one.
    ForEachItem([&](Menu const &menu, MenuItem const &item) {
        if (!item.HasCommand())
            return;
        ShortcutRecord const *record = m_shortcuts.FindShortcut(
            item.object->c_str(), item.command->c_str(), item.argument ? item.argument->c_str() : nullptr);
        EXPECT_EQ(item.shortcutText.empty(), record == nullptr) << menu.GetName() << " " << item.label;
    });
}

TEST_F(ShippedMenus, AltFOpensTheFileMenuAndItsRecentFilesSubmenuDropsAFileThatHasGone)
{
    std::string const gone = m_home.File("gone.txt");
    std::string const here = m_home.Write("notes.txt", "text");
    m_recent.Add(gone);
    m_recent.Add(here);
    m_world.Frame(); // the menu follows the list

    Menu *recentMenu = Bar().FindSubmenu("RecentFiles");
    ASSERT_NE(recentMenu, nullptr);
    ASSERT_EQ(recentMenu->Items().size(), 2u);
    EXPECT_EQ(recentMenu->Items()[0].label, "1 notes.txt");
    EXPECT_EQ(*recentMenu->Items()[1].argument, gone);

    PressKey(m_world, {kAlt}, 'F');
    ASSERT_TRUE(Bar().IsOpen());
    Menu *file = Bar().FindMenu("File");
    m_world.Input().OnText("e"); // "Open recent"
    m_world.Frame();
    ASSERT_EQ(file->GetOpenSubmenu(), recentMenu);
    EXPECT_EQ(recentMenu->GetSelected(), 0);
    ClearStatusMessage();
    m_world.Input().OnText("2");
    m_world.Frame();
    EXPECT_FALSE(Bar().IsOpen());
    EXPECT_EQ(m_world.Gui().GetFocus(), &m_view);
    EXPECT_TRUE(GetStatusMessage().isError);
    EXPECT_NE(GetStatusMessage().text.find("gone.txt"), std::string::npos) << GetStatusMessage().text;
    EXPECT_EQ(m_recent.Paths(), std::vector<std::string>{here});
    m_world.Frame();
    EXPECT_EQ(recentMenu->Items().size(), 1u) << "the menu lists what is left";
}

} // namespace

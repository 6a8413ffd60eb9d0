// Reading menu files: what each line makes, hotkey clashes, submenus, and damaged lines,
// each of which is one warning naming the file and the line while the rest still loads.
#include "gui/MenuFile.h"

#include "bindings/KeyboardShortcuts.h"
#include "commands/CommandCatalogue.h"
#include "foundation/MessageBox.h"
#include "gui/MenuBar.h"
#include "tests/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// "Menu: label/hotkey letter, ..." for every menu of the bar.
std::vector<std::string> Describe(MenuBar const &bar)
{
    // Submenus get no entry of their own here, because Menus() holds just the titles on the bar. A
    // submenu shows up only behind the item that opens it, as in "Edit: Ends/e>Endings".
    std::vector<std::string> menus;
    for (auto const &menu : bar.Menus()) {
        std::string text = std::string(menu->GetName()) + ":";
        for (MenuItem const &item : menu->Items()) {
            // A separator line leaves its item with an empty label, so "File: New/n - Odd/o" reads
            // as New, a separator, then Odd.
            text += " " + (item.label.empty() ? "-" : item.label);
            // A zero letter means the item has no hotkey, and the slash is left out. That is how a
            // lost clash becomes visible: "Open/o Options" says that Options did not get its o.
            if (char const letter = item.HotkeyLetter())
                text += std::string("/") + letter;
            if (item.argument)
                text += "(" + *item.argument + ")";
            if (item.submenu)
                text += ">" + std::string(item.submenu->GetName());
        }
        menus.push_back(text);
    }
    return menus;
}

// Fixture whose Load turns menu text into the strings of Describe, so a test compares whole bars
// instead of picking through items. Warnings pile up in the platform's boxes over several loads
// until a test clears them.
class MenuFiles : public testing::Test {
protected:
    // Loads the text into a fresh bar; the warnings shown are in m_world.Platform().m_boxes.
    std::vector<std::string> Load(std::string const &text)
    {
        // The old bar is destroyed before the shortcut table is replaced, so two bars never hold
        // Alt keys at once. The table is assigned in place because m_installed was given this very
        // object.
        m_bar.reset();
        m_shortcuts = KeyboardShortcuts(); // each bar registers its Alt keys afresh
        m_bar = std::make_unique<MenuBar>(&m_world.Gui());
        std::string reason;
        // Damaged lines come through here too and must still count as a successful load. A false
        // result is for a file that can't be opened, as the absent file below shows.
        EXPECT_TRUE(LoadMenusFile(*m_bar, m_dir.Write("menus.txt", text), reason)) << reason;
        return Describe(*m_bar);
    }
    std::vector<std::string> Warnings()
    {
        std::vector<std::string> texts;
        for (auto const &box : m_world.Platform().m_boxes)
            texts.push_back(box.text);
        return texts;
    }

    // The declaration order matters: the shortcuts exist and are installed before the world and
    // the bar are built. Destruction runs backwards, so the bar goes before the GUI it was given.
    KeyboardShortcuts m_shortcuts;
    ScopedService<KeyboardShortcuts> m_installed{m_shortcuts};
    GuiWorld m_world;
    TempDir m_dir;
    std::unique_ptr<MenuBar> m_bar;
};

TEST_F(MenuFiles, EachLineMakesItsItem)
{
    // The default hotkey is the label's first letter in lower case, and key counts from 0: in
    // "Options" key=1 is the p. An item without a command still gets a letter, as Odd/o shows.
    struct {
        char const *name;
        std::string text;
        std::vector<std::string> menus;
    } const cases[] = {
        {"a line with only menu= makes the menu and no item", "menu=Edit\n", {"Edit:"}},
        {"tokens in any order, quotes off the label, one argument",
         "command=Show object=GuiManager label=\"Python: console, big\" SettingsView menu=View\n",
         {"View: Python: console, big/p(SettingsView)"}},
        {"separators, and items without a command drawn as lines",
         "menu=File label=New object=D command=New\nmenu=File label=SEPARATOR\nmenu=File label=Odd\n",
         {"File: New/n - Odd/o"}},
        {"the second of two items with the same default letter loses it",
         "menu=File label=Open object=D command=Open\nmenu=File label=Options object=D command=Options\n",
         {"File: Open/o Options"}},
        {"key=1 moves the second to its p",
         "menu=File label=Open object=D command=Open\nmenu=File label=Options key=1 object=D command=Options\n",
         {"File: Open/o Options/p"}},
        {"key=-1 gives no hotkey", "menu=File label=Open key=-1 object=D command=Open\n", {"File: Open"}},
        {"an item without a label is dropped", "menu=File object=D command=Open\n", {"File:"}},
        {"titles in any case are one menu",
         "menu=file label=A object=D command=A\nmenu=FILE label=B object=D command=B\n",
         {"file: A/a B/b"}},
        {"a submenu is filled by the lines that name it",
         "menu=Edit label=Ends submenu=Endings\nmenu=Endings label=Unix object=D command=U\n",
         {"Edit: Ends/e>Endings"}},
    };
    // The warnings are not cleared between cases, so a warning in one case also fails the cases
    // after it.
    for (auto const &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Load(c.text), c.menus);
        EXPECT_TRUE(Warnings().empty());
    }
    // m_bar still holds the bar of the last case, so the submenu case has to stay at the end of
    // the table.
    Menu *endings = m_bar->FindSubmenu("Endings");
    ASSERT_NE(endings, nullptr);
    ASSERT_EQ(endings->Items().size(), 1u);
    EXPECT_EQ(endings->Items()[0].label, "Unix");
    EXPECT_EQ(m_bar->FindMenu("Endings"), nullptr) << "a submenu has no title on the bar";
}

TEST_F(MenuFiles, ADamagedLineIsOneWarningAndTheOthersStillLoad)
{
    // A null message marks a line that must load without a warning. "Save" has the indexes 0 to 3,
    // so key=5 points past it. The object=known command=SAVE case shows that receiver and command
    // are matched whatever their case.
    struct {
        char const *name;
        std::string line;
        char const *message;
    } const cases[] = {
        {"a key before the label", "menu=File key=1 label=Save object=D command=Save",
         "key must be defined after label"},
        {"a key past the label's end", "menu=File label=Save key=5 object=D command=Save",
         "key character must be a valid index"},
        {"a key that is no number", "menu=File label=Save key=x object=D command=Save",
         "key character must be a valid index"},
        {"two arguments", "menu=File label=Save object=D command=Save one two", "too many arguments"},
        {"a command its receiver's table has", "menu=File label=Save object=known command=SAVE", nullptr},
        {"an empty receiver", "menu=File label=Save object= command=Save", "invalid object spec"},
        {"an empty command", "menu=File label=Save object=D command=", "invalid command spec"},
        {"a command its receiver's table lacks", "menu=File label=Save object=Known command=Sav",
         "no command 'Sav' for 'Known'"},
        {"an item of no menu", "label=Save object=D command=Save", "without stating which menu"},
    };
    // Receivers whose tables are known are checked; others ("D") are not.
    ClearCommandCatalogue();
    // The catalogue now knows one receiver, Known, with one command, Save. That is why Sav is
    // refused for Known, while New and Close pass for D.
    AddToCommandCatalogue({"Known", "", {{"Save", "Save", 0, {}}}});
    for (auto const &c : cases) {
        SCOPED_TRACE(c.name);
        // The boxes are emptied for each case, because exactly one warning is expected from each
        // damaged line.
        m_world.Platform().m_boxes.clear();
        std::vector<std::string> const menus = Load("menu=File label=New object=D command=New\n# a comment\n" + c.line +
                                                    "\nmenu=File label=Close object=D command=Close\n");
        if (!c.message) {
            EXPECT_EQ(menus, std::vector<std::string>{"File: New/n Save/s Close/c"});
            EXPECT_TRUE(Warnings().empty());
            continue;
        }
        EXPECT_EQ(menus, std::vector<std::string>{"File: New/n Close/c"});
        // This has to be an ASSERT, since the checks below index the first warning.
        ASSERT_EQ(Warnings().size(), 1u);
        EXPECT_NE(Warnings()[0].find(c.message), std::string::npos) << Warnings()[0];
        EXPECT_NE(Warnings()[0].find("At line 3"), std::string::npos) << Warnings()[0];
        EXPECT_NE(Warnings()[0].find("menus.txt"), std::string::npos) << Warnings()[0];
    }
    // The catalogue is global and outlives the fixture, so it is emptied again to keep Known from
    // being checked in other tests.
    ClearCommandCatalogue();
}

TEST_F(MenuFiles, AFileThatCannotBeReadIsRefusedWithItsName)
{
    // This test makes its own bar because Load expects the file to be readable.
    MenuBar bar(&m_world.Gui());
    std::string reason;
    EXPECT_FALSE(LoadMenusFile(bar, m_dir.File("absent.txt"), reason));
    EXPECT_EQ(reason, "Couldn't open '" + m_dir.File("absent.txt") + "'");
}

// The shipped menus are essential: without them the program stops, saying which file.
TEST_F(MenuFiles, AMissingShippedMenuFileStopsTheProgramNamingIt)
{
    std::string const absent = m_dir.File("config_menus.txt");
    // The statement runs in a child process, so taking the message box handler away there leaves
    // this process alone. The last argument is matched as a regular expression against the child's
    // error output, and the dots in the path still match themselves.
    EXPECT_EXIT(
        {
            Service<MessageBoxHandler>::Install(nullptr); // the box goes to the error output
            MenuBar bar(&m_world.Gui());
            LoadMenus(bar, absent);
        },
        testing::ExitedWithCode(255), "Serious Error: Couldn't open '" + absent + "'");
}

} // namespace

// The menu bar and its menus driven through the input state: Alt and its letters, the
// arrows, Enter and Escape, clicks and hovering, context menus of other widgets, popups
// placed inside the window, and the key shown beside each item.
#include "gui/MenuBar.h"

#include "bindings/KeyboardShortcuts.h"
#include "commands/CommandSender.h"
#include "gui/PlaceholderWidget.h"
#include "platform/FramePacer.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/gui/TestDocView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Drives the menu bar with fake key presses and mouse moves, and checks which menu is open, which
// item is selected, who has the focus and what command is sent. The fixture builds a bar with
// File, Edit and Help over a focused document view, and its items send their commands to a
// recorder, so a choice shows up as a line of text. Each input is followed by a frame, since the
// GUI sees queued input only when a frame publishes it. Positions for the mouse are worked out
// from the laid-out menus, so a test that adds titles calls Resize before it uses them.
constexpr int kAlt = InputManager::kKeyAlt;
constexpr int kCtrl = InputManager::kKeyCtrl;
constexpr int kEnter = InputManager::kKeyEnter;
constexpr int kEscape = InputManager::kKeyEscape;
constexpr int kLeft = 37;
constexpr int kUp = 38;
constexpr int kRight = 39;
constexpr int kDown = 40;

// Hears what the menus send.
class Recorder : public CommandReceiver {
public:
    Recorder() : CommandReceiver("Recorder") { RegisterCommandReceiver(this); }
    ~Recorder() override { UnregisterCommandReceiver(this); }
    // Answers every command as handled and keeps it as sender, command and argument, as in
    // "MenuItem|Save|"; a null argument leaves the last part empty.
    CommandValue HandleCommand(char const *sender, char const *command, char const *argument) override
    {
        heard.push_back(std::string(sender) + "|" + command + "|" + (argument ? argument : ""));
        return CommandValue::Nothing();
    }
    std::vector<std::string> heard;
};

// The hotkey is an index into the label, not a letter: 0 is the first letter, and 1 in "Exit" is
// the x. Without an argument the item's own is left unset rather than set to empty text.
MenuItem Item(char const *label, char const *command, int hotkey = 0, char const *argument = nullptr)
{
    MenuItem item;
    item.label = label;
    item.object = "Recorder";
    item.command = command;
    if (argument)
        item.argument = argument;
    item.hotkeyIndex = hotkey;
    return item;
}

// An item with neither label nor command. The index of -1 says that no letter chooses it, since 0
// would mean the first one.
MenuItem Separator()
{
    MenuItem item;
    item.hotkeyIndex = -1;
    return item;
}

class Menus : public testing::Test {
protected:
    // Gives File the items New 0, Save 1, a separator 2 and Exit 3, the indexes the tests count
    // on. Ctrl+S is registered before the items are added, and Save shows it beside its label.
    Menus()
    {
        ShortcutRecord save;
        save.keyCode = 'S';
        save.modifiers = kModifierCtrl;
        save.object = "Recorder";
        save.command = "Save";
        save.focus = "global";
        m_shortcuts.RegisterShortcut(save);

        Menu &file = Bar().AddMenu("File");
        file.AddItem(Item("New", "New"));
        file.AddItem(Item("Save", "Save"));
        file.AddItem(Separator());
        file.AddItem(Item("Exit", "Exit", 1));
        Menu &edit = Bar().AddMenu("Edit");
        edit.AddItem(Item("Undo", "Undo"));
        Bar().AddMenu("Help").AddItem(Item("About", "About"));
        m_world.Resize(800, 600); // lays the titles out
        // Rests the mouse in the middle of the window, off the bar, so that hovering doesn't
        // interfere with the tests that use keys.
        m_world.MoveMouse(400, 300);
    }
    MenuBar &Bar() { return *m_world.Find<MenuBar>("MenuBar"); }
    Menu &File() { return *Bar().FindMenu("File"); }
    void Press(std::initializer_list<int> modifiers, int key) { PressKey(m_world, modifiers, key); }
    // The press and the release each get a frame, so the bar sees Alt go down and come up with
    // nothing in between, which is what makes it a tap.
    void TapAlt()
    {
        m_world.Input().OnKeyDown(kAlt);
        m_world.Frame();
        m_world.Input().OnKeyUp(kAlt);
        m_world.Frame();
    }
    // The middle of a title on the bar, and of an item's row in a popup.
    int TitleX(Menu const &menu) const { return (menu.TitleStart() + menu.TitleEnd()) / 2; }
    int TitleY() { return Bar().Top() + Bar().Height() / 2; }
    int ItemY(Menu const &menu, int index) const
    {
        // The row's offset counts from inside the popup's padding, so 7 pixels are added to the
        // popup's top, and half a line height then reaches the middle of the text.
        return menu.Top() + menu.Items()[size_t(index)].yOffset + 7 + GuiLineHeight() / 2;
    }
    bool ViewHasFocus() { return m_world.Gui().GetFocus() == &m_view; }

    // The shortcut table is installed before the world is built and stays until the world is gone.
    // The view and the recorder come after the world and so are destroyed before it.
    KeyboardShortcuts m_shortcuts;
    ScopedService<KeyboardShortcuts> m_installed{m_shortcuts};
    GuiWorld m_world;
    TestDocView m_view{m_world.Gui()};
    Recorder m_recorder;
};

TEST_F(Menus, AltAndALetterOpensThatMenuAndEnterChoosesWithTheFocusGivenBack)
{
    Press({kAlt}, 'F');
    ASSERT_EQ(Bar().GetCurrentMenu(), &File());
    EXPECT_TRUE(Bar().IsOpen());
    EXPECT_EQ(File().GetSelected(), 0);
    EXPECT_TRUE(Bar().IsFocused());

    Press({}, kDown);
    EXPECT_EQ(File().GetSelected(), 1);
    Press({}, kDown);
    EXPECT_EQ(File().GetSelected(), 3) << "the separator is skipped";
    Press({}, kDown);
    EXPECT_EQ(File().GetSelected(), 0) << "from the last item to the first";
    Press({}, kUp);
    EXPECT_EQ(File().GetSelected(), 3) << "and back";
    // From Exit at 3, Up passes over the separator at 2 and lands on Save at 1, which Enter then
    // chooses.
    Press({}, kUp);
    Press({}, kEnter);
    EXPECT_EQ(m_recorder.heard, std::vector<std::string>{"MenuItem|Save|"});
    EXPECT_EQ(Bar().GetCurrentMenu(), nullptr);
    EXPECT_TRUE(ViewHasFocus());
}

TEST_F(Menus, EscapeClosesTheMenuAndGivesTheFocusBack)
{
    Press({kAlt}, 'E');
    ASSERT_TRUE(Bar().IsOpen());
    Press({}, kEscape);
    EXPECT_FALSE(Bar().IsOpen());
    EXPECT_EQ(Bar().GetCurrentMenu(), nullptr);
    EXPECT_TRUE(ViewHasFocus());
    EXPECT_TRUE(m_recorder.heard.empty());
}

TEST_F(Menus, ATapOfAltHighlightsTheFirstTitleDownOpensItAndAnotherTapCloses)
{
    TapAlt();
    EXPECT_EQ(Bar().GetCurrentMenu(), &File());
    // A tap only highlights the title and takes the focus; the popup stays closed until Down.
    EXPECT_FALSE(Bar().IsOpen());
    EXPECT_TRUE(Bar().IsFocused());
    Press({}, kDown);
    EXPECT_TRUE(Bar().IsOpen());
    TapAlt();
    EXPECT_EQ(Bar().GetCurrentMenu(), nullptr);
    EXPECT_TRUE(ViewHasFocus());
}

TEST_F(Menus, AltWithAnotherKeyOrAClickIsNoTap)
{
    // A key pressed while Alt is held spoils the tap, so letting go of Alt afterwards doesn't
    // highlight the bar. The click below must do the same.
    Press({kAlt}, kLeft);
    EXPECT_EQ(Bar().GetCurrentMenu(), nullptr);

    m_world.Input().OnKeyDown(kAlt);
    m_world.Frame();
    m_world.Click(400, 300);
    m_world.Input().OnKeyUp(kAlt);
    m_world.Frame();
    EXPECT_EQ(Bar().GetCurrentMenu(), nullptr);
}

TEST_F(Menus, TheArrowsWrapAroundTheTitlesAndTheHotkeysChoose)
{
    Press({kAlt}, 'H');
    Press({}, kRight);
    EXPECT_EQ(Bar().GetCurrentMenu(), &File()) << "from the last title to the first";
    EXPECT_EQ(File().GetSelected(), 0);
    Press({}, kLeft);
    EXPECT_EQ(Bar().GetCurrentMenu(), Bar().FindMenu("Help"));
    // Goes back from Help to File, as a letter is looked up in the menu that is open and the x
    // belongs to File's "Exit".
    Press({}, kRight);

    // "Exit" underlines its x (index 1).
    m_world.Input().OnKeyDown('X');
    // The letter arrives as a key press and as typed text in the same frame. It must choose the
    // item once, and the text must not be taken for a second choice.
    m_world.Input().OnText("x");
    m_world.Frame();
    EXPECT_EQ(m_recorder.heard, std::vector<std::string>{"MenuItem|Exit|"});
    EXPECT_TRUE(ViewHasFocus());
}

TEST_F(Menus, TheMouseOpensATitleChoosesAnItemAndClosesOnItsTitleOrOutside)
{
    m_world.Click(TitleX(File()), TitleY());
    ASSERT_TRUE(Bar().IsOpen());
    EXPECT_EQ(File().GetSelected(), -1) << "opened by the mouse, nothing is selected yet";
    m_world.Click(TitleX(File()), TitleY());
    EXPECT_FALSE(Bar().IsOpen()) << "a click on the open menu's title closes it";

    m_world.Click(TitleX(File()), TitleY());
    Menu &help = *Bar().FindMenu("Help");
    m_world.MoveMouse(TitleX(help), TitleY());
    EXPECT_EQ(Bar().GetCurrentMenu(), &help) << "the open menu follows the mouse along the bar";
    // Back on File's title the popup follows again, so that the next move is onto an item of the
    // open menu.
    m_world.MoveMouse(TitleX(File()), TitleY());
    m_world.MoveMouse(File().Left() + 5, ItemY(File(), 1));
    EXPECT_EQ(File().GetSelected(), 1);
    m_world.Click(File().Left() + 5, ItemY(File(), 1));
    EXPECT_EQ(m_recorder.heard, std::vector<std::string>{"MenuItem|Save|"});
    EXPECT_TRUE(ViewHasFocus());

    m_world.Click(TitleX(File()), TitleY());
    m_world.Click(700, 500);
    EXPECT_FALSE(Bar().IsOpen()) << "a click away from the bar and the popup closes";
    // Still only the Save from before: closing by a click outside sends no command.
    EXPECT_EQ(m_recorder.heard.size(), 1u);
}

TEST_F(Menus, AnOpenMenuUnderARestingMouseLetsTheFrameLoopRest)
{
    m_world.Click(TitleX(File()), TitleY());
    m_world.MoveMouse(File().Left() + 5, ItemY(File(), 1));
    // Ten frames without new input. The counter need only pass 5, which leaves room for a few
    // frames still busy after the last mouse move; an open menu that asked for a redraw on every
    // frame would keep it low.
    for (int frame = 0; frame < 10; ++frame) {
        GetFramePacer().FrameEnded();
        m_world.Frame();
    }
    EXPECT_GT(GetFramePacer().GetCounter(), 5) << "nothing changed, so nothing asks for more frames";
    EXPECT_TRUE(Bar().IsOpen());
}

TEST_F(Menus, AClickOnAPopupDoesNotMoveTheFocus)
{
    m_world.Click(TitleX(File()), TitleY());
    m_world.Click(File().Left() + 5, File().Top() + File().Items()[2].yOffset + 8); // the separator
    EXPECT_TRUE(Bar().IsOpen());
    EXPECT_TRUE(Bar().IsFocused());
}

TEST_F(Menus, ATitleInLowerCaseRegistersTheAltKeyOfItsLetter)
{
    Menu &tools = Bar().AddMenu("tools");
    tools.AddItem(Item("Sort", "Sort"));
    m_world.Resize(800, 600);
    // The title serves as the command of the bar's own shortcut, spelled as it was given, while
    // the key code is the capital letter.
    ShortcutRecord const *record = m_shortcuts.FindShortcut("MenuBar", "tools", nullptr);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->keyCode, 'T');
    EXPECT_EQ(record->modifiers, kModifierAlt);
    Press({kAlt}, 'T');
    EXPECT_EQ(Bar().GetCurrentMenu(), &tools);
    EXPECT_EQ(&Bar().AddMenu("TOOLS"), &tools) << "titles are one menu whatever their case";
}

TEST_F(Menus, EachItemShowsTheKeyBoundToItsCommand)
{
    EXPECT_EQ(File().Items()[1].shortcutText, "Ctrl+S");
    EXPECT_EQ(File().Items()[0].shortcutText, "");
    EXPECT_GT(File().GetShortcutWidth(), 0);

    ShortcutRecord all;
    all.keyCode = 112; // F1
    all.modifiers = kModifierAlt | kModifierCtrl | kModifierShift;
    all.object = "Recorder";
    all.command = "Open";
    all.argument = "a.txt";
    m_shortcuts.RegisterShortcut(all);
    // Edit exists already, so this returns it rather than a new menu. Undo stays at 0 and the two
    // new items are at 1 and 2.
    Menu &menu = Bar().AddMenu("Edit");
    menu.AddItem(Item("Open a", "open", 0, "A.TXT"));
    // The command matches the binding but the argument doesn't, so no key is shown: a binding with
    // an argument belongs to that argument alone.
    menu.AddItem(Item("Open b", "Open", 0, "b.txt"));
    EXPECT_EQ(menu.Items()[1].shortcutText, "Alt+Ctrl+Shift+F1") << "names and arguments in any case";
    EXPECT_EQ(menu.Items()[2].shortcutText, "");
}

TEST_F(Menus, AContextMenuOfAnotherWidgetRunsThroughTheBar)
{
    {
        Menu context("ViewContext", &m_view);
        context.AddItem(Item("Cut", "Cut"));
        context.AddItem(Item("Copy", "Copy"));
        // A width and height of -1 leave the size to the menu, which works it out from its items.
        context.SetRect(300, 200, -1, -1);
        Bar().ShowContextMenu(context);
        EXPECT_EQ(context.GetSelected(), 0);
        EXPECT_TRUE(Bar().IsFocused());
        Press({}, kDown);
        Press({}, kEnter);
        EXPECT_EQ(m_recorder.heard, std::vector<std::string>{"MenuItem|Copy|"});
        EXPECT_TRUE(ViewHasFocus());

        Bar().ShowContextMenu(context);
        m_world.Click(700, 500);
        EXPECT_EQ(Bar().GetContextMenu(), nullptr) << "a click outside closes it";
        EXPECT_FALSE(Bar().IsFocused()) << "and the focus goes where the click went";
        // Shown once more and left open on purpose, so that the menu's destructor runs at the end
        // of this block while the bar is still showing it.
        Bar().ShowContextMenu(context);
    }
    EXPECT_EQ(Bar().GetContextMenu(), nullptr) << "a menu destroyed while shown is forgotten";
    // A frame and a drawing pass would both reach into the destroyed menu if the bar had kept its
    // pointer.
    m_world.Frame();
    m_world.Render();
}

// The panel has the focus when the menu opens, so it is the widget to give the focus back to. It
// is destroyed before Escape, and the bar must not hand the focus to a widget that is gone.
TEST_F(Menus, AFocusThatGoesWhileAMenuIsOpenIsNotGivenBack)
{
    {
        PlaceholderWidget panel("Panel", &m_world.Gui(), 20);
        m_world.Gui().SetFocus(&panel);
        Press({kAlt}, 'F');
        ASSERT_TRUE(Bar().IsFocused());
    }
    Press({}, kEscape);
    EXPECT_TRUE(ViewHasFocus()) << "the document view, not the widget that went";
}

TEST_F(Menus, SubmenusOpenBesideTheirItemFromTheKeysAndTheMouse)
{
    Menu &endings = Bar().AddSubmenu("Endings");
    endings.AddItem(Item("Unix", "Unix"));
    endings.AddItem(Item("Windows", "Windows"));
    MenuItem opener = Item("Line endings", "unused", 0);
    // Object and command are cleared so that the item only opens its submenu and has nothing to
    // send.
    opener.object.reset();
    opener.command.reset();
    opener.submenu = &endings;
    Menu &edit = *Bar().FindMenu("Edit");
    edit.AddItem(opener);
    m_world.Resize(800, 600);

    Press({kAlt}, 'E');
    Press({}, kDown);
    ASSERT_EQ(edit.GetSelected(), 1);
    Press({}, kRight);
    ASSERT_EQ(edit.GetOpenSubmenu(), &endings) << "Right opens the submenu rather than the next menu";
    EXPECT_EQ(Bar().GetCurrentMenu(), &edit);
    EXPECT_EQ(endings.GetSelected(), 0);
    // The popup's box spans left - 8 .. left - 8 + width + 1; the submenu's overlaps its edge.
    EXPECT_EQ(endings.Left() - 8, edit.Left() - 8 + edit.Width() - 1) << "beside the popup";
    EXPECT_EQ(endings.Top(), edit.Top() + edit.Items()[1].yOffset) << "level with its item";
    Press({}, kLeft);
    EXPECT_EQ(edit.GetOpenSubmenu(), nullptr) << "Left goes back to the menu";
    EXPECT_EQ(Bar().GetCurrentMenu(), &edit);
    // Enter on the item opens the submenu as Right does, which gives Escape something to close
    // before the menu itself.
    Press({}, kEnter);
    Press({}, kEscape);
    EXPECT_EQ(edit.GetOpenSubmenu(), nullptr) << "Escape closes the submenu first";
    EXPECT_TRUE(Bar().IsOpen());
    // Opens the submenu again with Unix selected; Down moves to Windows, and choosing it closes
    // both popups.
    Press({}, kRight);
    Press({}, kDown);
    Press({}, kEnter);
    EXPECT_EQ(m_recorder.heard, std::vector<std::string>{"MenuItem|Windows|"});
    EXPECT_FALSE(Bar().IsOpen());

    m_world.Click(TitleX(edit), TitleY());
    m_world.MoveMouse(edit.Left() + 5, ItemY(edit, 1));
    ASSERT_EQ(edit.GetOpenSubmenu(), &endings) << "resting on the item opens its submenu";
    // As with a menu opened from its title, a submenu opened by the mouse starts with nothing
    // selected, while the keys select its first item.
    EXPECT_EQ(endings.GetSelected(), -1);
    m_world.MoveMouse(endings.Left() + 5, ItemY(endings, 0));
    m_world.Click(endings.Left() + 5, ItemY(endings, 0));
    EXPECT_EQ(m_recorder.heard.back(), "MenuItem|Unix|");
    EXPECT_TRUE(ViewHasFocus());
    m_world.Render();
}

TEST_F(Menus, PopupsStayInsideTheWindow)
{
    int const lineHeight = GuiLineHeight();
    struct {
        char const *name;
        int items;
        int x;
        int y;
        char const *label;
    } const cases[] = {
        {"near the bottom: moved up to end at the bottom", 5, 100, 550, "Item"},
        {"taller than the window: from the top, cut after the last whole row", 80, 100, 300, "Item"},
        {"near the right edge: moved left", 3, 780, 100, "A long label for a menu item"},
        {"wider than the window: from its left edge", 2, 300, 100,
         "An extremely long label that no window this narrow could ever show in full, however it is placed"},
    };
    // The window is made small so that the cases run over its edges; the first one even asks for a
    // top of 550 in a window 300 high.
    m_world.Resize(400, 300);
    for (auto const &c : cases) {
        SCOPED_TRACE(c.name);
        Menu menu("Popup", &m_view);
        for (int i = 0; i < c.items; ++i)
            menu.AddItem(Item(c.label, "Pick"));
        menu.SetRect(c.x, c.y, -1, -1);
        EXPECT_GE(menu.Top(), 0);
        EXPECT_GE(menu.Left() - 8, 0);
        // The frame adds 2 pixels to the menu's height, and to its width below, so the whole box
        // is measured and not just the rows.
        EXPECT_LE(menu.Top() + menu.Height() + 2, 300);
        // The right edge is checked only for a box that can fit. One wider than the window has to
        // run past it, and for that one only the left edge counts.
        if (menu.Width() + 2 <= 400) {
            EXPECT_LE(menu.Left() - 8 + menu.Width() + 2, 400);
        }
        // Rows of h + 4 pixels, with 7 pixels of padding and edges around them.
        int const rows = (300 - 7) / (lineHeight + 4);
        // With a line height of 16, for example, a row takes 20 pixels and 293 / 20 gives 14 whole
        // rows, so a menu of 80 items reaches 14 and one of 5 reaches them all.
        EXPECT_EQ(menu.ReachableCount(), std::min(c.items, rows));
        if (c.items > rows) {
            // The keyboard wraps among the rows that are shown.
            Bar().ShowContextMenu(menu);
            // The menu opens with its first item selected, so Up wraps at once. It must stop on
            // the last row shown and not on the last item, which is out of sight.
            Press({}, kUp);
            EXPECT_EQ(menu.GetSelected(), menu.ReachableCount() - 1);
            Press({}, kDown);
            EXPECT_EQ(menu.GetSelected(), 0);
            Bar().CloseMenus();
        }
    }
}

// With nothing to select, the selection must stay at -1 for each key, and the search for the next
// item must end even when every item is a separator.
TEST_F(Menus, MenusWithoutItemsOrWithOnlySeparatorsOpenAndNavigateSafely)
{
    Menu &empty = Bar().AddMenu("Window");
    Menu &lines = Bar().AddMenu("Lines");
    lines.AddItem(Separator());
    lines.AddItem(Separator());
    m_world.Resize(800, 600);
    Press({kAlt}, 'W');
    EXPECT_EQ(Bar().GetCurrentMenu(), &empty);
    Press({}, kDown);
    Press({}, kEnter);
    EXPECT_EQ(empty.GetSelected(), -1);
    // Lines was added straight after Window, so Right moves on to it.
    Press({}, kRight);
    Press({}, kDown);
    Press({}, kUp);
    EXPECT_EQ(lines.GetSelected(), -1) << "no item to stop on";
    m_world.Render();
    EXPECT_TRUE(m_recorder.heard.empty());
}

TEST_F(Menus, TheOpenMenuIsDrawnUnderItsTitleOverEverythingElse)
{
    Press({kAlt}, 'F');
    m_world.Render();
    GuiColours const &colours = m_world.Gui().Colours();
    Bitmap const &screen = m_world.BackBuffer();
    // The popup's box starts 8 pixels left of the menu's own left, so the columns below are
    // counted from the edge of the box.
    int const left = File().Left() - 8;
    int const top = File().Top();
    EXPECT_GT(top, Bar().Top() + Bar().Height() - 1) << "below the bar";
    EXPECT_EQ(screen.Row(top)[left + 20], colours.frameAccent.ToPixel()) << "the light top edge";
    // The box is the menu's height plus 2 rows, so its last row is at the top plus the height plus
    // 1.
    EXPECT_EQ(screen.Row(top + File().Height() + 1)[left + 20], colours.frameMid.ToPixel()) << "the dark bottom edge";
    // A row just inside the top of the first item. It is read near the right end, where "New" has
    // neither label nor key text to cover the selection's colour.
    int const selectedRow = top + 4 + File().Items()[0].yOffset + 1;
    EXPECT_EQ(screen.Row(selectedRow)[left + File().Width() - 4], colours.frameAccent.ToPixel()) << "the selection";
    // Read 6 pixels left of where the title starts, where the highlight reaches but its letters
    // don't.
    EXPECT_EQ(screen.Row(Bar().Top())[File().TitleStart() - 6], colours.selection.ToPixel()) << "the title";
}

} // namespace

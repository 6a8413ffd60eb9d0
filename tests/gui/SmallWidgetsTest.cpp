// Tick boxes, text buttons and the progress bar's box.
#include "gui/ProgressBar.h"
#include "gui/TextButton.h"
#include "gui/TickBox.h"

#include "bindings/KeyboardShortcuts.h"
#include "settings/WidgetHistory.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/gui/TestDocView.h"

#include <gtest/gtest.h>

namespace {

// Each widget test builds a GuiWorld, puts a widget in it and drives it by commands, by mouse
// input or by Render, then checks its state, the commands its owner heard or the pixels drawn.
// Mouse input reaches a widget through its Advance, so presses and releases are each followed by a
// call to it. The progress bar test needs no world, since CentreBox works from numbers alone.
TEST(TickBox, CommandsAreRememberedAndAClickIsNot)
{
    GuiWorld world;
    {
        TickBox box("MatchCase", &world.Gui());
        EXPECT_FALSE(box.IsTicked());
        EXPECT_TRUE(box.HandleCommand("test", "Select", nullptr).IsNothing());
        // Select sets the state rather than flipping it, so a repeat leaves the box ticked. The
        // fallback of -1 in the history lookup keeps a missing entry from passing for a 1.
        EXPECT_TRUE(box.HandleCommand("test", "Select", nullptr).IsNothing());
        EXPECT_EQ(Service<WidgetHistory>::Get()->GetInt("MatchCase", -1), 1);
        box.HandleCommand("test", "Toggle", nullptr);
        EXPECT_FALSE(box.IsTicked());
        // Ticked once more, so that the history holds 1 while the click below unticks the box. The
        // two then differ, which shows that the click wrote nothing.
        box.HandleCommand("test", "Select", nullptr);

        // A click on the label, Shift held, toggles without writing the history.
        box.SetLabel("Match case");
        // The square itself spans x 100 to 110, so the click at x 120 can only hit the label. That
        // needs the Render below to come before the press.
        box.SetRect(100, 100, 10, 10);
        box.Render(); // the label widens the clickable area
        world.Input().OnKeyDown(InputManager::kKeyShift);
        world.MoveMouse(120, 105);
        world.PressLeft();
        box.Advance();
        world.ReleaseLeft();
        box.Advance();
        EXPECT_FALSE(box.IsTicked());
        EXPECT_EQ(Service<WidgetHistory>::Get()->GetInt("MatchCase", -1), 1);
    }
    // The first box is gone by now and was unticked at its end. The new one, of the same name,
    // comes up ticked, so its state is taken from the history and not from the last click.
    world.Restart();
    TickBox again("MatchCase", &world.Gui());
    EXPECT_TRUE(again.IsTicked());
}

// Records the commands that its buttons send it.
class Owner : public PlaceholderWidget {
public:
    explicit Owner(Widget *parent) : PlaceholderWidget("Owner", parent, 20) {}
    CommandValue HandleCommand(char const *sender, char const *command, char const *) override
    {
        // Sender and command are joined by a bar, giving for instance "TextButton|FindNextButton";
        // the argument is not recorded.
        heard.push_back(std::string(sender) + "|" + command);
        return CommandValue::Nothing();
    }
    std::vector<std::string> heard;
};

TEST(TextButton, APressThatStartsOnTheButtonFiresOnRelease)
{
    // Declared before the world and the button, so it is destroyed after them. The test adds no
    // shortcut itself: the record it looks up at the end comes from the button.
    KeyboardShortcuts shortcuts;
    ScopedService<KeyboardShortcuts> installed(shortcuts);
    GuiWorld world;
    Owner owner(&world.Gui());
    RegisterCommandReceiver(&owner);
    // The 0 goes with the first letter of "Find Next", hence the F expected as the hotkey.
    TextButton button("FindNextButton", &owner, "Find Next", 0, "Find the next match");
    button.SetRect(50, 50, 80, 20);
    auto frame = [&] { button.Advance(); };

    // Pressed elsewhere, released over it: nothing.
    world.MoveMouse(10, 10);
    world.PressLeft();
    frame();
    world.MoveMouse(60, 60);
    world.ReleaseLeft();
    frame();
    EXPECT_TRUE(owner.heard.empty());

    // The pointer still rests at (60, 60), inside the button, so this time the press and the
    // release both land on it.
    world.PressLeft();
    frame();
    world.ReleaseLeft();
    frame();
    EXPECT_EQ(owner.heard, std::vector<std::string>{"TextButton|FindNextButton"});

    // Alt and the underlined letter press it while the owner has the focus.
    ShortcutRecord const *hotkey = shortcuts.FindShortcut("Owner", "FindNextButton", nullptr);
    ASSERT_TRUE(hotkey);
    EXPECT_EQ(hotkey->keyCode, 'F');
    EXPECT_EQ(hotkey->modifiers, kModifierAlt);
    EXPECT_EQ(hotkey->focus, "Owner");
    UnregisterCommandReceiver(&owner);
}

TEST(TextButton, IsDrawnAsAShadedBoxThatDarkensDownwards)
{
    GuiWorld world;
    Owner owner(&world.Gui());
    TextButton button("GoButton", &owner, "Go", -1, nullptr);
    // The button covers columns 50 to 129 and rows 50 to 69. Row 50 is therefore the outline,
    // while columns 51 and 128 lie just inside it on the left and right.
    button.SetRect(50, 50, 80, 20);
    button.Render();
    GuiColours const &colours = world.Gui().Colours();
    Bitmap const &screen = world.BackBuffer();
    EXPECT_EQ(screen.Row(50)[55], (colours.frameEdge - Colour(30, 30, 30)).ToPixel()) << "the dark outline";
    EXPECT_EQ(screen.Row(55)[51], colours.frameAccent.ToPixel()) << "the light left edge";
    EXPECT_EQ(screen.Row(55)[128], colours.frameLine.ToPixel()) << "the dark right edge";
    // Left of the label, the gradient runs from the accent towards the line colour.
    Colour const top = Colour::FromPixel(screen.Row(51)[56]);
    Colour const bottom = Colour::FromPixel(screen.Row(68)[56]);
    // Row 51 is one row below the top, so each channel has moved by one twentieth of its
    // difference, 20 being the height. The cast cuts towards zero: a difference of -50 gives -2,
    // not -3.
    EXPECT_EQ(top, colours.frameAccent.AddOffsets(int(double(colours.frameLine.r - colours.frameAccent.r) / 20),
                                                  int(double(colours.frameLine.g - colours.frameAccent.g) / 20),
                                                  int(double(colours.frameLine.b - colours.frameAccent.b) / 20)));
    EXPECT_NE(top, bottom);
}

TEST(ProgressBar, TheBoxIsCentredAndItsWidthKeptInBounds)
{
    // The width is the widest line plus 20, the height the lines times 18 plus 40. For 200 and 2
    // that makes 220 by 76, centred at (800 - 220) / 2 = 290 and (600 - 76) / 2 = 262. A widest
    // line of 900 would give 920 and is cut to 750.
    struct Case {
        int widest, lines;
        CentredBox box;
    } const cases[] = {
        {200, 2, {290, 262, 220, 76}}, // 800 x 600 window, line height 18
        {10, 1, {350, 271, 100, 58}},  // at least 100 wide
        {900, 1, {25, 271, 750, 58}},  // at most the window less 50
    };
    for (Case const &c : cases) {
        CentredBox const box = CentreBox(c.widest, c.lines, 18, 800, 600);
        EXPECT_EQ(box.left, c.box.left);
        EXPECT_EQ(box.top, c.box.top);
        EXPECT_EQ(box.width, c.box.width);
        EXPECT_EQ(box.height, c.box.height);
    }
}

} // namespace

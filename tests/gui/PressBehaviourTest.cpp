// Everything clickable answers the mouse the same way: armed by a press inside, fired by a
// release inside, cancelled by a release outside, whether the press and the release come in
// separate frames or between the same two frames, and after a drag out and back in. One
// table of gestures over each kind of clickable widget, through the real input queue.
#include "gui/ContainerTabbed.h"
#include "gui/Icon.h"
#include "gui/PlaceholderWidget.h"
#include "gui/TextButton.h"
#include "gui/TickBox.h"

#include "bindings/KeyboardShortcuts.h"
#include "commands/CommandReceiver.h"
#include "commands/CommandSender.h"
#include "tests/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// What the hand does, step by step; Frame publishes what came since the last frame.
enum class Step { MoveIn, MoveOut, Down, Up, Frame };

struct Gesture {
    char const *name;
    std::vector<Step> steps; // a few frames follow the last step
    int fires;
};

using enum Step;

std::vector<Gesture> const kGestures = {
    {"press and release inside, frames apart", {MoveIn, Frame, Down, Frame, Frame, Up}, 1},
    {"press and release inside between two frames (a tap)", {MoveIn, Frame, Down, Up}, 1},
    {"a double tap between two frames fires twice", {MoveIn, Frame, Down, Up, Down, Up}, 2},
    {"press inside, release outside", {MoveIn, Frame, Down, Frame, MoveOut, Frame, Up}, 0},
    {"press inside, move out and release between two frames", {MoveIn, Frame, Down, Frame, MoveOut, Up}, 0},
    {"press outside, release inside", {MoveOut, Frame, Down, Frame, MoveIn, Frame, Up}, 0},
    {"press outside, move in and release between two frames", {MoveOut, Frame, Down, MoveIn, Up}, 0},
    {"press inside, drag out and back, release inside", {MoveIn, Frame, Down, Frame, MoveOut, Frame, MoveIn, Frame, Up}, 1},
    {"the same, all between two frames", {MoveIn, Frame, Down, MoveOut, MoveIn, Up}, 1},
    {"moving over it without a press", {MoveOut, Frame, MoveIn, Frame, MoveOut}, 0},
};

// Records the commands its buttons send.
class Owner : public PlaceholderWidget {
public:
    explicit Owner(Widget *parent) : PlaceholderWidget("PressOwner", parent, 20) {}
    CommandValue HandleCommand(char const *, char const *command, char const *) override
    {
        heard.push_back(command);
        return CommandValue::Nothing();
    }
    std::vector<std::string> heard;
};

// One kind of clickable widget: made around (105, 105) unless it says where it is, advanced
// once per frame (besides the tree's own frame), and asked how often it fired.
struct Clickable {
    char const *name;
    std::function<void(GuiWorld &, Owner &)> make;
    std::function<void()> advance;
    std::function<int()> fired;
};

class PressBehaviourTable : public testing::Test {
protected:
    void Play(Gesture const &gesture, Clickable const &clickable)
    {
        auto frame = [&] {
            m_world.Frame();
            clickable.advance();
        };
        for (Step step : gesture.steps) {
            switch (step) {
            case MoveIn: m_world.Input().OnMouseMove(m_insideX, m_insideY); break;
            case MoveOut: m_world.Input().OnMouseMove(400, 400); break;
            case Down: m_world.Input().OnButton(MouseButton::Left, true); break;
            case Up: m_world.Input().OnButton(MouseButton::Left, false); break;
            case Frame: frame(); break;
            }
        }
        for (int i = 0; i < 8; ++i)
            frame();
    }

    int m_insideX = 105;
    int m_insideY = 105;
    KeyboardShortcuts m_shortcuts;
    ScopedService<KeyboardShortcuts> m_installed{m_shortcuts};
    GuiWorld m_world;
};

TEST_F(PressBehaviourTable, EveryClickableFiresOnAReleaseInsideAfterAPressInside)
{
    std::unique_ptr<TextButton> button;
    std::unique_ptr<TickBox> tick;
    std::unique_ptr<Icon> icon;
    int iconClicks = 0;
    int toggles = 0;
    bool wasTicked = false;
    std::unique_ptr<Owner> owner;
    ContainerTabbed *tabs = nullptr;
    int tabSwitches = 0;

    Clickable const clickables[] = {
        {"text button",
         [&](GuiWorld &, Owner &o) {
             button = std::make_unique<TextButton>("PressButton", &o, "Press", -1, nullptr);
             button->SetRect(100, 100, 60, 20);
         },
         [&] { button->Advance(); }, [&] { return int(owner->heard.size()); }},
        {"tick box",
         [&](GuiWorld &world, Owner &) {
             tick = std::make_unique<TickBox>("PressTick", &world.Gui());
             tick->SetRect(100, 100, 20, 12);
             wasTicked = tick->IsTicked();
         },
         [&] {
             tick->Advance();
             toggles += tick->IsTicked() != wasTicked;
             wasTicked = tick->IsTicked();
         },
         [&] { return toggles; }},
        {"icon",
         [&](GuiWorld &world, Owner &) {
             icon = std::make_unique<Icon>("PressIcon", IconShape::Close, &world.Gui());
             icon->SetRect(100, 100, 16, 16);
         },
         [&] { iconClicks += icon->IsClicked(); }, [&] { return iconClicks; }},
        {"tab title",
         [&](GuiWorld &world, Owner &) {
             tabs = world.Find<ContainerTabbed>("OutputWindow");
             tabs->SetForeground(0);
             ContainerTabbed::Tab const &python = tabs->Tabs().at(1);
             m_insideX = python.x + python.width / 2;
             m_insideY = python.y + python.height / 2;
         },
         [&] {
             // The tree's frame advanced the tabs; a tab that came forward is sent back.
             if (tabs->ForegroundIndex() == 1) {
                 ++tabSwitches;
                 tabs->SetForeground(0);
             }
         },
         [&] { return tabSwitches; }},
    };

    for (Clickable const &clickable : clickables) {
        SCOPED_TRACE(clickable.name);
        for (Gesture const &gesture : kGestures) {
            SCOPED_TRACE(gesture.name);
            owner = std::make_unique<Owner>(&m_world.Gui());
            RegisterCommandReceiver(owner.get());
            iconClicks = toggles = tabSwitches = 0;
            m_insideX = m_insideY = 105;
            clickable.make(m_world, *owner);
            m_world.Wait(5.0); // no double click with the gesture before
            Play(gesture, clickable);
            EXPECT_EQ(clickable.fired(), gesture.fires);
            button.reset();
            tick.reset();
            icon.reset();
            UnregisterCommandReceiver(owner.get());
            owner.reset();
        }
    }
}

} // namespace

// The whole window's tree laid out at every window size, and the splitters: drags with
// the input fed frame by frame on a fake clock, the sizing cursor, and the sizes
// remembered across a restart through the real widget history file.
#include "foundation/Service.h"
#include "gui/Container.h"
#include "gui/ContainerLine.h"
#include "gui/ContainerTabbed.h"
#include "settings/SettingsServices.h"
#include "settings/WidgetHistory.h"
#include "tests/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>

namespace {

// Every shown child inside its container, not negative, clear of its shown siblings.
void ExpectSoundLayout(Container const &container)
{
    // The last shown sibling that takes up space; the next child is checked against this one
    // alone.
    Widget const *previous = nullptr;
    for (Widget const *child : container.Children()) {
        SCOPED_TRACE(std::string(container.GetName()) + " / " + child->GetName());
        // A hidden child gets no place in the layout, so whatever rectangle it still has is not
        // checked.
        if (child->IsHidden())
            continue;
        EXPECT_GE(child->Width(), 0);
        EXPECT_GE(child->Height(), 0);
        EXPECT_GE(child->Left(), container.Left());
        EXPECT_GE(child->Top(), container.Top());
        // A container squeezed below zero counts as empty, so its children must have no width
        // either, instead of being held to a negative edge.
        EXPECT_LE(child->Left() + child->Width(), container.Left() + std::max(container.Width(), 0));
        EXPECT_LE(child->Top() + child->Height(), container.Top() + std::max(container.Height(), 0));
        // The children of a tabbed container share the same area and lie over each other by
        // design, so the overlap check leaves them out.
        bool const tabbed = dynamic_cast<ContainerTabbed const *>(&container) != nullptr;
        if (previous && !tabbed && child->Width() > 0 && child->Height() > 0) {
            // Children are expected in layout order, left to right or top to bottom, so it is
            // enough that the earlier one ends before the later one starts in one direction.
            bool const apart = previous->Left() + previous->Width() <= child->Left() ||
                               previous->Top() + previous->Height() <= child->Top();
            EXPECT_TRUE(apart) << "overlaps " << previous->GetName();
        }
        // An empty child cannot overlap anything. Skipping it keeps the comparison with the last
        // child that has an area.
        if (child->Width() > 0 && child->Height() > 0)
            previous = child;
        if (auto const *inner = dynamic_cast<Container const *>(child))
            ExpectSoundLayout(*inner);
    }
}

TEST(ContainerLayout, EveryWindowSizeLaysOutAndDrawsSoundly)
{
    // From a single pixel to far beyond a common screen, with thin strips in both directions,
    // where one side has room and the other has none.
    struct Size {
        int width, height;
    } const sizes[] = {{1, 1}, {2, 3}, {8, 8}, {9, 50}, {60, 41}, {100, 100}, {320, 240},
                       {800, 30}, {30, 800}, {1920, 1080}, {4000, 3000}};
    // Each history is the text of the widget history read at start-up, so these stand for what an
    // earlier run, or an edited file, could hand to the layout: hidden widgets, weights of zero,
    // one weight far above its neighbour, and negative sizes.
    struct {
        char const *name;
        char const *history;
    } const states[] = {
        {"first run", ""},
        {"output hidden", "OutputWindowHidden = 1\n"},
        {"document list hidden", "DocViewManagerHidden = 1\n"},
        {"skewed and zero weights", "DocViewManagerWidth = 0\nDocAndCommandContainerWidth = 0\n"
                                    "DocContainerOuterHeight = 5000\nOutputWindowHeight = 1\n"},
        {"negative sizes", "DocViewManagerWidth = -300\nOutputWindowHeight = -50\n"},
    };
    // One world per state goes through all the sizes in turn, so damage done at a tiny size would
    // show at the larger ones after it.
    for (auto const &state : states) {
        GuiWorld world(state.history);
        for (Size const size : sizes) {
            SCOPED_TRACE(std::string(state.name) + " at " + std::to_string(size.width) + "x" +
                         std::to_string(size.height));
            world.Resize(size.width, size.height);
            ExpectSoundLayout(*world.Find<Container>("MainContainer"));
            // Drawing is part of the test: it has to get through these rectangles, many of them
            // empty.
            world.Frame();
            world.Render();
        }
        // A child shown again in a tiny window keeps its stretch and comes back sound.
        SendCommandAndFree("test", "DocViewManager", "toggleHide", nullptr);
        // Two toggles bring the list back to the state it had. Where it began hidden, it is shown
        // and then hidden again.
        SendCommandAndFree("test", "DocViewManager", "toggleHide", nullptr);
        // The first layout after the toggles happens with no room at all, and the next one must
        // still come out sound.
        world.Resize(3, 3);
        world.Resize(800, 600);
        ExpectSoundLayout(*world.Find<Container>("MainContainer"));
    }
}

TEST(ContainerLayout, SqueezingTheWindowKeepsTheProportions)
{
    // The two remembered widths add up to 800, which leaves 12 of the 812 pixels for everything
    // else in the row.
    GuiWorld world("DocViewManagerWidth = 200\nDocAndCommandContainerWidth = 600\n", 812, 600);
    Widget *list = world.Find("DocViewManager");
    int const before = list->Width();
    // At this size the real widths collapse. The list can come back to its old width only if the
    // proportions are kept apart from the widths on screen; taking them from the squeezed widths
    // would lose them.
    world.Resize(20, 20);
    world.Resize(812, 600);
    EXPECT_EQ(list->Width(), before);
}

TEST(ContainerLayout, AFirstWindowGivesMostOfItsHeightToTheDocuments)
{
    // No history: a first start. The documents must not be squeezed under the output window.
    GuiWorld world;
    Widget *documents = world.Find("DocContainerOuter");
    Widget *output = world.Find("OutputWindow");
    // The two checks hold each other in place: the documents must get more than double the height,
    // yet not by starving the output window.
    EXPECT_GT(documents->Height(), 2 * output->Height());
    EXPECT_GE(output->Height(), 100) << "the output window stays usable";
}

TEST(ContainerLayout, ShownChildGetsItsRememberedSizeOnceThenStretches)
{
    GuiWorld world("OutputWindowHidden = 1\nOutputWindowHeight = 120\n");
    SendCommandAndFree("test", "OutputWindow", "toggleHide", nullptr);
    Widget *output = world.Find("OutputWindow");
    // Showing a child takes effect in two steps. The toggle marks it as being shown, and the next
    // layout gives it the remembered size and makes it plainly shown.
    EXPECT_EQ(output->GetHiddenState(), HiddenState::BeingShown);
    world.Resize(800, 600);
    EXPECT_EQ(output->Height(), 120);
    EXPECT_EQ(output->GetHiddenState(), HiddenState::Shown);
    // From now on it stretches with the document area: a taller window gives it more.
    world.Resize(800, 900);
    // The 300 extra pixels are shared with the documents. A child still held to its remembered
    // size would stay at 120.
    EXPECT_GT(output->Height(), 120);
}

int GapX(GuiWorld &world)
{
    // The first x to the right of the list, where the gap starts. It is worked out on each call
    // because a drag moves it.
    Widget *list = world.Find("DocViewManager");
    return list->Left() + list->Width();
}

TEST(ContainerSplitter, DragMovesTheGapShowsTheSizingCursorAndIsRememberedAcrossARestart)
{
    GuiWorld world;
    Widget *list = world.Find("DocViewManager");
    Widget *views = world.Find("DocAndCommandContainer");
    // Half way down the list, so that the mouse moves along the vertical gap and stays clear of
    // the list's ends.
    int const y = list->Top() + list->Height() / 2;
    // A drag should move width from one neighbour to the other, so the sum is kept for comparison.
    int const total = list->Width() + views->Width();

    world.MoveMouse(GapX(world) + 1, y);
    EXPECT_EQ(world.Gui().GetCursorKind(), CursorKind::SizeWestEast);
    // Far enough to the right to be off the gap and over the document area.
    world.MoveMouse(GapX(world) + 40, y);
    EXPECT_EQ(world.Gui().GetCursorKind(), CursorKind::Arrow);

    world.Drag(GapX(world) + 2, y, 300, y);
    // The press was two pixels into the gap, yet the list's right edge lands on 300 itself: the
    // edge goes to the mouse and the offset of the press is not kept.
    EXPECT_EQ(list->Width(), 300 - list->Left()) << "the gap follows the mouse";
    EXPECT_EQ(list->Width() + views->Width(), total);
    // The release has to clear both the container's dragged child and the window's mouse owner;
    // either one left set would go on affecting later mouse moves.
    EXPECT_EQ(world.Find<ContainerLine>("DocContainerOuter")->DraggedChild(), nullptr);
    EXPECT_EQ(world.Gui().GetMouseOwner(), nullptr);
    EXPECT_EQ(Service<WidgetHistory>::Get()->GetInt("DocViewManagerWidth", 0), list->Width());

    int const dropped = list->Width();
    // The restart builds the widgets anew, so the list is looked up again by name and the pointers
    // from before are no longer used.
    world.Restart();
    EXPECT_EQ(world.Find("DocViewManager")->Width(), dropped);
}

TEST(ContainerSplitter, DragStopsAtTheMinimumSizes)
{
    GuiWorld world;
    Widget *list = world.Find("DocViewManager");
    int const y = list->Top() + list->Height() / 2;
    // Following the mouse to x = 5 would leave almost nothing of the list, so the drag stops at
    // its minimum instead.
    world.Drag(GapX(world) + 1, y, 5, y);
    EXPECT_EQ(list->Width(), 30);

    Widget *outer = world.Find("DocContainerOuter");
    Widget *output = world.Find("OutputWindow");
    int const gapY = outer->Top() + outer->Height();
    // The same in the other direction: dragging the gap down shrinks the output window below it.
    world.Drag(400, gapY + 1, 400, 590);
    EXPECT_EQ(output->Height(), 50);
    // What is stored is the size after the limit, not the one the mouse asked for, so a restart
    // cannot bring back a smaller window.
    EXPECT_EQ(Service<WidgetHistory>::Get()->GetInt("OutputWindowHeight", 0), 50);
}

TEST(ContainerSplitter, GapsNextToFixedOrHiddenChildrenDoNotDrag)
{
    GuiWorld world;
    Widget *menu = world.Find("MenuBar");
    Widget *outer = world.Find("DocContainerOuter");
    int const top = outer->Top();
    // Below the menu bar, a fixed-size child.
    world.MoveMouse(400, menu->Top() + menu->Height() + 1);
    // The arrow tells the user that this gap cannot be moved, and the drag below checks that it
    // does not move.
    EXPECT_EQ(world.Gui().GetCursorKind(), CursorKind::Arrow);
    world.Drag(400, menu->Top() + menu->Height() + 1, 400, 300);
    EXPECT_EQ(outer->Top(), top);
}

TEST(ContainerSplitter, ReleaseOutsideTheContainerEndsTheDrag)
{
    GuiWorld world;
    Widget *list = world.Find("DocViewManager");
    int const y = list->Top() + list->Height() / 2;
    // The drag is done step by step here because it has to be released somewhere other than on the
    // container that started it.
    world.MoveMouse(GapX(world) + 1, y);
    world.PressLeft();
    world.MoveMouse(250, y);
    world.MoveMouse(250, 595); // down onto the status bar, outside the container
    world.ReleaseLeft();
    EXPECT_EQ(world.Find<ContainerLine>("DocContainerOuter")->DraggedChild(), nullptr);
    // Read after the release. The moves that follow cross the container with no button down, and a
    // drag still alive would pull the width along to 260 and then 400.
    int const width = list->Width();
    world.MoveMouse(260, y);
    world.MoveMouse(400, y);
    EXPECT_EQ(list->Width(), width) << "still dragging after the release";
}

// The hand is quicker than the frames: a drag that starts a moment after a click elsewhere,
// a drag on the gap right after a click on it, and a whole drag that arrives between two
// frames all move the gap to where it was dropped.
TEST(ContainerSplitter, QuickDragsMoveTheGapHoweverTheirEventsFallIntoFrames)
{
    struct {
        char const *name;
        int clickX; // a click just before the drag, -1 for none; 0 on the gap itself
        bool oneFrame; // the drag's events all arrive before one frame
    } const cases[] = {
        {"a moment after a click elsewhere", 400, false},
        {"right after a click on the gap (a double click)", 0, false},
        {"the whole drag between two frames", -1, true},
        {"all of it, the click before too, between two frames", 400, true},
    };
    for (auto const &c : cases) {
        SCOPED_TRACE(c.name);
        GuiWorld world;
        Widget *list = world.Find("DocViewManager");
        int const y = list->Top() + list->Height() / 2;
        int const gapX = GapX(world) + 1;
        InputManager &input = world.Input();
        if (c.clickX >= 0) {
            input.OnMouseMove(c.clickX == 0 ? gapX : c.clickX, c.clickX == 0 ? y : 500);
            input.OnButton(MouseButton::Left, true);
            input.OnButton(MouseButton::Left, false);
            if (!c.oneFrame)
                world.Frame(), world.Frame(), world.Frame();
        }
        input.OnMouseMove(gapX, y);
        if (!c.oneFrame)
            world.Frame();
        input.OnButton(MouseButton::Left, true);
        for (int x = gapX + 40; x <= 300; x += 40) {
            input.OnMouseMove(std::min(x, 300), y);
            if (!c.oneFrame)
                world.Frame();
        }
        input.OnMouseMove(300, y);
        input.OnButton(MouseButton::Left, false);
        for (int i = 0; i < 12; ++i)
            world.Frame();
        EXPECT_EQ(list->Width(), 300 - list->Left());
        EXPECT_EQ(world.Gui().GetMouseOwner(), nullptr);
    }
}

} // namespace

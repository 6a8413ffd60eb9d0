// The output window: tabs switched by clicks, the front tab remembered, a remembered index
// that no longer exists, the hide button, and clicks on the strip.
#include "foundation/Service.h"
#include "gui/ContainerTabbed.h"
#include "settings/SettingsServices.h"
#include "settings/WidgetHistory.h"
#include "tests/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Works the output window as a user does, clicking tab titles and the hide button, and checks
// which tab is in front, where the focus went and what the widget history keeps. The front tab is
// held as an index into Tabs(), and that index is what comes back after a restart. Titles get
// their positions in a frame, so one has to run before they are clicked.
TEST(ContainerTabbed, ClickingATitleBringsItsTabToTheFrontAndIsRemembered)
{
    GuiWorld world;
    auto *output = world.Find<ContainerTabbed>("OutputWindow");
    ASSERT_EQ(output->Tabs().size(), 5u);
    EXPECT_EQ(output->Tabs()[0].title, "Search results");
    EXPECT_EQ(output->Tabs()[1].title, "Problems");
    EXPECT_EQ(output->Tabs()[4].title, "Commands");
    EXPECT_EQ(output->ForegroundIndex(), 0);
    world.Frame(); // lays the titles out

    // A copy, so the position used for the click stays the same whatever the container does to its
    // tabs.
    ContainerTabbed::Tab const python = output->Tabs()[2];
    EXPECT_GT(python.x, output->Tabs()[0].x);
    EXPECT_GE(python.y, output->Top() + output->Height() - ContainerTabbed::kStripHeight - 1);
    world.Gui().SetFocus(world.Find("SearchResultsView"));
    world.Click(python.x + 3, python.y + 3);
    EXPECT_EQ(output->ForegroundIndex(), 2);
    // The focus was on the tab in front, so it went with the click to the new one.
    EXPECT_EQ(world.Gui().GetFocus(), world.Find("PythonOutput"));
    // The strip belongs to the front tab for hit testing: a point on the title finds that tab's
    // widget, not the container.
    EXPECT_EQ(world.Gui().GetWidgetAt(python.x + 3, python.y + 3), world.Find("PythonOutput"));

    world.Restart();
    EXPECT_EQ(world.Find<ContainerTabbed>("OutputWindow")->ForegroundIndex(), 2);
}

TEST(ContainerTabbed, RememberedIndexOutOfRangeShowsTheFirstTab)
{
    // With five tabs the valid indexes are 0 to 4. Both 9 and -5 fall back to 0; a value that is
    // too large is not clamped to the last tab.
    for (char const *history : {"OutputWindowForegroundWidgetIndex = 9\n", "OutputWindowForegroundWidgetIndex = -5\n"}) {
        GuiWorld world(history);
        auto *output = world.Find<ContainerTabbed>("OutputWindow");
        EXPECT_EQ(output->ForegroundIndex(), 0) << history;
        Widget *front = world.Find("SearchResultsView");
        EXPECT_EQ(world.Gui().GetWidgetAt(front->Left() + 5, front->Top() + 5), front) << history;
        world.Frame();
        world.Render();
    }
}

TEST(ContainerTabbed, HideButtonHidesTheOutputWindowAndShowBringsItBack)
{
    GuiWorld world;
    auto *output = world.Find<ContainerTabbed>("OutputWindow");
    // The button starts 35 pixels from the right edge and 4 from the top; adding 8 each way lands
    // the click inside it.
    int const x = output->Left() + output->Width() - 35 + 8;
    int const y = output->Top() + 4 + 8;
    world.Click(x, y);
    EXPECT_TRUE(output->IsHidden());
    EXPECT_TRUE(world.Find("CommandHistory")->IsHidden()) << "the tabs hide with it";
    EXPECT_EQ(Service<WidgetHistory>::Get()->GetInt("OutputWindowHidden", 0), 1);

    // Toggling a widget inside the hidden window is enough to show the window again, with that
    // widget's tab, index 3, in front.
    SendCommandAndFree("test", "SettingsView", "toggleHide", nullptr);
    EXPECT_FALSE(output->IsHidden());
    EXPECT_EQ(output->ForegroundIndex(), 3);
    world.Frame();
    EXPECT_FALSE(world.Find("SettingsView")->IsHidden());
}

TEST(ContainerTabbed, TooShortToHoldTheStripStillLaysOutAndDraws)
{
    GuiWorld world;
    auto *output = world.Find<ContainerTabbed>("OutputWindow");
    // The heights shrink to nothing and then below zero, and the front tab's own height must stop
    // at 0 instead of going negative with them.
    for (int height : {41, 40, 18, 5, 0, -7}) {
        output->SetRect(10, 10, 200, height);
        Widget *front = world.Find("SearchResultsView");
        EXPECT_GE(front->Height(), 0) << height;
        world.Render();
    }
}

} // namespace

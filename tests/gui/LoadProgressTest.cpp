// A long load's progress on screen: the modal progress bar, Escape to cancel.
#include "docview/LoadProgress.h"

#include "gui/ProgressBar.h"
#include "tests/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(LoadProgress, ShowsTheBarModallyAndEscapeCancels)
{
    GuiWorld world;
    Widget *focus = world.Gui().GetFocus();
    LoadProgress progress;
    progress.ShowProgress("/tmp/big.txt", 40);
    ProgressBar const *bar = progress.GetBar();
    ASSERT_TRUE(bar);
    EXPECT_EQ(world.Gui().GetModalWidget(), bar);
    EXPECT_EQ(bar->Lines(), (std::vector<std::string>{"Opening '/tmp/big.txt'", "Press Escape to cancel"}));
    EXPECT_EQ(bar->GetPercentage(), 40);
    EXPECT_FALSE(progress.CancelRequested());

    // Escape pressed while the load runs reaches it at the next update.
    world.Platform().QueueInput([&] { world.Input().OnKeyDown(InputManager::kKeyEscape); });
    progress.ShowProgress("/tmp/big.txt", 60);
    EXPECT_EQ(bar->GetPercentage(), 60);
    EXPECT_EQ(bar->Lines().size(), 2u);
    EXPECT_TRUE(progress.CancelRequested());

    progress.HideProgress();
    EXPECT_EQ(world.Gui().GetModalWidget(), nullptr);
    EXPECT_EQ(world.Gui().GetFocus(), focus);
}

} // namespace

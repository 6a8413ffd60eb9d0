// A long load's progress on screen: the modal progress bar, Escape to cancel; the start-up
// opening of the last session's files, which file of how many.
#include "docview/LoadProgress.h"
#include "docview/SessionLoadProgress.h"

#include "gui/WidgetDrawing.h"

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

TEST(SessionLoadProgress, ShowsWhichFileOfHowManyOnceItTakesAMoment)
{
    GuiWorld world;
    {
        SessionLoadProgress quick(3, 3600.0);
        quick.Opening("/p/a.c", 0);
        EXPECT_EQ(quick.GetBar(), nullptr) << "a quick start shows nothing";
        EXPECT_EQ(world.Gui().GetModalWidget(), nullptr);
    }
    {
        SessionLoadProgress slow(3, 0.0);
        slow.Opening("/p/a.c", 0);
        ProgressBar const *bar = slow.GetBar();
        ASSERT_TRUE(bar);
        EXPECT_EQ(world.Gui().GetModalWidget(), bar);
        EXPECT_EQ(bar->Lines(), (std::vector<std::string>{"Opening the files of the last session", "1 of 3: /p/a.c"}));
        EXPECT_EQ(bar->GetPercentage(), 0);
        // On screen, over the document area.
        EXPECT_EQ(Colour::FromPixel(world.BackBuffer().GetPixelClipped(bar->Left() + 2, bar->Top() + 2)),
                  CurrentGuiColours().frame);

        // A large file's own box came and went between two files: the next file's box is back.
        {
            LoadProgress large;
            large.ShowProgress("/p/b.c", 50);
            large.HideProgress();
        }
        slow.Opening("/p/c.c", 2);
        EXPECT_EQ(world.Gui().GetModalWidget(), bar);
        EXPECT_EQ(bar->Lines().back(), "3 of 3: /p/c.c");
        EXPECT_EQ(bar->GetPercentage(), 66);
    }
    EXPECT_EQ(world.Gui().GetModalWidget(), nullptr) << "gone when the files are open";
}

} // namespace

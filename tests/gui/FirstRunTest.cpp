// What a first start looks like: the output window takes about a fifth of the height, the
// frame rate shows only when asked for, the small signs (hide, close) stand out on every
// theme, and an empty slot shows no internal name.
#include "commands/CommandSender.h"
#include "foundation/Service.h"
#include "gui/GuiManager.h"
#include "gui/Themes.h"
#include "gui/WidgetDrawing.h"
#include "gui/WidgetTree.h"
#include "settings/PrefsManager.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/support/BuildPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

Colour PixelAt(GuiWorld &world, int x, int y)
{
    return Colour::FromPixel(world.BackBuffer().GetPixelClipped(x, y));
}

// Pixels of the rectangle that stand out from the colour: at least 80 apart on the sum of
// the three channels.
int ContrastingPixels(GuiWorld &world, int left, int top, int width, int height, Colour against)
{
    int count = 0;
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x) {
            Colour const c = PixelAt(world, x, y);
            count += std::abs(c.r - against.r) + std::abs(c.g - against.g) + std::abs(c.b - against.b) >= 80;
        }
    return count;
}

TEST(FirstRun, TheOutputWindowTakesAFifthOfTheHeight)
{
    for (int height : {600, 1000}) {
        GuiWorld world("", 1000, height);
        Widget *output = world.Gui().GetWidgetByName("OutputWindow");
        Widget *documents = world.Gui().GetWidgetByName("DocContainerOuter");
        ASSERT_NE(output, nullptr);
        ASSERT_NE(documents, nullptr);
        double const share = double(output->Height()) / double(output->Height() + documents->Height());
        EXPECT_NEAR(share, 0.2, 0.02) << height;
    }
}

// The frame-rate counter at the menu bar's right end: with the profiler's window up, or
// with the setting, and not otherwise.
TEST(FirstRun, TheFrameRateShowsOnlyWithTheProfilerOrTheSetting)
{
    GuiWorld world;
    PrefsManager &prefs = *Service<PrefsManager>::Get();
    Widget *bar = world.Gui().GetWidgetByName("MenuBar");
    Widget *profiler = world.Gui().GetWidgetByName("ProfileWindow");
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(profiler, nullptr);
    auto counterInk = [&] {
        world.Frame();
        world.Render();
        return ContrastingPixels(world, world.Gui().Width() - 46, bar->Top(), 46, bar->Height(),
                                 CurrentGuiColours().frame);
    };
    EXPECT_EQ(counterInk(), 0);
    ASSERT_TRUE(prefs.SetInt("ShowFps", 1));
    EXPECT_GT(counterInk(), 20);
    ASSERT_TRUE(prefs.SetInt("ShowFps", 0));
    EXPECT_EQ(counterInk(), 0);
    profiler->SetHiddenState(HiddenState::Shown);
    EXPECT_GT(counterInk(), 20);
}

// The output window's hide sign, on the dark and the light theme.
TEST(FirstRun, TheHideSignStandsOutOnEveryTheme)
{
    GuiWorld world;
    Themes themes{{world.Dir().File("no-user-themes"), std::string(PLINKET_DATA_DIR) + "/themes"}};
    ScopedService<Themes> installed{themes};
    Widget *output = world.Gui().GetWidgetByName("OutputWindow");
    ASSERT_NE(output, nullptr);
    for (char const *theme : {"dark", "light"}) {
        SendCommandAndFree("test", "Themes", "SetTheme", theme);
        world.Frame();
        world.Render();
        // The sign's square: 35 pixels from the right, 4 below the top.
        int const left = output->Left() + output->Width() - 35;
        int const top = output->Top() + 4;
        Colour const behind = PixelAt(world, left, top);
        EXPECT_GT(ContrastingPixels(world, left, top, 16, 16, behind), 8) << theme;
    }
}

// The slot of the document views, while no document is open yet (files still loading),
// is an empty panel: nothing drawn on it.
TEST(FirstRun, TheEmptyDocumentSlotShowsNoName)
{
    GuiWorld world;
    Widget *slot = world.Gui().GetWidgetByName("BLANK_FOR_DOCVIEW_MANAGER");
    ASSERT_NE(slot, nullptr);
    world.Frame();
    world.Render();
    Colour const fill = PixelAt(world, slot->Left() + 3, slot->Top() + 3);
    EXPECT_EQ(ContrastingPixels(world, slot->Left() + 2, slot->Top() + 2, slot->Width() - 4, slot->Height() - 4, fill),
              0);
}

} // namespace

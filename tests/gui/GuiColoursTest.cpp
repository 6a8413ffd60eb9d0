// The colour set: light and dark backgrounds, the settings that override the built-in
// colours, and numbers out of the byte range.
#include "foundation/Service.h"
#include "gui/GuiColours.h"
#include "settings/PrefsManager.h"
#include "settings/SettingsServices.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Computes the colours from a map in place of the settings service. A name that is not in the map
// yields a null pointer, which stands for a setting that is not set. The texts handed out point
// into the map, so it has to outlive the computation.
GuiColours FromSettings(std::map<std::string, std::string> const &settings)
{
    return ComputeGuiColours([&settings](char const *name) -> char const * {
        auto found = settings.find(name);
        return found == settings.end() ? nullptr : found->second.c_str();
    });
}

TEST(GuiColours, ASettingTextGivesTheComponentsItNamesCutToTheByteRange)
{
    // Three different values, so that a component taken from the wrong place shows up.
    Colour const base(50, 60, 70);
    struct {
        char const *text;
        Colour expected;
    } const cases[] = {
        {nullptr, base},
        {"255", {255, 60, 70}},
        {"1,2", {1, 2, 70}},
        {"1,2,3", {1, 2, 3}},
        {" 10 , 20 , 30", {10, 20, 30}},
        {"300,-5,99999999999", {255, 0, 255}},
        {"12abc,7x,9", {12, 7, 9}},
        {"red", {0, 60, 70}},
        {"", {0, 60, 70}},
        {",,", {0, 0, 0}},
    };
    for (auto const &c : cases) {
        Colour const got = ParseColourSetting(c.text, base);
        EXPECT_EQ(got, c.expected) << (c.text ? c.text : "(unset)") << " gave " << int(got.r) << ","
                                   << int(got.g) << "," << int(got.b);
        EXPECT_EQ(got.a, 255);
    }
}

TEST(GuiColours, DarkDefaultBackground)
{
    GuiColours const c = FromSettings({});
    EXPECT_EQ(c.background, Colour(50, 50, 50));
    EXPECT_EQ(c.panelBackground, Colour(50, 50, 50));
    // Written as the same division rather than as a number, so that the expected value is rounded
    // the same way.
    Colour const frame = kSystemButtonFace / 1.4f;
    EXPECT_EQ(c.frame, frame);
    EXPECT_EQ(c.textNormal, Colour(200, 200, 200));
    EXPECT_EQ(c.textKeyword, Colour(148, 205, 255));
    EXPECT_EQ(c.selection, Colour(60, 60, 155));
    EXPECT_EQ(c.highlight, Colour(65, 65, 65));
    EXPECT_EQ(c.strongHighlight, Colour(85, 85, 85));
    EXPECT_EQ(c.focusBox, Colour(255, 120, 120));
    // Halfway between the selection and the background: (60 + 50) / 2 is 55, and (155 + 50) / 2 is
    // 102.5, cut to 102.
    EXPECT_EQ(c.selectionFaded, Colour(55, 55, 102));
    // The frame (171) is bright, so its shades follow the bright factors.
    EXPECT_EQ(c.frameAccent, frame * 1.27f);
    EXPECT_EQ(c.frameEdge, frame * 0.42f);
    EXPECT_EQ(c.textOnFrame, Colour(0, 0, 0));
}

TEST(GuiColours, LightBackgroundFromBrightnessEighty)
{
    // Brightness 80 exactly is light; 79 is dark.
    GuiColours const light = FromSettings({{"GuiWindowBackgroundColour", "80,80,80"}});
    // On a light background the shades are darker than it: 25 less for the panel, 10 for the
    // highlight, 20 for the strong one. The dark default instead adds 15 and 35 and leaves the
    // panel as it is.
    EXPECT_EQ(light.panelBackground, Colour(55, 55, 55));
    EXPECT_EQ(light.frame, kSystemButtonFace);
    EXPECT_EQ(light.textNormal, Colour(16, 16, 16));
    EXPECT_EQ(light.textKeyword, Colour(0, 0, 255));
    EXPECT_EQ(light.highlight, Colour(70, 70, 70));
    EXPECT_EQ(light.strongHighlight, Colour(60, 60, 60));
    EXPECT_EQ(light.focusBox, Colour(120, 20, 20));

    GuiColours const dark = FromSettings({{"GuiWindowBackgroundColour", "79,79,79"}});
    EXPECT_EQ(dark.panelBackground, Colour(79, 79, 79));
    EXPECT_EQ(dark.focusBox, Colour(255, 120, 120));

    // Only red given: green and blue keep the built-in 50, and (255, 50, 50) is light.
    GuiColours const red = FromSettings({{"GuiWindowBackgroundColour", "255"}});
    EXPECT_EQ(red.background, Colour(255, 50, 50));
    EXPECT_EQ(red.panelBackground, Colour(230, 25, 25));
}

TEST(GuiColours, DarkFrameTakesTheDarkShadesAndLightText)
{
    GuiColours const c = FromSettings({{"GuiFrameColour", "40,40,40"}, {"GuiFocusBoxColour", "1,2,3"}});
    EXPECT_EQ(c.frame, Colour(40, 40, 40));
    // The shades are multiples of the frame's 40: 0.4, 1.2, 1.6 and 2. The edge is thus lighter
    // than a dark frame, whereas a bright one gets a darker edge.
    EXPECT_EQ(c.frameAccent, Colour(16, 16, 16));
    EXPECT_EQ(c.frameLine, Colour(48, 48, 48));
    EXPECT_EQ(c.frameMid, Colour(64, 64, 64));
    EXPECT_EQ(c.frameEdge, Colour(80, 80, 80));
    EXPECT_EQ(c.textOnFrame, Colour(200, 200, 200));
    EXPECT_EQ(c.focusBox, Colour(1, 2, 3));
}

// The settings file on disk, read through the real settings service.
TEST(GuiColours, LoadedFromTheSettingsFile)
{
    FakePlatform platform;
    TempDir dir;
    dir.Write("local_settings.txt", "GuiWindowBackgroundColour = 300,200,100\nGuiSelectionBlockColour = 1,2,3\n");
    // Declared outside the block so that the colours are checked after the services are gone.
    GuiColours c;
    {
        ServiceStack services;
        // The service has to be registered before LoadGuiColours looks for the settings.
        services.Add<PrefsManager>(CreateLocalSettings(dir.File("local_settings.txt")));
        c = LoadGuiColours();
    }
    EXPECT_EQ(c.background, Colour(255, 200, 100));
    EXPECT_EQ(c.selection, Colour(1, 2, 3));
    EXPECT_TRUE(platform.m_boxes.empty());
}

} // namespace

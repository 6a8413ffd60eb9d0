// The colour theme in use: chosen by the "Theme" setting or, on "auto", by what the desktop
// prefers; applied to the window at once; a colour the user set wins over the theme's.
#include "commands/CommandSender.h"
#include "foundation/Service.h"
#include "gui/Themes.h"
#include "settings/PrefsManager.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/support/BuildPaths.h"

#include <gtest/gtest.h>

namespace {

class ThemesInUse : public testing::Test {
protected:
    Colour Background() { return m_world.Gui().Colours().background; }
    std::string Active() { return SendCommand("test", "Themes", "GetTheme", nullptr).GetText(); }

    GuiWorld m_world;
    Themes m_themes{{m_world.Dir().File("no-user-themes"), std::string(PLINKET_DATA_DIR) + "/themes"}};
    ScopedService<Themes> m_installed{m_themes};
};

TEST_F(ThemesInUse, TheSettingOrTheDesktopChoosesAndTheWindowIsRecolouredAtOnce)
{
    struct Step {
        char const *command;
        char const *argument;
        char const *active;
        Colour background;
    } const steps[] = {
        // "auto" while the desktop has said nothing: the editor's own dark look.
        {"DesktopColourScheme", "unknown", "dark", Colour(50, 50, 50)},
        {"DesktopColourScheme", "light", "light", Colour(253, 253, 250)},
        {"DesktopColourScheme", "dark", "dark", Colour(50, 50, 50)},
        // A theme named in the setting stays whatever the desktop says.
        {"SetTheme", "light", "light", Colour(253, 253, 250)},
        {"DesktopColourScheme", "dark", "light", Colour(253, 253, 250)},
        {"SetTheme", "auto", "dark", Colour(50, 50, 50)},
    };
    for (Step const &step : steps) {
        SendCommandAndFree("test", "Themes", step.command, step.argument);
        SCOPED_TRACE(std::string(step.command) + " " + step.argument);
        EXPECT_EQ(Active(), step.active);
        EXPECT_EQ(Background(), step.background);
    }
    EXPECT_STREQ(Service<PrefsManager>::Get()->GetStringValue("Theme"), "auto");
}

TEST_F(ThemesInUse, AColourTheUserSetWinsOverTheThemes)
{
    Service<PrefsManager>::Get()->GetString("GuiWindowBackgroundColour")->FromText("10,20,30");
    SendCommandAndFree("test", "Themes", "SetTheme", "light");
    EXPECT_EQ(Background(), Colour(10, 20, 30));
    EXPECT_EQ(m_world.Gui().Colours().textKeyword, Colour(0, 66, 170)) << "the rest from the theme";
    EXPECT_EQ(m_world.Gui().Colours().highlight, Colour(25, 35, 45)) << "the shades follow the user's background";
}

TEST_F(ThemesInUse, AnUnknownThemeIsRefusedAndChangesNothing)
{
    SendCommandAndFree("test", "Themes", "SetTheme", "light");
    SendCommandAndFree("test", "Themes", "SetTheme", "neon");
    EXPECT_EQ(Active(), "light");
    EXPECT_STREQ(Service<PrefsManager>::Get()->GetStringValue("Theme"), "light");
}

} // namespace

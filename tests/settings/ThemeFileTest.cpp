// Theme files: colours by setting name, bad lines reported with their place and skipped,
// the user's file of a shipped name in its place, and the shipped themes whole.
#include "settings/DefaultSettings.h"
#include "settings/ThemeCatalogue.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace {

TEST(ThemeFile, ColoursAreReadBySettingNameAndBadLinesAreNamed)
{
    TempDir folder;
    std::string const path = folder.Write("sea.theme", "# A comment\n"
                                                       "GuiWindowBackgroundColour = 0,43,54\n"
                                                       "\n"
                                                       "guitextcolourkeyword = 133,153,0\r\n"
                                                       "TabSize = 4\n"
                                                       "what is this\n");
    Theme theme;
    std::vector<std::string> problems;
    ASSERT_TRUE(ReadThemeFile(path, theme, problems));
    EXPECT_EQ(theme.name, "sea");
    // The key comes back in the setting's own spelling although the file has it in lower case, and
    // the value has lost its carriage return.
    std::map<std::string, std::string> const expected = {{"GuiWindowBackgroundColour", "0,43,54"},
                                                         {"GuiTextColourKeyword", "133,153,0"}};
    EXPECT_EQ(theme.colours, expected);
    std::vector<std::string> const named = {path + ":5: 'TabSize' is not a colour setting",
                                            path + ":6: not a \"Name = value\" line"};
    EXPECT_EQ(problems, named);
    EXPECT_FALSE(ReadThemeFile(folder.File("missing.theme"), theme, problems));
}

TEST(ThemeCatalogue, TheUsersFileOfAShippedNameTakesItsPlace)
{
    TempDir user;
    TempDir shipped;
    user.Write("dark.theme", "GuiWindowBackgroundColour = 1,2,3\n");
    user.Write("notes.txt", "not a theme\n");
    shipped.Write("dark.theme", "GuiWindowBackgroundColour = 50,50,50\n");
    shipped.Write("light.theme", "GuiWindowBackgroundColour = 250,250,250\n");
    ThemeCatalogue catalogue;
    // The order of the folders decides: the user's comes first, so its dark.theme wins with 1,2,3
    // over the shipped 50,50,50. The folder that does not exist is passed over without a problem
    // being reported.
    catalogue.Load({user.Path(), user.File("missing"), shipped.Path()});
    EXPECT_EQ(catalogue.Names(), (std::vector<std::string>{"dark", "light"}));
    // Names are found whatever their case. The test must stop here on null because the next line
    // uses the result.
    ASSERT_NE(catalogue.Find("DARK"), nullptr);
    EXPECT_EQ(catalogue.Find("dark")->colours.at("GuiWindowBackgroundColour"), "1,2,3");
    EXPECT_EQ(catalogue.Find("nothing"), nullptr);
    EXPECT_TRUE(catalogue.Problems().empty());
}

TEST(ThemeCatalogue, TheShippedThemesSetTheBaseColoursAndLeaveTheShadesToTheBackground)
{
    ThemeCatalogue catalogue;
    catalogue.Load({std::string(PLINKET_DATA_DIR) + "/themes"});
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(catalogue.Problems().empty()) << catalogue.Problems().front();
    // Shades derived from the background follow a background the user sets over the theme.
    std::set<std::string> const derived = {"GuiHighlightColour", "GuiStrongHighlightColour", "GuiTextColourFrame"};
    for (char const *name : {"dark", "light"}) {
        Theme const *theme = catalogue.Find(name);
        ASSERT_NE(theme, nullptr) << name;
        // The list of names ends with a null pointer. A derived colour such as GuiTextColourFrame
        // must be absent from both themes and each other one present, so a new colour setting
        // needs a line in both files or a place in the derived set.
        for (char const *const *colour = kColourSettingNames; *colour; ++colour)
            EXPECT_EQ(theme->colours.count(*colour), derived.count(*colour) ? 0u : 1u) << name << " " << *colour;
    }
}

} // namespace

/*
 * Fills a PrefsManager with the program's settings, giving their defaults and, for integers, their
 * limits and whether they may vary by language. The colour names live in one array, which the
 * registration walks and which other code can read too. The font names are shared in the same way
 * between the registration and DefaultFontName, so both give the same default.
 */
#include "settings/DefaultSettings.h"

#include "settings/PrefsManager.h"

#include <strings.h>

namespace {

constexpr char const kPropFontName[] = "DejaVu Sans";
constexpr char const kMainFontName[] = "DejaVu Sans Mono";

} // namespace

// The closing nullptr is what ends the loop in RegisterDefaultSettings, so it must stay last. A
// name added here also registers a setting, which moves the places of those registered after the
// colours.
char const *const kColourSettingNames[] = {
    "GuiWindowBackgroundColour", "GuiFrameColour",          "GuiTextColourNormal",      "GuiTextColourComment",
    "GuiTextColourKeyword",      "GuiTextColourString",     "GuiTextColourNumber",      "GuiSelectionBlockColour",
    "GuiHighlightColour",        "GuiStrongHighlightColour", "GuiTextColourFrame",      "GuiFocusBoxColour",
    "GuiChangeAddedColour",      "GuiChangeModifiedColour",  "GuiChangeDeletedColour",  nullptr};

// The name is matched in any case of letters and must not be null, as strcasecmp reads it at once.
char const *DefaultFontName(char const *settingName)
{
    if (strcasecmp(settingName, "PropFontName") == 0)
        return kPropFontName;
    if (strcasecmp(settingName, "MainFontName") == 0)
        return kMainFontName;
    return nullptr;
}

void RegisterDefaultSettings(PrefsManager &prefs)
{
    // The numbers are the default, the minimum and the maximum: here 8, within 4 to 40. The last
    // argument is the per-language flag.
    prefs.RegisterIntSetting("PropFontSize", 8, 4, 40, false);
    prefs.RegisterStringSetting("PropFontName", kPropFontName);
    prefs.RegisterIntSetting("MainFontSize", 10, 4, 40, false);
    prefs.RegisterStringSetting("MainFontName", kMainFontName);
    prefs.RegisterIntSetting("DocumentZoom", 0, 0, 72, false); // points; 0: MainFontSize
    prefs.RegisterIntSetting("FontAntiAliasing", 1, 0, 1, false);
    prefs.RegisterIntSetting("LoadPreviousFilesOnStartup", 1, 0, 1, false);
    prefs.RegisterIntSetting("ReloadUnmodifiedFiles", 1, 0, 1, false);
    prefs.RegisterFloatSetting("ScrollRate", 1.0f);
    prefs.RegisterFloatSetting("UiScale", 0.0f); // the interface's scale; 0: the desktop's
    prefs.RegisterStringSetting("FileDialog", "auto"); // auto, portal, zenity, kdialog, prompt
    prefs.RegisterIntSetting("ConsoleScrollBackLines", 10000, 100, 10000000, false);
    // The default comes from PrefsManager's own constant, so a change there reaches this setting
    // too; it has to stay within 1 to 100.
    prefs.RegisterIntSetting("WheelScrollLines", PrefsManager::kDefaultWheelScrollLines, 1, 100, false);
    prefs.RegisterIntSetting("FileTreeShowIgnored", 0, 0, 1, false); // 0: hidden, 1: dimmed
    prefs.RegisterIntSetting("ShowTabs", 1, 0, 1, false);
    prefs.RegisterStringSetting("Theme", "auto");      // a theme's name, or the desktop's light or dark
    // Colours: null means the theme's colour, else the built-in one.
    for (char const *const *name = kColourSettingNames; *name; ++name)
        prefs.RegisterStringSetting(*name, nullptr);
    prefs.RegisterIntSetting("ShowLineNumbers", 1, 0, 1, false);
    prefs.RegisterIntSetting("ShowMinimap", 0, 0, 1, false);
    prefs.RegisterIntSetting("ShowFps", 0, 0, 1, false); // the frame rate in the menu bar
    // From here on the flag is true, so these settings may also be given per highlighter language;
    // the integer settings above may not.
    prefs.RegisterIntSetting("ShowWhitespace", 0, 0, 2, true); // 2: line ends too
    prefs.RegisterIntSetting("IndentGuides", 1, 0, 1, true);
    prefs.RegisterIntSetting("WordWrap", 0, 0, 1, true); // long lines wrap at the view's width
    prefs.RegisterIntSetting("DisplayTabs", 0, 0, 2, true);
    prefs.RegisterIntSetting("DisplayTrailingSpace", 1, 0, 2, true);
    prefs.RegisterIntSetting("TabSize", 4, 1, 16, true);
    prefs.RegisterIntSetting("TabsAsSpaces", 1, 0, 2, true);
    prefs.RegisterIntSetting("TrimTrailingSpace", 1, 0, 1, true);
    prefs.RegisterIntSetting("AutoClosePairs", 1, 0, 1, true);
    prefs.RegisterIntSetting("ConvertTabsToSpacesOnSave", 0, 0, 1, true);
    prefs.RegisterIntSetting("RemoveTrailingSpaceOnSave", 0, 0, 1, true);
    prefs.RegisterIntSetting("InsertFinalNewlineOnSave", 0, 0, 1, true);
}

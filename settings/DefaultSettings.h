// The program's own settings with their defaults, limits and per-language flags.
#pragma once

class PrefsManager;

// Registers every setting, in the fixed order that also fixes their places in the table
// (and so the order in which missing ones are appended to the settings file).
void RegisterDefaultSettings(PrefsManager &prefs);

// The colour settings, which themes also set: "GuiWindowBackgroundColour" and the others,
// ending with nullptr.
extern char const *const kColourSettingNames[];

// The default font of a font-name setting ("PropFontName", "MainFontName"), or nullptr
// for any other name.
char const *DefaultFontName(char const *settingName);

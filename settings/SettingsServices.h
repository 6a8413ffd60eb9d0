// The settings services: how they are made at start-up and written at shut-down.
//
// Start-up (after the home directory is known) installs them on the application's stack:
//     services.Add<PrefsManager>(CreateLocalSettings(HomePath("local_settings.txt")));
//     services.Add<WidgetHistory>(CreateWidgetHistory(StatePath("widget_history.txt")));
// Anywhere on the main thread:
//     if (PrefsManager *prefs = Service<PrefsManager>::Get())
//         tabSize = prefs->GetInt("TabSize", languageName, languageValues);
// Shut-down (after the window's maximised state went into the widget history):
//     SaveSettingsServices();      // local_settings.txt, then widget_history.txt
#pragma once

#include <memory>
#include <string>

class PrefsManager;
class WidgetHistory;

// "LocalSettings" with the program's defaults, then the user's file read over them.
std::unique_ptr<PrefsManager> CreateLocalSettings(std::string const &settingsPath);
// "WidgetHistory" read from its file.
std::unique_ptr<WidgetHistory> CreateWidgetHistory(std::string const &historyPath);

// Each writes the installed service's file through the safe rewrite; a failure is shown as
// a warning with the reason and leaves the old file as it was. False on failure or when the
// service is absent.
bool SaveLocalSettings();
bool SaveWidgetHistory();
// Both, settings first. True when both were written.
bool SaveSettingsServices();

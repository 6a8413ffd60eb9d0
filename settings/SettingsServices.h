// The process-wide settings services and their start-up and shut-down steps.
//
// Start-up (after the home directory is known):
//     CreateSettingsServices();   // "LocalSettings" with its defaults and local_settings.txt,
//                                 // then "WidgetHistory" with widget_history.txt
// Anywhere on the main thread:
//     if (PrefsManager *prefs = GetPrefsManager())
//         tabSize = prefs->GetInt("TabSize", languageName, languageValues);
//     if (WidgetHistory *history = GetWidgetHistory())
//         history->SetInt("MainWindowWidth", width);
// Shut-down (after the window's maximised state went into the widget history):
//     SaveSettingsServices();      // local_settings.txt, then widget_history.txt
#pragma once

#include <string>

class PrefsManager;
class WidgetHistory;

// Creates both services on HomePath("local_settings.txt") and HomePath("widget_history.txt").
void CreateSettingsServices();
// The same on the given files (tests, other layouts).
void CreateSettingsServices(std::string const &settingsPath, std::string const &historyPath);

// The services, or nullptr before they were created.
PrefsManager *GetPrefsManager();
WidgetHistory *GetWidgetHistory();

// Each writes its file through the safe rewrite; a failure is shown as a warning with the
// reason and leaves the old file as it was. False on failure or when the service is absent.
bool SaveLocalSettings();
bool SaveWidgetHistory();
// Both, settings first. True when both were written.
bool SaveSettingsServices();

// Tests: destroys both services (they unregister their command receivers).
void DestroySettingsServicesForTesting();

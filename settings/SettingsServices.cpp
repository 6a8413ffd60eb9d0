#include "settings/SettingsServices.h"

#include "foundation/Diagnostics.h"
#include "foundation/ProgramPaths.h"
#include "settings/DefaultSettings.h"
#include "settings/PrefsManager.h"
#include "settings/WidgetHistory.h"

namespace {

// Created once and never destroyed: they live until the process ends, and must not
// unregister themselves from a command registry that static destruction already removed.
struct Services {
    PrefsManager *prefs = nullptr;
    WidgetHistory *history = nullptr;
};

Services &GetServices()
{
    static Services services;
    return services;
}

bool Report(bool written, std::string const &path, std::string const &error)
{
    ReleaseWarning(written, "Couldn't write %s:\n%s", path.c_str(), error.c_str());
    return written;
}

} // namespace

void CreateSettingsServices()
{
    CreateSettingsServices(HomePath("local_settings.txt"), HomePath("widget_history.txt"));
}

void CreateSettingsServices(std::string const &settingsPath, std::string const &historyPath)
{
    Services &services = GetServices();
    if (!services.prefs) {
        services.prefs = new PrefsManager;
        RegisterDefaultSettings(*services.prefs);
        services.prefs->Load(settingsPath);
    }
    if (!services.history)
        services.history = new WidgetHistory(historyPath);
}

PrefsManager *GetPrefsManager()
{
    return GetServices().prefs;
}

WidgetHistory *GetWidgetHistory()
{
    return GetServices().history;
}

bool SaveLocalSettings()
{
    PrefsManager *prefs = GetPrefsManager();
    if (!prefs)
        return false;
    std::string error;
    return Report(prefs->Save(&error), prefs->GetFilePath(), error);
}

bool SaveWidgetHistory()
{
    WidgetHistory *history = GetWidgetHistory();
    if (!history)
        return false;
    std::string error;
    return Report(history->Save(&error), history->GetFilePath(), error);
}

bool SaveSettingsServices()
{
    bool const settingsWritten = SaveLocalSettings();
    bool const historyWritten = SaveWidgetHistory();
    return settingsWritten && historyWritten;
}

void DestroySettingsServicesForTesting()
{
    Services &services = GetServices();
    delete services.prefs;
    delete services.history;
    services = Services();
}

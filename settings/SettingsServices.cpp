/*
 * Builds the two settings stores from their files and writes back whichever instances are
 * installed as services. Both save paths end in Report, which turns a failed write into a warning
 * and hands the result on to the caller.
 */
#include "settings/SettingsServices.h"

#include "foundation/Diagnostics.h"
#include "foundation/Service.h"
#include "settings/DefaultSettings.h"
#include "settings/PrefsManager.h"
#include "settings/WidgetHistory.h"

namespace {

bool Report(bool written, std::string const &path, std::string const &error)
{
    ReleaseWarning(written, "Couldn't write %s:\n%s", path.c_str(), error.c_str());
    return written;
}

} // namespace

std::unique_ptr<PrefsManager> CreateLocalSettings(std::string const &settingsPath)
{
    auto prefs = std::make_unique<PrefsManager>();
    RegisterDefaultSettings(*prefs);
    prefs->Load(settingsPath);
    return prefs;
}

std::unique_ptr<WidgetHistory> CreateWidgetHistory(std::string const &historyPath)
{
    return std::make_unique<WidgetHistory>(historyPath);
}

bool SaveLocalSettings()
{
    PrefsManager *prefs = Service<PrefsManager>::Get();
    if (!prefs)
        return false;
    std::string error;
    // Report takes error by reference and reads it in its body, so it sees the text from Save
    // whichever argument is evaluated first.
    return Report(prefs->Save(&error), prefs->GetFilePath(), error);
}

bool SaveWidgetHistory()
{
    WidgetHistory *history = Service<WidgetHistory>::Get();
    if (!history)
        return false;
    std::string error;
    return Report(history->Save(&error), history->GetFilePath(), error);
}

bool SaveSettingsServices()
{
    // Both saves run before their results are combined; joining the calls with && would skip the
    // history whenever the settings failed.
    bool const settingsWritten = SaveLocalSettings();
    bool const historyWritten = SaveWidgetHistory();
    return settingsWritten && historyWritten;
}

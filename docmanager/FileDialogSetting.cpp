/*
 * Reads the "FileDialog" preference as a choice, falling back to Auto when the service, the value
 * or a successful parse is lacking.
 */
#include "docmanager/FileDialogSetting.h"

#include "foundation/Service.h"
#include "settings/PrefsManager.h"

FileDialogChoice FileDialogChoiceSetting()
{
    FileDialogChoice choice = FileDialogChoice::Auto;
    PrefsManager const *prefs = Service<PrefsManager>::Get();
    char const *word = prefs ? prefs->GetStringValue("FileDialog") : nullptr;
    if (!word || !ParseFileDialogChoice(word, choice))
        return FileDialogChoice::Auto;
    return choice;
}

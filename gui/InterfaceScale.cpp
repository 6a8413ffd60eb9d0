/*
 * Applies the "UiScale" setting, with 0 standing in when the preferences or the item are absent.
 */
#include "gui/InterfaceScale.h"

#include "foundation/Service.h"
#include "foundation/UiScale.h"
#include "platform/DesktopScale.h"
#include "settings/PrefsManager.h"

void FollowDesktopScale()
{
    PrefsManager *prefs = Service<PrefsManager>::Get();
    PrefsItem const *setting = prefs ? prefs->GetString("UiScale") : nullptr;
    SetUiScale(ChooseUiScale(ReadScaleSources(setting ? setting->GetFloatValue() : 0.0f)));
}

/*
 * Looks a preference up by giving the PrefsManager the language's name and its own table, and
 * leaves the choice between them to it.
 */
#include "syntax/LanguageSettings.h"

#include "foundation/Service.h"
#include "settings/PrefsManager.h"
#include "syntax/HighlighterLanguage.h"

#include <string>

PrefsItem *GetLanguageSetting(char const *name, HighlighterLanguage const *language)
{
    PrefsManager const *prefs = Service<PrefsManager>::Get();
    if (!prefs)
        return nullptr;
    if (!language)
        return prefs->GetString(name);
    return prefs->GetString(name, language->GetName(), &language->GetSettings());
}

int GetLanguageSettingInt(char const *name, HighlighterLanguage const *language, int fallback)
{
    if (PrefsItem const *item = GetLanguageSetting(name, language))
        return item->GetIntValue();
    if (language) {
        // Reached when no item came back; builds the key form the syntax file reader stores under,
        // such as "TabSize.Python".
        std::string const dottedName = std::string(name) + "." + language->GetName();
        if (PrefsItem const *own = language->GetSetting(dottedName.c_str()))
            return own->GetIntValue();
    }
    return fallback;
}

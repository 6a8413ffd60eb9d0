// Per-language preference lookups for documents and views: the user's value for the
// language ("TabSize.Python" in local_settings.txt), else the language's own value from
// its syntax file, else the general setting.
#pragma once

class HighlighterLanguage;
class PrefsItem;

// The most specific item for the registered setting (language may be nullptr), or nullptr
// when the settings service does not exist.
PrefsItem *GetLanguageSetting(char const *name, HighlighterLanguage const *language);

// The integer value of that item. Without the settings service, the language's own value
// or else the fallback.
int GetLanguageSettingInt(char const *name, HighlighterLanguage const *language, int fallback);

// The process-wide list of languages, in load order, and the lookups the documents and
// views use.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class HighlighterLanguage;
class PrefsManager;

// Reads every regular file directly in DataPath("syntax") as a language, in sorted name
// order (so which language wins a shared pattern never depends on the file system), and
// appends the languages to the list. Preference lines are shaped by the process-wide
// PrefsManager. A file that cannot be read is warned about and skipped; bad lines are
// warned about and skipped. Returns the number of languages added.
int LoadLanguages();
// The same for any directory and settings (prefs may be nullptr).
int LoadLanguagesFrom(std::string const &directory, PrefsManager const *prefs);

// The first language in list order whose patterns match the path's file name (the text
// after the last "/"), or nullptr.
HighlighterLanguage *LanguageForPath(std::string_view path);
// The first language whose name equals the name without regard to case, or nullptr.
HighlighterLanguage *LanguageByName(std::string_view name);

// Every loaded language, in load order.
std::vector<std::unique_ptr<HighlighterLanguage>> const &GetLanguages();

// For tests: forget every language.
void ClearLanguagesForTesting();

// The list of languages and the lookups the documents and views use.
#pragma once

#include "syntax/HighlighterLanguage.h"

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class PrefsManager;

// The languages, in load order: the LanguageList service, loaded at start-up from the
// user's own UserDataPath("syntax") and the shipped DataPath("syntax").
class LanguageList {
public:
    // Reads every regular file directly in the directory as a language, in sorted name
    // order (so which language wins a shared pattern never depends on the file system), and
    // appends the languages. Preference lines are shaped by prefs (may be nullptr). A file
    // that cannot be read is warned about and skipped; bad lines are warned about and
    // skipped. Files named in skip are passed over; the names of the files read are added
    // to loadedNames when given. Returns the number of languages added.
    int Load(std::string const &directory, PrefsManager const *prefs, std::set<std::string> const &skip = {},
             std::set<std::string> *loadedNames = nullptr);

    // The first language in list order whose patterns match the path's file name (the text
    // after the last "/"), or nullptr.
    HighlighterLanguage *ForPath(std::string_view path) const;
    // The first language whose name equals the name without regard to case, or nullptr.
    HighlighterLanguage *ByName(std::string_view name) const;

    std::vector<std::unique_ptr<HighlighterLanguage>> const &All() const { return m_languages; }

private:
    std::vector<std::unique_ptr<HighlighterLanguage>> m_languages;
};

// The program's languages: the user's own syntax files, then the shipped ones that the user
// has no file of the same name for; shaped by the PrefsManager service.
std::unique_ptr<LanguageList> LoadProgramLanguages();

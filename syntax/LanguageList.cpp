#include "syntax/LanguageList.h"

#include "foundation/Diagnostics.h"
#include "foundation/ProgramPaths.h"
#include "foundation/DirectoryWalker.h"
#include "foundation/Path.h"
#include "settings/SettingsServices.h"
#include "syntax/HighlighterLanguage.h"
#include "syntax/SyntaxFileReader.h"

#include <algorithm>
#include <strings.h>

namespace {

std::vector<std::unique_ptr<HighlighterLanguage>> &Languages()
{
    static std::vector<std::unique_ptr<HighlighterLanguage>> languages;
    return languages;
}

// The names of the regular files directly in the directory, sorted bytewise so that the
// language that wins a shared pattern never depends on the file system.
std::vector<std::string> ListSyntaxFiles(std::string const &directory)
{
    std::vector<std::string> names;
    DirectoryWalker walker(directory, false);
    DirectoryEntry entry;
    while (walker.GetNextItem(entry))
        if (!entry.isDirectory)
            names.push_back(entry.name);
    for (DirectoryWalkError const &error : walker.Errors())
        ReleaseWarning(false, "Couldn't read the syntax directory '%s': %s\nNo languages were loaded from it.",
                       error.directory.c_str(), error.reason.c_str());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

int LoadLanguages()
{
    return LoadLanguagesFrom(DataPath("syntax"), GetPrefsManager());
}

int LoadLanguagesFrom(std::string const &directory, PrefsManager const *prefs)
{
    int loaded = 0;
    for (std::string const &name : ListSyntaxFiles(directory)) {
        std::unique_ptr<HighlighterLanguage> language = ReadSyntaxFile(directory + "/" + name, prefs);
        if (!language)
            continue;
        Languages().push_back(std::move(language));
        ++loaded;
    }
    return loaded;
}

HighlighterLanguage *LanguageForPath(std::string_view path)
{
    std::string_view const filename = FileNameOf(path);
    for (auto const &language : Languages())
        if (language->DoesPatternMatchFilename(filename))
            return language.get();
    return nullptr;
}

HighlighterLanguage *LanguageByName(std::string_view name)
{
    for (auto const &language : Languages()) {
        std::string_view const candidate = language->GetName();
        if (candidate.size() == name.size() && strncasecmp(candidate.data(), name.data(), name.size()) == 0)
            return language.get();
    }
    return nullptr;
}

std::vector<std::unique_ptr<HighlighterLanguage>> const &GetLanguages()
{
    return Languages();
}

void ClearLanguagesForTesting()
{
    Languages().clear();
}

#include "syntax/LanguageList.h"

#include "foundation/Diagnostics.h"
#include "foundation/DirectoryWalker.h"
#include "foundation/FileSystem.h"
#include "foundation/Path.h"
#include "foundation/ProgramPaths.h"
#include "foundation/Service.h"
#include "settings/PrefsManager.h"
#include "syntax/HighlighterLanguage.h"
#include "syntax/SyntaxFileReader.h"

#include <algorithm>
#include <strings.h>

namespace {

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
    // Capitals sort before small letters here: "Zed" comes ahead of "ada".
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

std::unique_ptr<LanguageList> LoadProgramLanguages()
{
    auto languages = std::make_unique<LanguageList>();
    PrefsManager const *prefs = Service<PrefsManager>::Get();
    // The user's own files first, so that theirs win a shared file pattern; one of the same
    // file name replaces the shipped one.
    std::set<std::string> usersOwn;
    if (std::string const own = UserDataPath("syntax"); FileExists(own))
        languages->Load(own, prefs, {}, &usersOwn);
    languages->Load(DataPath("syntax"), prefs, usersOwn);
    return languages;
}

int LanguageList::Load(std::string const &directory, PrefsManager const *prefs, std::set<std::string> const &skip,
                       std::set<std::string> *loadedNames)
{
    int loaded = 0;
    for (std::string const &name : ListSyntaxFiles(directory)) {
        if (skip.count(name))
            continue;
        std::unique_ptr<HighlighterLanguage> language = ReadSyntaxFile(directory + "/" + name, prefs);
        if (!language)
            continue; // a broken file of the user's leaves the shipped one of its name in use
        if (loadedNames)
            loadedNames->insert(name);
        m_languages.push_back(std::move(language));
        ++loaded;
    }
    return loaded;
}

HighlighterLanguage *LanguageList::ForPath(std::string_view path) const
{
    std::string_view const filename = FileNameOf(path);
    for (auto const &language : m_languages)
        if (language->DoesPatternMatchFilename(filename))
            return language.get();
    return nullptr;
}

HighlighterLanguage *LanguageList::ByName(std::string_view name) const
{
    for (auto const &language : m_languages) {
        std::string_view const candidate = language->GetName();
        // Comparing sizes first keeps "C" from matching "C++", and the view need not end in a zero
        // byte.
        if (candidate.size() == name.size() && strncasecmp(candidate.data(), name.data(), name.size()) == 0)
            return language.get();
    }
    return nullptr;
}

/*
 * Gathers the theme files of several folders into one list in which the first theme of a name
 * wins. Load fills the themes and the problems, adding to what earlier calls left; Names and Find
 * read the themes. A pointer from Find is good only until Load next adds a theme.
 */
#include "settings/ThemeCatalogue.h"

#include "foundation/DirectoryWalker.h"
#include "foundation/FileSystem.h"

#include <algorithm>
#include <strings.h>

void ThemeCatalogue::Load(std::vector<std::string> const &folders)
{
    for (std::string const &folder : folders) {
        if (!FileExists(folder))
            continue;
        std::vector<std::string> names;
        DirectoryWalker walker(folder, false);
        DirectoryEntry entry;
        while (walker.GetNextItem(entry))
            if (!entry.isDirectory && entry.name.size() > 6 &&
                entry.name.compare(entry.name.size() - 6, 6, ".theme") == 0)
                names.push_back(entry.name);
        // Sorting settles which of two names differing only in case wins within a folder:
        // "Dark.theme" comes before "dark.theme", whatever order the walker gives.
        std::sort(names.begin(), names.end());
        for (std::string const &name : names) {
            Theme theme;
            if (!ReadThemeFile(folder + "/" + name, theme, m_problems)) {
                m_problems.push_back(folder + "/" + name + ": could not be read");
                continue;
            }
            if (!Find(theme.name))
                m_themes.push_back(std::move(theme));
        }
    }
}

std::vector<std::string> ThemeCatalogue::Names() const
{
    std::vector<std::string> names;
    for (Theme const &theme : m_themes)
        names.push_back(theme.name);
    std::sort(names.begin(), names.end());
    return names;
}

Theme const *ThemeCatalogue::Find(std::string const &name) const
{
    for (Theme const &theme : m_themes)
        if (strcasecmp(theme.name.c_str(), name.c_str()) == 0)
            return &theme;
    return nullptr;
}

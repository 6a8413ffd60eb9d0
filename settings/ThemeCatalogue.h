// The themes there are: the user's own (UserDataPath("themes")) and the shipped ones
// (DataPath("themes")), "<name>.theme" each; a user's file of a shipped name replaces it.
#pragma once

#include "settings/ThemeFile.h"

#include <string>
#include <vector>

class ThemeCatalogue {
public:
    // Reads every ".theme" file of the folders, earlier folders first; a name already read
    // is not read again. Problems of the files are collected (Problems()).
    void Load(std::vector<std::string> const &folders);

    std::vector<std::string> Names() const; // sorted
    Theme const *Find(std::string const &name) const; // without regard to case
    std::vector<std::string> const &Problems() const { return m_problems; }

private:
    std::vector<Theme> m_themes;
    std::vector<std::string> m_problems;
};

// A theme: colours by the name of the setting they stand in for, read from a small text
// file ("<name>.theme") with the settings file's line grammar:
//
//     # Solarised dark
//     GuiWindowBackgroundColour = 0,43,54
//     GuiTextColourKeyword = 133,153,0
//
// A colour setting the user has set wins over the theme's; one the theme leaves out is the
// built-in colour.
#pragma once

#include <map>
#include <string>
#include <vector>

struct Theme {
    std::string name; // the file's name without ".theme"
    // Setting name, spelt as the setting is, to its value ("r,g,b").
    std::map<std::string, std::string> colours;
};

// Reads the file into the theme. Every line that is not a comment or a "Colour = value" line
// naming a colour setting is a problem ("<path>:<line>: <what>") and is skipped. False when
// the file cannot be read.
bool ReadThemeFile(std::string const &path, Theme &theme, std::vector<std::string> &problems);

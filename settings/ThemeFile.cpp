/*
 * Turns the text of one theme file into a Theme. Each line goes through the settings line parser,
 * then its name is looked up among the colour settings and its value stored as text. A bad line
 * adds a problem without failing the read, so a true result can come with new problems.
 */
#include "settings/ThemeFile.h"

#include "foundation/Path.h"
#include "settings/DefaultSettings.h"
#include "settings/SettingsLine.h"
#include "settings/SettingsText.h"

#include <strings.h>

namespace {

// The colour setting's own spelling, or nullptr when the name is none.
char const *ColourSettingNamed(std::string const &name)
{
    for (char const *const *known = kColourSettingNames; *known; ++known)
        if (strcasecmp(*known, name.c_str()) == 0)
            return *known;
    return nullptr;
}

std::string ThemeNameOf(std::string const &path)
{
    std::string name(FileNameOf(path));
    std::string const suffix = ".theme";
    // The strict size test keeps a file called just ".theme" from getting an empty name;
    // "Dark.theme" has 10 characters and keeps its first 4.
    if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        name.resize(name.size() - suffix.size());
    return name;
}

} // namespace

bool ReadThemeFile(std::string const &path, Theme &theme, std::vector<std::string> &problems)
{
    std::string bytes;
    std::string error;
    if (ReadUserFile(path, bytes, error) != ReadFileResult::Read)
        return false;
    theme.name = ThemeNameOf(path);
    theme.colours.clear();
    int number = 0;
    for (std::string const &raw : SplitLinesKeepingBreaks(bytes)) {
        ++number;
        SettingsLine const line = ParseSettingsLine(WithoutLineBreak(raw));
        std::string const where = path + ":" + std::to_string(number) + ": ";
        if (line.kind == SettingsLine::Kind::Comment)
            continue;
        if (line.kind == SettingsLine::Kind::Bad) {
            problems.push_back(where + "not a \"Name = value\" line");
            continue;
        }
        char const *setting = ColourSettingNamed(line.name);
        if (!setting) {
            problems.push_back(where + "'" + line.name + "' is not a colour setting");
            continue;
        }
        // Keyed by the table's spelling, so lines differing only in case share one entry, and the
        // last of them wins.
        theme.colours[setting] = line.value;
    }
    return true;
}

/*
 * Reads a line in one forward pass, each step starting where the last one stopped; once a letter
 * or digit is found, the result stays Bad until the name, the "=" and a value have all turned up.
 */
#include "settings/SettingsLine.h"

#include <cctype>

namespace {

bool IsAlnum(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

bool IsBlank(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

} // namespace

SettingsLine ParseSettingsLine(std::string_view line)
{
    SettingsLine parsed;
    size_t start = 0;
    while (start < line.size() && line[start] != '#' && !IsAlnum(line[start]))
        ++start;
    if (start == line.size() || line[start] == '#')
        return parsed; // comment or blank

    parsed.kind = SettingsLine::Kind::Bad;
    size_t at = start;
    while (at < line.size() && !IsBlank(line[at]))
        ++at;
    // The name takes every non-space character, "=" included: "TabSize=4" is all name and ends
    // here as bad, while "TabSize = 4" gives "TabSize" and "4".
    if (at == line.size())
        return parsed;
    std::string_view const name = line.substr(start, at - start);
    while (at < line.size() && IsBlank(line[at]))
        ++at;
    if (at == line.size() || line[at] != '=')
        return parsed;
    ++at;
    while (at < line.size() && IsBlank(line[at]))
        ++at;
    if (at == line.size())
        return parsed;

    parsed.kind = SettingsLine::Kind::Setting;
    parsed.name = name;
    parsed.value = line.substr(at);
    return parsed;
}

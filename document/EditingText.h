// Small text tests shared by the editing operations.
#pragma once

#include <cctype>
#include <string>
#include <string_view>

// Word movement stops where the class changes.
enum class CharClass { None, Word, Space, Other };

inline bool IsBlank(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

inline CharClass ClassOf(char c)
{
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '_')
        return CharClass::Word;
    return IsBlank(c) ? CharClass::Space : CharClass::Other;
}

// Number of leading white-space characters.
inline size_t IndentLength(std::string_view line)
{
    size_t i = 0;
    while (i < line.size() && IsBlank(line[i]))
        ++i;
    return i;
}

inline bool IsBlankLine(std::string_view line)
{
    return IndentLength(line) == line.size();
}

// Width in display columns of the leading spaces and tabs.
inline int IndentWidth(std::string_view line, int tabSize)
{
    int width = 0;
    for (char c : line) {
        if (c == ' ')
            ++width;
        else if (c == '\t')
            width += tabSize - width % tabSize;
        else
            break;
    }
    return width;
}

// Indentation of the given width: all spaces, or tabs for every full tab stop then spaces.
inline std::string MakeIndent(int width, bool tabsAsSpaces, int tabSize)
{
    if (tabsAsSpaces)
        return std::string(static_cast<size_t>(width), ' ');
    return std::string(static_cast<size_t>(width / tabSize), '\t') +
           std::string(static_cast<size_t>(width % tabSize), ' ');
}

// The line's first non-blank text is the marker: the line is comment text.
inline bool IsCommentLine(std::string_view line, std::string_view marker)
{
    return !marker.empty() && line.substr(IndentLength(line)).substr(0, marker.size()) == marker;
}

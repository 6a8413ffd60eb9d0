// One line of the local settings file.
//
// A line with no letter or digit before its end or before a "#" is a comment (or blank).
// Any other line must be: optional characters that are not letters or digits, the name
// (a run of non-space characters from the first letter or digit), white space, "=",
// optional white space and a value that runs to the end of the line. Anything else is a
// bad line.
#pragma once

#include <string>
#include <string_view>

struct SettingsLine {
    enum class Kind { Comment, Bad, Setting };
    Kind kind = Kind::Comment;
    std::string name;
    std::string value;
};

// line: without its line break (see WithoutLineBreak).
SettingsLine ParseSettingsLine(std::string_view line);

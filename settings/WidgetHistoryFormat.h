// Lines of "widget_history.txt".
//
// The program writes the exact format: a header line, then one "name = value" line per
// entry, where an integer is written in decimal, a floating-point value with two decimals,
// and a text in double quotes with backslash, line feed and carriage return escaped as
// "\\", "\n" and "\r". Every text therefore comes back as the same text and stays a text,
// whatever it looks like ("42", "-", "==", " two spaces").
//
// Files without the header are in the older format, whose kinds are guessed from the
// value: see ParseOldWidgetHistoryLine.
#pragma once

#include <string>
#include <string_view>

enum class WidgetHistoryKind { Text = 0, Float = 1, Int = 2 };

struct WidgetHistoryValue {
    WidgetHistoryKind kind = WidgetHistoryKind::Int;
    std::string text;
    float floatValue = 0;
    int intValue = 0;
};

// The first line of a file in the exact format (a comment to older readers).
extern char const kWidgetHistoryHeader[];

// Whether a name can be written so that it reads back: not empty, no white space or "=",
// not starting with "#".
bool IsStorableWidgetHistoryName(std::string_view name);

// One entry as a line, with its line break.
std::string FormatWidgetHistoryLine(std::string_view name, WidgetHistoryValue const &value);

// Lines without their line break. False for comments, blank and malformed lines.
bool ParseWidgetHistoryLine(std::string_view line, std::string &name, WidgetHistoryValue &value);

// The older format: a line whose first letter or digit follows a "#", or that has none,
// is ignored; otherwise the name is the first run of letters and digits, and the value is
// what follows with leading white space and "=" signs skipped. A value beginning with "-"
// or a digit scores one point per "." and two per other character that is neither a digit
// nor "-": 0 is an integer, 1 a floating-point number, more a text; any other value is a
// text. Texts are unescaped ("\n", "\r", "\\"), as that format's writer escaped them all.
bool ParseOldWidgetHistoryLine(std::string_view line, std::string &name, WidgetHistoryValue &value);

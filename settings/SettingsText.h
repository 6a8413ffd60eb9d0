// Text helpers shared by the settings and the widget history: numbers read and written
// the same way whatever the user's locale, and whole files split into lines.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Reads a decimal integer as the C library does (leading white space, a sign, digits,
// anything after ignored; no digits gives 0), saturating instead of overflowing.
long long ReadDecimalInteger(std::string_view text);

// Reads a decimal number as the C library's text-to-double does in the "C" locale
// (leading white space, "." as the decimal point, anything after ignored; 0 when none).
double ReadDecimalNumber(std::string_view text);

// Whether the whole text is one decimal integer (optional "-", digits) / one decimal
// number with a "." (optional "-", digits, ".", digits).
bool IsWholeInteger(std::string_view text);
bool IsWholeDecimal(std::string_view text);

// The value with two decimals, always with "." ("%.2f" in the "C" locale).
std::string FormatTwoDecimals(double value);

// The lines of a file's bytes, each with its line break ("\n") as read; the last line may
// lack one. Empty bytes give no lines.
std::vector<std::string> SplitLinesKeepingBreaks(std::string_view bytes);

// The line without its line break ("\n", "\r\n").
std::string_view WithoutLineBreak(std::string_view line);

// Reads a whole per-user file. Missing: no such file (not an error). Failed: it exists
// but could not be read (error says why), so it must not be overwritten either.
enum class ReadFileResult { Read, Missing, Failed };
ReadFileResult ReadUserFile(std::string const &path, std::string &bytes, std::string &error);

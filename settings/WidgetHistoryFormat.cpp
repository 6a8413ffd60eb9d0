/*
 * Converts widget history entries to lines and back. In the exact format the writer and the parser
 * mirror each other: quotes mark a text, escapes keep line breaks out of it, and an unquoted value
 * must be a complete integer or decimal. The older format has no quotes, so its parser guesses the
 * kind from the characters. Both parsers fill the caller's name and value, which mean something
 * only after a true result, since the exact parser may set the name before it refuses the line.
 */
#include "settings/WidgetHistoryFormat.h"

#include "settings/SettingsText.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>

// WidgetHistory::Load compares the first line with this whole text. Changing it would send files
// already written through the older parser, which keeps the quotes as part of a text and ends a
// name at the first character that is not a letter or digit.
char const kWidgetHistoryHeader[] = "# Code Plinket widget history, format 2";

namespace {

bool IsAlnum(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

bool IsBlank(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// ReadDecimalInteger saturates at the range of long long, which is wider than int here: 3000000000
// arrives intact and becomes 2147483647.
int ClampToInt(long long value)
{
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

// The backslash is escaped too, or a backslash followed by "n" in the text would come back as a
// line feed. Double quotes need no escape, because the parser strips just the first and the last
// character of the value.
std::string Escape(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '\\': escaped += "\\\\"; break;
        case '\n': escaped += "\\n"; break;
        case '\r': escaped += "\\r"; break;
        default: escaped += c; break;
        }
    }
    return escaped;
}

std::string Unescape(std::string_view text)
{
    std::string plain;
    plain.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // A backslash takes the next character with it, so an escaped backslash before "n" gives a
        // backslash and an "n", not a line feed. Before other characters the backslash is dropped,
        // and one at the very end is kept.
        if (c == '\\' && i + 1 < text.size()) {
            c = text[++i];
            if (c == 'n')
                c = '\n';
            else if (c == 'r')
                c = '\r';
        }
        plain += c;
    }
    return plain;
}

void SetText(WidgetHistoryValue &value, std::string text)
{
    value.kind = WidgetHistoryKind::Text;
    value.text = std::move(text);
}

void SetInt(WidgetHistoryValue &value, std::string_view text)
{
    value.kind = WidgetHistoryKind::Int;
    value.intValue = ClampToInt(ReadDecimalInteger(text));
}

// The number as a float, clamped to the largest finite floats: converting a value a float
// cannot hold is undefined, and an "inf" written back would not read again. Values are
// "-", digits, "." and digits, read as far as they form a number.
float ReadClampedFloat(std::string_view text)
{
    bool const negative = !text.empty() && text[0] == '-';
    float value = 0;
    auto const result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // Too large when the whole part has a digit other than 0, else too small.
        std::string_view const whole = text.substr(negative ? 1 : 0);
        // When the value is nothing but digits the search gives npos, which is cut to the length.
        // "-1" followed by 39 zeros has a nonzero whole part and gives -FLT_MAX; "0." followed by
        // 60 zeros and a "1" has none and gives 0.
        size_t const end = std::min(whole.find_first_not_of("0123456789"), whole.size());
        bool const tooLarge = whole.substr(0, end).find_first_not_of('0') != std::string_view::npos;
        value = tooLarge ? FLT_MAX : 0.0f;
        return negative ? -value : value;
    }
    if (result.ec != std::errc() || !std::isfinite(value))
        return 0.0f;
    return value;
}

void SetFloat(WidgetHistoryValue &value, std::string_view text)
{
    value.kind = WidgetHistoryKind::Float;
    value.floatValue = ReadClampedFloat(text);
}

} // namespace

bool IsStorableWidgetHistoryName(std::string_view name)
{
    if (name.empty() || name[0] == '#')
        return false;
    // These are the characters at which ParseWidgetHistoryLine ends a name. "a b" would be read as
    // the name "a" with "b" where "=" must stand, and the line would be refused.
    for (char c : name)
        if (IsBlank(c) || c == '=')
            return false;
    return true;
}

std::string FormatWidgetHistoryLine(std::string_view name, WidgetHistoryValue const &value)
{
    std::string line(name);
    line += " = ";
    switch (value.kind) {
    case WidgetHistoryKind::Int:
        line += std::to_string(value.intValue);
        break;
    case WidgetHistoryKind::Float:
        // Only two decimals survive a save: 1.2345 comes back as 1.23. The point is written even
        // for a whole number, "3.00", which is what makes it read back as Float and not as Int.
        line += FormatTwoDecimals(value.floatValue);
        break;
    case WidgetHistoryKind::Text:
        line += '"';
        line += Escape(value.text);
        line += '"';
        break;
    }
    line += '\n';
    return line;
}

bool ParseWidgetHistoryLine(std::string_view line, std::string &name, WidgetHistoryValue &value)
{
    size_t at = 0;
    while (at < line.size() && IsBlank(line[at]))
        ++at;
    if (at == line.size() || line[at] == '#')
        return false;
    size_t const nameStart = at;
    while (at < line.size() && !IsBlank(line[at]) && line[at] != '=')
        ++at;
    name.assign(line.substr(nameStart, at - nameStart));
    while (at < line.size() && IsBlank(line[at]))
        ++at;
    if (at == line.size() || line[at] != '=')
        return false;
    ++at;
    while (at < line.size() && IsBlank(line[at]))
        ++at;
    std::string_view text = line.substr(at);
    while (!text.empty() && IsBlank(text.back())) // blanks after the value are not part of it
        text.remove_suffix(1);

    // A single quote character is both front and back, so the length test keeps it from passing as
    // an empty text. Blanks inside the quotes are kept, as trimming stopped at the closing quote.
    // Unquoted values such as "+5" or "1e5" fit no kind and make the line malformed.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        SetText(value, Unescape(text.substr(1, text.size() - 2)));
    else if (IsWholeInteger(text))
        SetInt(value, text);
    else if (IsWholeDecimal(text))
        SetFloat(value, text);
    else
        return false;
    return true;
}

bool ParseOldWidgetHistoryLine(std::string_view line, std::string &name, WidgetHistoryValue &value)
{
    size_t at = 0;
    while (at < line.size() && line[at] != '#' && !IsAlnum(line[at]))
        ++at;
    if (at == line.size() || line[at] == '#')
        return false;
    size_t const nameStart = at;
    while (at < line.size() && IsAlnum(line[at]))
        ++at;
    name.assign(line.substr(nameStart, at - nameStart));
    while (at < line.size() && (IsBlank(line[at]) || line[at] == '='))
        ++at;
    std::string_view const text = line.substr(at);

    // A line with a name and no value gives an empty text, not a malformed line.
    if (text.empty() || (text[0] != '-' && !IsDigit(text[0]))) {
        SetText(value, Unescape(text));
        return true;
    }
    int score = 0;
    // "-12" scores 0 and is an Int, "1.5" scores 1 and is a Float, "1.2.3" scores 2 and "10px"
    // scores 4, so both are texts. Blanks at the end are not trimmed here and score as well: "5 "
    // is a text.
    for (char c : text) {
        if (c == '.')
            score += 1;
        else if (!IsDigit(c) && c != '-')
            score += 2;
    }
    if (score == 0)
        SetInt(value, text);
    else if (score == 1)
        SetFloat(value, text);
    else
        SetText(value, Unescape(text));
    return true;
}

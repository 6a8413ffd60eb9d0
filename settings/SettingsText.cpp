/*
 * Turns text into numbers and back, splits file contents into lines and reads whole files. The
 * number readers are lenient and stop at the first character that doesn't fit, while the IsWhole
 * tests are strict, so a caller that must refuse malformed values runs the test before the reader.
 * The string views returned here point into the caller's text and live only as long as it does.
 */
#include "settings/SettingsText.h"

#include "foundation/MappedFile.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <cerrno>
#include <sys/stat.h>

namespace {

bool IsBlank(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::string_view SkipLeadingBlanks(std::string_view text)
{
    size_t start = 0;
    while (start < text.size() && IsBlank(text[start]))
        ++start;
    return text.substr(start);
}

} // namespace

long long ReadDecimalInteger(std::string_view text)
{
    text = SkipLeadingBlanks(text);
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    unsigned long long magnitude = 0;
    // A negative number may go one further than a positive one: the limit is 9223372036854775808
    // after "-" and 9223372036854775807 otherwise.
    unsigned long long const limit = negative ? 0ULL - static_cast<unsigned long long>(LLONG_MIN)
                                              : static_cast<unsigned long long>(LLONG_MAX);
    for (char c : text) {
        if (!IsDigit(c))
            break;
        unsigned digit = static_cast<unsigned>(c - '0');
        // Tested before multiplying, so the next line but one can't pass the limit. For a positive
        // number and digit 8, (limit - 8) / 10 is 922337203685477579, so 922337203685477580
        // followed by 8 saturates.
        if (magnitude > (limit - digit) / 10) {
            magnitude = limit;
            break;
        }
        magnitude = magnitude * 10 + digit;
    }
    // The negative limit doesn't fit a positive long long, so it can't be converted and then
    // negated like the smaller magnitudes.
    if (negative)
        return magnitude == limit ? LLONG_MIN : -static_cast<long long>(magnitude);
    return static_cast<long long>(magnitude);
}

double ReadDecimalNumber(std::string_view text)
{
    text = SkipLeadingBlanks(text);
    // std::from_chars accepts a leading "-" but not a "+".
    if (!text.empty() && text[0] == '+')
        text.remove_prefix(1);
    double value = 0;
    auto const result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec == std::errc::invalid_argument)
        return 0;
    return value; // out of range keeps what from_chars left: 0 for huge exponents
}

bool IsWholeInteger(std::string_view text)
{
    if (!text.empty() && text[0] == '-')
        text.remove_prefix(1);
    // Refuses a lone "-" as well as the empty text; the digit loop would let both through.
    if (text.empty())
        return false;
    for (char c : text)
        if (!IsDigit(c))
            return false;
    return true;
}

bool IsWholeDecimal(std::string_view text)
{
    // Splitting at the first point leaves a second one in the fraction, where the digit test
    // refuses it: "1.2.3" becomes "1" and "2.3". The whole part needs a digit too, so ".5" is
    // refused.
    size_t const point = text.find('.');
    if (point == std::string_view::npos)
        return false;
    std::string_view const whole = text.substr(0, point);
    std::string_view const fraction = text.substr(point + 1);
    if (fraction.empty())
        return false;
    for (char c : fraction)
        if (!IsDigit(c))
            return false;
    return IsWholeInteger(whole);
}

std::string FormatTwoDecimals(double value)
{
    char buffer[400]; // room for the largest double in fixed notation
    auto const result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    if (result.ec != std::errc())
        return "0.00";
    return std::string(buffer, result.ptr);
}

std::vector<std::string> SplitLinesKeepingBreaks(std::string_view bytes)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t const end = bytes.find('\n', start);
        // "a\nb" gives "a\n" and "b"; "a\n" gives one line, with no empty line after it.
        size_t const next = end == std::string_view::npos ? bytes.size() : end + 1;
        lines.emplace_back(bytes.substr(start, next - start));
        start = next;
    }
    return lines;
}

std::string_view WithoutLineBreak(std::string_view line)
{
    // The order matters: the "\r" of "\r\n" is last only once the "\n" has gone.
    if (!line.empty() && line.back() == '\n')
        line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

ReadFileResult ReadUserFile(std::string const &path, std::string &bytes, std::string &error)
{
    bytes.clear();
    struct stat status;
    // Other stat failures, such as a directory without search permission, go on to Open and are
    // judged there, so they aren't mistaken for a missing file.
    if (stat(path.c_str(), &status) != 0 && errno == ENOENT) // a dangling link is missing too
        return ReadFileResult::Missing;
    MappedFile file;
    if (!file.Open(path)) {
        error = file.Error();
        return ReadFileResult::Failed;
    }
    // An empty file counts as Read and leaves bytes empty.
    if (file.Size() > 0)
        bytes.assign(file.View(), static_cast<size_t>(file.Size()));
    return ReadFileResult::Read;
}

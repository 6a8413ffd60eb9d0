#include "foundation/StringUtils.h"

#include "foundation/Diagnostics.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <strings.h>

char *DuplicateString(char const *text)
{
    if (!text)
        return nullptr;
    return DuplicateString(std::string_view(text));
}

char *DuplicateString(std::string_view text)
{
    // The size comes from the view, so the text may hold zero bytes and need not be terminated.
    auto *copy = static_cast<char *>(std::malloc(text.size() + 1));
    ReleaseAssert(copy != nullptr, "Ran out of memory trying to duplicate a string");
    if (!copy)
        std::abort();
    std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = '\0';
    return copy;
}

bool SameNameNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

bool StartsWithNoCase(char const *text, char const *prefix)
{
    if (!prefix)
        return true;
    if (!text)
        text = "";
    for (; *prefix; ++prefix, ++text) {
        // The casts matter for bytes above 0x7F: where char is signed they would be negative,
        // which tolower does not accept.
        if (std::tolower(static_cast<unsigned char>(*text)) != std::tolower(static_cast<unsigned char>(*prefix)))
            return false; // also covers a text that ends first
    }
    return true;
}

char *EscapeRegex(char const *text)
{
    static char const kSpecial[] = "^[]()?{$.*+|\\";
    std::string escaped;
    // A nullptr text gives an allocated empty string, not nullptr. As an example, "a.b" becomes
    // "a\.b".
    for (char const *at = text ? text : ""; *at; ++at) {
        if (std::strchr(kSpecial, *at))
            escaped += '\\';
        escaped += *at;
    }
    return DuplicateString(std::string_view(escaped));
}

std::string FormatThousands(long long value)
{
    // Work on the magnitude as unsigned, so that the most negative value has one.
    unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                             : static_cast<unsigned long long>(value);
    std::string reversed;
    int digits = 0;
    // Digits come out lowest first, so -1234 builds "432,1-" and is turned round at the end.
    // Testing after the first pass gives 0 its one digit.
    do {
        if (digits > 0 && digits % 3 == 0)
            reversed += ',';
        reversed += static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
        ++digits;
    } while (magnitude != 0);
    if (value < 0)
        reversed += '-';
    return std::string(reversed.rbegin(), reversed.rend());
}

void FormatThousands(char *buffer, size_t bufferSize, long long value)
{
    if (!buffer || bufferSize == 0)
        return;
    std::string const text = FormatThousands(value);
    // One byte is kept for the terminator: 1234567 in a buffer of 4 bytes gives "1,2".
    size_t const count = std::min(text.size(), bufferSize - 1);
    std::memcpy(buffer, text.data(), count);
    buffer[count] = '\0';
}

bool IsWordChar(char character)
{
    return std::isalnum(static_cast<unsigned char>(character)) || character == '_';
}

bool IsWordBoundary(std::string_view text, std::ptrdiff_t position, char previous)
{
    if (position < 0 || static_cast<size_t>(position) >= text.size())
        return true;
    char const character = text[static_cast<size_t>(position)];
    // In "a  b" the first space is a boundary after "a", the second is not, and "b" is one again
    // after a space.
    if (std::isspace(static_cast<unsigned char>(character)))
        return !std::isspace(static_cast<unsigned char>(previous));
    return IsWordChar(character) != IsWordChar(previous);
}

uint32_t RandomUInt32()
{
    static std::mutex lock;
    static std::mt19937 generator; // default seed 5489
    // Each call advances the shared generator, so concurrent calls must take turns. The fixed seed
    // makes the sequence the same in each run.
    std::lock_guard<std::mutex> guard(lock);
    return static_cast<uint32_t>(generator());
}

#include "commands/CommandArguments.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

// The text after "key=", or nullptr when the key's first occurrence is not followed by "=".
char const *ValueOf(char const *argument, char const *key)
{
    if (!argument || !key)
        return nullptr;
    char const *found = std::strstr(argument, key);
    if (!found)
        return nullptr;
    char const *after = found + std::strlen(key);
    return *after == '=' ? after + 1 : nullptr;
}

// Reads a decimal integer as atoi does (leading blanks, a sign, digits), clamped to int.
int ReadClampedInt(char const *text)
{
    while (std::isspace(static_cast<unsigned char>(*text)))
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    long long value = 0;
    for (; std::isdigit(static_cast<unsigned char>(*text)); ++text) {
        value = value * 10 + (*text - '0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1; // enough to know it clamps
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

} // namespace

int GetIntArg(char const *argument, char const *key, int defaultValue)
{
    char const *value = ValueOf(argument, key);
    return value ? ReadClampedInt(value) : defaultValue;
}

bool GetBoolArg(char const *argument, char const *key)
{
    char const *value = ValueOf(argument, key);
    return value && strcasecmp(value, "true") == 0;
}

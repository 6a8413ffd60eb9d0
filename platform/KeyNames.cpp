/*
 * Turns key codes into names and names back into codes. KeyName builds a name by rule for digits,
 * letters, keypad digits and function keys, takes the rest from a fixed list and falls back to
 * "unnamed" plus the number. The reverse lookup searches a table filled by KeyName itself, so both
 * directions agree for the codes in range.
 */
#include "platform/KeyNames.h"

#include <array>
#include <cctype>
#include <charconv>

namespace {

// Returns null for a code without a fixed name, which tells KeyName to use its numbered fallback.
char const *FixedKeyName(int code)
{
    switch (code) {
    case 8: return "Backspace";
    case 9: return "Tab";
    case 13: return "Enter";
    case 16: return "Shift";
    case 17: return "Ctrl";
    case 18: return "Alt";
    case 19: return "Pause";
    case 20: return "Capslock";
    case 27: return "Esc";
    case 32: return "Space";
    case 33: return "PgUp";
    case 34: return "PgDn";
    case 35: return "End";
    case 36: return "Home";
    case 37: return "Left";
    case 38: return "Up";
    case 39: return "Right";
    case 40: return "Down";
    case 45: return "Insert";
    case 106: return "*";
    case 107: return "Keypad +";
    case 109: return "Keypad -";
    case 110: return "Keypad Del";
    case 111: return "Keypad Slash";
    case 127: return "Del";
    case 144: return "NumLock";
    case 145: return "ScrLock";
    case 186: return ":";
    case 187: return "=";
    case 188: return ",";
    case 189: return "-";
    case 190: return ".";
    case 191: return "/";
    case 192: return "\"";
    case 219: return "[";
    case 220: return "\\";
    case 221: return "]";
    case 223: return "~";
    default: return nullptr;
    }
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // tolower is undefined for negative values other than EOF, so bytes above 127 must go
        // through unsigned char first.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// Built once, on the first lookup, by asking KeyName for each code in turn.
std::array<std::string, kKeyCodeCount> const &NameTable()
{
    static std::array<std::string, kKeyCodeCount> const table = [] {
        std::array<std::string, kKeyCodeCount> names;
        for (int code = 0; code < kKeyCodeCount; ++code)
            names[code] = KeyName(code);
        return names;
    }();
    return table;
}

} // namespace

std::string KeyName(int code)
{
    if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z'))
        return std::string(1, static_cast<char>(code));
    if (code >= 96 && code <= 105)
        return "Keypad " + std::to_string(code - 96);
    // Code 112 gives "F1" and code 123 gives "F12".
    if (code >= 112 && code <= 123)
        return "F" + std::to_string(code - 111);
    if (char const *name = FixedKeyName(code))
        return name;
    return "unnamed" + std::to_string(code);
}

int KeyCodeFromName(std::string_view name)
{
    std::array<std::string, kKeyCodeCount> const &names = NameTable();
    for (int code = 0; code < kKeyCodeCount; ++code) {
        if (EqualsIgnoringCase(names[code], name))
            return code;
    }
    // "unnamed" followed by a plain decimal number that names a real code. Anything larger
    // would index the key arrays out of bounds.
    constexpr std::string_view prefix = "unnamed";
    // A bare "unnamed" has no digits to parse and is refused here too.
    if (name.size() <= prefix.size() || !EqualsIgnoringCase(name.substr(0, prefix.size()), prefix))
        return -1;
    // "unnamed65" gets this far because the table lists code 65 as "A"; the parse then returns 65.
    std::string_view const digits = name.substr(prefix.size());
    int code = -1;
    auto const [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), code);
    // The end check refuses trailing characters, as in "unnamed12x"; "unnamed300" parses but fails
    // the range check.
    if (error != std::errc() || end != digits.data() + digits.size() || code < 0 || code >= kKeyCodeCount)
        return -1;
    return code;
}

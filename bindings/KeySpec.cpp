/*
 * Turns the text of a key binding into a key code and modifier bits, and codes back into display
 * text or the characters a key types. Parsing strips modifier prefixes from the front until none
 * is left; what remains has to be a key as a whole. The functions share no state, and the views
 * returned by KeyCharacters point to static strings, so they stay valid.
 */
#include "bindings/KeySpec.h"

#include "bindings/ShortcutRecord.h"
#include "platform/KeyNames.h"

#include <cctype>
#include <charconv>
#include <strings.h>

namespace {

// Leaves text as it was unless the prefix matches. The size is tested first because a view need
// not end in a zero, and strncasecmp could read past its end.
bool TakePrefix(std::string_view &text, std::string_view prefix)
{
    if (text.size() < prefix.size() || strncasecmp(text.data(), prefix.data(), prefix.size()) != 0)
        return false;
    text.remove_prefix(prefix.size());
    return true;
}

constexpr int kFunctionKeyBase = 111; // F1 is 112

} // namespace

bool ParseKeySpec(std::string_view keyText, int &keyCode, int &modifiers)
{
    // Written even when the parse then fails, unlike keyCode. "Ctrl+Shift+F5" sets 4 and then 1,
    // giving 5, and the key becomes 5 + 111 = 116.
    modifiers = 0;
    for (;;) {
        if (TakePrefix(keyText, "Ctrl+"))
            modifiers |= 4;
        else if (TakePrefix(keyText, "Shift+"))
            modifiers |= 1;
        else if (TakePrefix(keyText, "Alt+"))
            modifiers |= 2;
        else
            break;
    }
    if (keyText.size() == 3 && strncasecmp(keyText.data(), "tab", 3) == 0) {
        keyCode = 9;
        return true;
    }
    // The digit test leaves a plain "f" to the name lookup below. "F25" and "F5x" fail here and
    // are not looked up.
    if (keyText.size() >= 2 && (keyText[0] == 'f' || keyText[0] == 'F') && std::isdigit(static_cast<unsigned char>(keyText[1]))) {
        int number = 0;
        auto const [end, error] = std::from_chars(keyText.data() + 1, keyText.data() + keyText.size(), number);
        if (error != std::errc() || end != keyText.data() + keyText.size() || number < 1 || number > 24)
            return false;
        keyCode = number + kFunctionKeyBase;
        return true;
    }
    int const code = KeyCodeFromName(keyText);
    if (code <= 0)
        return false;
    keyCode = code;
    return true;
}

std::string ModifierText(int modifiers)
{
    std::string text;
    if (modifiers & kModifierShift)
        text += "+Shift";
    if (modifiers & kModifierAlt)
        text += "+Alt";
    if (modifiers & kModifierCtrl)
        text += "+Ctrl";
    // Every part starts with "+", so the first character is dropped; substr(1) on an empty string
    // would throw.
    return text.empty() ? text : text.substr(1);
}

std::string_view KeyCharacters(int keyCode)
{
    // Two characters a key, so the offset is twice the distance from the first key: '3' is 3
    // places after '0', and offset 6 holds "3#".
    static char const letters[] = "AaBbCcDdEeFfGgHhIiJjKkLlMmNnOoPpQqRrSsTtUuVvWwXxYyZz";
    static char const digits[] = "0)1!2@3#4$5%6^7&8*9(";
    if (keyCode >= 'A' && keyCode <= 'Z')
        return std::string_view(letters + 2 * (keyCode - 'A'), 2);
    if (keyCode >= '0' && keyCode <= '9')
        return std::string_view(digits + 2 * (keyCode - '0'), 2);
    if (keyCode >= 96 && keyCode <= 105) // keypad digits
        return std::string_view("0123456789" + (keyCode - 96), 1);
    switch (keyCode) {
    case 8: return "\b";
    case 9: return "\t";
    case 13: return "\r";
    case 32: return " ";
    case 106: return "*";
    case 107: return "+";
    case 109: return "-";
    case 110: return ".";
    case 111: return "/";
    case 127: return "\x7f";
    case 186: return ";:";
    case 187: return "=+";
    case 188: return ",<";
    case 189: return "-_";
    case 190: return ".>";
    case 191: return "/?";
    case 192: return "`~";
    case 219: return "[{";
    case 220: return "\\|";
    case 221: return "]}";
    case 222: return "'\"";
    default: return "";
    }
}

std::string KeyComboText(int keyCode, int modifiers)
{
    std::string text;
    if (modifiers & kModifierAlt)
        text += "Alt+";
    if (modifiers & kModifierCtrl)
        text += "Ctrl+";
    if (modifiers & kModifierShift)
        text += "Shift+";
    return text + KeyName(keyCode);
}

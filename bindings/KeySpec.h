// The key part of a binding as written in config_keys.txt: modifiers, then the key's name,
// e.g. "Ctrl+Shift+F5", "Alt+Left", "tab", "unnamed96".
#pragma once

#include <string>
#include <string_view>

// Reads "Ctrl+", "Shift+" and "Alt+" (any case, any order, repeatable), then "tab", an F key
// or a key name. False when the key is not recognised.
bool ParseKeySpec(std::string_view keyText, int &keyCode, int &modifiers);

// "Shift", "+Alt", "+Ctrl" for the modifier bits in that order, without a leading "+".
std::string ModifierText(int modifiers);

// A key as menus and the command palette show it: "Alt+", "Ctrl+", "Shift+", then the
// key's name ("Ctrl+Shift+P").
std::string KeyComboText(int keyCode, int modifiers);

// The characters that the key types, unshifted and shifted, on a US layout ("" when it
// types none); a binding that fires on the key takes one of them out of the typed text.
std::string_view KeyCharacters(int keyCode);

// Names of the virtual key codes 0..255, as written in the key configuration file.
#pragma once

#include <string>
#include <string_view>

// Key codes are Windows virtual-key numbers; the Delete key is recorded as 127.
constexpr int kKeyCodeCount = 256;

// The key's name: "A", "7", "Keypad 5", "PgUp", "F12"... or "unnamed<code>". Codes outside
// 0..255 are named the same way ("unnamed300") so that callers never index out of range.
std::string KeyName(int code);

// The first code 0..255 whose name equals the given one without regard to case; else, for
// "unnamed<n>" with n from 0 to 255, that n; else -1.
int KeyCodeFromName(std::string_view name);

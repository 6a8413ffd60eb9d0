// One key binding: a key combination that sends one text command while the right widget
// has the focus.
#pragma once

#include <optional>
#include <string>

enum ShortcutModifier : int {
    kModifierShift = 1,
    kModifierAlt = 2,
    kModifierCtrl = 4,
};

enum ShortcutFlag : int {
    kFlagUpEvent = 1,     // fires when the key is released instead of pressed
    kFlagPassThrough = 2, // never consumes the key event
};

struct ShortcutRecord {
    int keyCode = 0; // virtual-key code; 0 means none
    int modifiers = 0;
    int flags = 0;
    std::string object;
    std::string command;
    std::optional<std::string> argument;
    // "global", or the name of a widget that must be focused or inside the focus. Empty
    // means "the same as the object" when the record is added.
    std::string focus;
    // A chord ("Ctrl+K Ctrl+D"): the key pressed first, then keyCode with modifiers.
    int firstKeyCode = 0; // 0: a single key
    int firstModifiers = 0;

    bool IsGlobal() const;
    bool IsChord() const { return firstKeyCode != 0; }
    // As menus and the command palette show it: "Ctrl+S", "Ctrl+K Ctrl+D".
    std::string KeyText() const;
    // The same key (or chord), modifiers, press or release, and focus (any letter case):
    // one binding replaces the other.
    bool SameTrigger(ShortcutRecord const &other) const;
};

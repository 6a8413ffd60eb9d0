// The keyboard shortcut table: every key binding of the editor, from data/config_keys.txt
// first, then those that widgets register as they are built (button and tick box hotkeys).
// Once per frame Process turns this frame's key events into commands and this frame's
// typed characters into "insert_text" for the focused widget.
//
// Process-wide as Service<KeyboardShortcuts>; made before the window.
#pragma once

#include "bindings/ShortcutRecord.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class InputManager;

// The user's own key file, in the per-user folder; read after the shipped one.
constexpr char const kUserKeysFileName[] = "config_keys.txt";
class ShortcutFocus;

class KeyboardShortcuts {
public:
    // Adds the bindings of a config_keys.txt file. A line for the same key, modifiers, press
    // or release, and focus as an earlier one (of this file or one read before) replaces
    // it; "key=<keys> object=<receiver> unbind" (or focus=<widget> in place of the object)
    // removes it. Each damaged line is one warning box that names the file and the line,
    // and is skipped; so is a line whose receiver's command table lacks its command. False
    // (with the reason) when the file cannot be read.
    bool LoadFile(std::string const &path, std::string &reason);

    // A widget's own hotkey. A record with the same key, modifiers and focus already
    // there gives a warning (unless that one passes the key through); it is added anyway.
    void RegisterShortcut(ShortcutRecord record);
    // The first binding of that command: object and command equal without regard to case,
    // and the arguments both absent or equal without regard to case.
    ShortcutRecord const *FindShortcut(char const *object, char const *command, char const *argument) const;

    // Sends the commands of this frame's keys. The first key of a chord (a binding of two
    // keys in turn) is taken and waits for the second: the binding of both fires; Escape,
    // or any other key, gives up (the other key saying so on the status bar).
    void Process(InputManager &input, ShortcutFocus &focus);
    // While a chord's first key waits: what the status bar shows ("Ctrl+K was pressed:
    // ..."); "" otherwise.
    std::string PendingChordText() const;

    std::vector<ShortcutRecord> const &Records() const { return m_records; }

private:
    void AdvanceChord(InputManager &input, ShortcutFocus &focus, int heldModifiers);
    static bool InScope(ShortcutRecord const &record, ShortcutFocus &focus);

    std::vector<ShortcutRecord> m_records;
    std::optional<ShortcutRecord> m_chordFirst; // the chord whose first key was pressed
};

// The table of data/config_keys.txt, then of the user's own key file (userPath; absent or
// empty is no change). A shipped file that cannot be read stops the program ("Couldn't
// open '<path>'"): without its bindings the editor cannot be used.
std::unique_ptr<KeyboardShortcuts> LoadKeyboardShortcuts(std::string const &path, std::string const &userPath = "");

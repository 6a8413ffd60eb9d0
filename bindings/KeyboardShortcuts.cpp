/*
 * Matches the keys of a frame against the registered bindings and sends their commands, then sends
 * the remaining typed text to the focused object. Process fixes the order: chords first, then
 * bindings tied to a focus, then global ones, then text. Each stage sees only the input that the
 * earlier ones did not consume, so changing the order changes which binding wins. The one state
 * kept between frames, besides the list of bindings, is the chord whose first key was pressed.
 */
#include "bindings/KeyboardShortcuts.h"

#include "bindings/KeySpec.h"
#include "bindings/ShortcutFocus.h"
#include "commands/CommandSender.h"
#include "commands/StatusMessages.h"
#include "foundation/Diagnostics.h"
#include "platform/InputManager.h"
#include "platform/KeyNames.h"

#include <strings.h>

namespace {

bool SameName(std::string const &a, char const *b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

// Shift, Ctrl and Alt bound on their own fire whatever else is held.
bool IsModifierKey(int keyCode)
{
    return keyCode == InputManager::kKeyShift || keyCode == InputManager::kKeyCtrl ||
           keyCode == InputManager::kKeyAlt;
}

int HeldModifiers(InputManager const &input)
{
    return (input.IsKeyHeld(InputManager::kKeyShift) ? kModifierShift : 0) |
           (input.IsKeyHeld(InputManager::kKeyAlt) ? kModifierAlt : 0) |
           (input.IsKeyHeld(InputManager::kKeyCtrl) ? kModifierCtrl : 0);
}

bool Matches(ShortcutRecord const &record, InputManager const &input, int heldModifiers)
{
    if (record.IsChord())
        return false; // only after its first key (KeyboardShortcuts::AdvanceChord)
    bool const happened = (record.flags & kFlagUpEvent) ? input.WasKeyReleased(record.keyCode)
                                                        : input.WasKeyPressed(record.keyCode);
    // The modifiers have to be equal, not just included: a binding on Ctrl+S stays silent while
    // Ctrl+Shift is held.
    return happened && (IsModifierKey(record.keyCode) || record.modifiers == heldModifiers);
}

// The key is used up: later bindings do not see it, and it does not type its character.
void ConsumeKey(ShortcutRecord const &record, InputManager &input)
{
    if (record.flags & kFlagUpEvent)
        input.ConsumeKeyReleased(record.keyCode);
    else
        input.ConsumeKeyPressed(record.keyCode);
    // One press takes out at most one typed character, the first that this key can type: for the
    // key '3' either "3" or "#". The loop returns right after consuming, so the view is not read
    // once the input has changed.
    std::string_view const typed = input.GetCharacters();
    for (char const character : typed) {
        if (KeyCharacters(record.keyCode).find(character) != std::string_view::npos) {
            input.ConsumeTypedCharacter(character);
            return;
        }
    }
}

char const *ArgumentOf(ShortcutRecord const &record)
{
    return record.argument ? record.argument->c_str() : nullptr;
}

// The length of the UTF-8 character that starts with this byte; a byte that cannot start
// one is a character of its own.
size_t CharacterLength(std::string_view text, size_t at)
{
    unsigned char const lead = static_cast<unsigned char>(text[at]);
    size_t length = lead >= 0xf0 && lead < 0xf8 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 1;
    size_t taken = 1;
    // Stops early at a byte that does not continue the character, or at the end of the text: a
    // stray 0xE9 before a space announces 3 bytes but counts as 1. The result is at least 1, so a
    // caller stepping by it always advances.
    while (taken < length && at + taken < text.size() && (static_cast<unsigned char>(text[at + taken]) & 0xc0) == 0x80)
        ++taken;
    return taken;
}

} // namespace

bool ShortcutRecord::IsGlobal() const
{
    return SameName(focus, "global");
}

std::string ShortcutRecord::KeyText() const
{
    std::string const last = KeyComboText(keyCode, modifiers);
    return IsChord() ? KeyComboText(firstKeyCode, firstModifiers) + " " + last : last;
}

void KeyboardShortcuts::RegisterShortcut(ShortcutRecord record)
{
    // Filled in before the comparison below, which needs the final focus.
    if (record.focus.empty())
        record.focus = record.object;
    // A clash is reported but the new record is still added. Both keys of a chord are compared, so
    // two chords that share only their first key do not clash, and an existing pass-through
    // binding is exempt because it leaves the key to others.
    for (ShortcutRecord const &existing : m_records) {
        if (existing.keyCode != record.keyCode || existing.modifiers != record.modifiers ||
            existing.firstKeyCode != record.firstKeyCode || existing.firstModifiers != record.firstModifiers ||
            !SameName(existing.focus, record.focus.c_str()) || (existing.flags & kFlagPassThrough))
            continue;
        ReleaseWarning(false,
                       "Two keyboard shortcut actions registered for the same key combination.\n1: %s %s\n2: %s "
                       "%s\nKey combination is %s+%s",
                       record.object.c_str(), record.command.c_str(), existing.object.c_str(),
                       existing.command.c_str(), ModifierText(record.modifiers).c_str(),
                       KeyName(record.keyCode).c_str());
    }
    m_records.push_back(std::move(record));
}

// The first registered match wins, ignoring case. The object and command must not be null; a null
// argument finds only a binding without one. The pointer leads into m_records, so do not keep it
// across a RegisterShortcut.
ShortcutRecord const *KeyboardShortcuts::FindShortcut(char const *object, char const *command,
                                                      char const *argument) const
{
    for (ShortcutRecord const &record : m_records) {
        if (!SameName(record.object, object) || !SameName(record.command, command))
            continue;
        bool const argumentsMatch = !argument ? !record.argument : record.argument && SameName(*record.argument, argument);
        if (argumentsMatch)
            return &record;
    }
    return nullptr;
}

// ---- Chords

namespace {

constexpr int kEscape = 27;

// The key pressed in this frame that is not Shift, Ctrl or Alt; 0 for none.
int PressedKey(InputManager const &input)
{
    // The lowest code wins when several keys go down in one frame. Skipping the modifiers lets the
    // user press Ctrl for the second key without ending the chord.
    for (int code = 1; code < 256; ++code)
        if (!IsModifierKey(code) && input.WasKeyPressed(code))
            return code;
    return 0;
}

// The key is taken by the chord: no binding sees it and it types nothing.
void ConsumePress(int keyCode, InputManager &input)
{
    ShortcutRecord record;
    record.keyCode = keyCode;
    ConsumeKey(record, input);
}

} // namespace

bool KeyboardShortcuts::InScope(ShortcutRecord const &record, ShortcutFocus &focus)
{
    return record.IsGlobal() ? focus.TakesGlobal(record.object.c_str()) : focus.IsInFocus(record.focus.c_str());
}

// Works in two steps, on different presses. The first remembers a chord that starts with the key;
// the second compares the next key with every chord sharing that start, not just the remembered
// one. There is no time limit between them.
void KeyboardShortcuts::AdvanceChord(InputManager &input, ShortcutFocus &focus, int held)
{
    int const key = PressedKey(input);
    if (!key)
        return;
    if (!m_chordFirst) {
        for (ShortcutRecord const &record : m_records) {
            if (record.IsChord() && record.firstKeyCode == key && record.firstModifiers == held && InScope(record, focus)) {
                m_chordFirst = record;
                ConsumePress(key, input);
                return;
            }
        }
        return;
    }
    // Copied before the reset, since the search and the message still need the first key. Whatever
    // the second key is, the wait ends here and the key is consumed, so a wrong one neither types
    // nor fires another binding.
    ShortcutRecord const first = *m_chordFirst;
    m_chordFirst.reset();
    ConsumePress(key, input);
    if (key == kEscape && held == 0)
        return; // given up
    for (size_t i = 0; i < m_records.size(); ++i) {
        // A copy, because the command may register a binding and so move the records while its
        // strings are in use.
        ShortcutRecord const record = m_records[i];
        if (record.IsChord() && record.firstKeyCode == first.firstKeyCode &&
            record.firstModifiers == first.firstModifiers && record.keyCode == key && record.modifiers == held &&
            InScope(record, focus)) {
            SendCommandAndFree(record.IsGlobal() ? "KeyboardShortcutManager" : "Keyboard shortcut",
                               record.object.c_str(), record.command.c_str(), ArgumentOf(record));
            return;
        }
    }
    ShowMessage("%s %s is not bound to a command", KeyComboText(first.firstKeyCode, first.firstModifiers).c_str(),
                KeyComboText(key, held).c_str());
}

std::string KeyboardShortcuts::PendingChordText() const
{
    if (!m_chordFirst)
        return "";
    return KeyComboText(m_chordFirst->firstKeyCode, m_chordFirst->firstModifiers) +
           " was pressed: waiting for the chord's second key (Esc gives up)";
}

void KeyboardShortcuts::Process(InputManager &input, ShortcutFocus &focus)
{
    // Read once, so that all bindings of the frame are judged by the same modifiers, whatever the
    // commands do.
    int const held = HeldModifiers(input);
    AdvanceChord(input, focus, held);
    // By index: a command may build a widget that registers a binding of its own.
    for (size_t i = 0; i < m_records.size(); ++i) {
        if (m_records[i].IsGlobal() || !Matches(m_records[i], input, held) ||
            !focus.IsInFocus(m_records[i].focus.c_str()))
            continue;
        ShortcutRecord const record = m_records[i];
        CommandValue const result =
            SendCommand("Keyboard shortcut", record.object.c_str(), record.command.c_str(), ArgumentOf(record));
        // A command that was not handled leaves the key to later bindings, to the global ones and
        // to typing; so does a pass-through binding.
        if (result.IsHandled() && !(record.flags & kFlagPassThrough))
            ConsumeKey(record, input);
    }

    // Global bindings come second, so a focused one that handled the key hides them. They do not
    // consume it themselves: two on the same key both fire.
    for (size_t i = 0; i < m_records.size(); ++i) {
        if (!m_records[i].IsGlobal() || !Matches(m_records[i], input, held) ||
            !focus.TakesGlobal(m_records[i].object.c_str()))
            continue;
        ShortcutRecord const record = m_records[i];
        SendCommandAndFree("KeyboardShortcutManager", record.object.c_str(), record.command.c_str(), ArgumentOf(record));
    }

    // A copy: the commands may not change this frame's input, but the focus may move.
    std::string const typed(input.GetCharacters());
    for (size_t at = 0; at < typed.size();) {
        size_t const length = CharacterLength(typed, at);
        // Asked again for each character, as the previous insert_text may have moved the focus.
        // With nothing focused the character is dropped.
        if (char const *name = focus.FocusedName())
            SendCommandAndFree("KeyboardShortcutManager", name, "insert_text", typed.substr(at, length).c_str());
        at += length;
    }
}

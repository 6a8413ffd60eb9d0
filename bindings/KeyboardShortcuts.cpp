#include "bindings/KeyboardShortcuts.h"

#include "bindings/KeySpec.h"
#include "bindings/ShortcutFocus.h"
#include "commands/CommandSender.h"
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
    bool const happened = (record.flags & kFlagUpEvent) ? input.WasKeyReleased(record.keyCode)
                                                        : input.WasKeyPressed(record.keyCode);
    return happened && (IsModifierKey(record.keyCode) || record.modifiers == heldModifiers);
}

// The key is used up: later bindings do not see it, and it does not type its character.
void ConsumeKey(ShortcutRecord const &record, InputManager &input)
{
    if (record.flags & kFlagUpEvent)
        input.ConsumeKeyReleased(record.keyCode);
    else
        input.ConsumeKeyPressed(record.keyCode);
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
    while (taken < length && at + taken < text.size() && (static_cast<unsigned char>(text[at + taken]) & 0xc0) == 0x80)
        ++taken;
    return taken;
}

} // namespace

bool ShortcutRecord::IsGlobal() const
{
    return SameName(focus, "global");
}

void KeyboardShortcuts::RegisterShortcut(ShortcutRecord record)
{
    if (record.focus.empty())
        record.focus = record.object;
    for (ShortcutRecord const &existing : m_records) {
        if (existing.keyCode != record.keyCode || existing.modifiers != record.modifiers ||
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

void KeyboardShortcuts::Process(InputManager &input, ShortcutFocus &focus)
{
    int const held = HeldModifiers(input);
    // By index: a command may build a widget that registers a binding of its own.
    for (size_t i = 0; i < m_records.size(); ++i) {
        if (m_records[i].IsGlobal() || !Matches(m_records[i], input, held) ||
            !focus.IsInFocus(m_records[i].focus.c_str()))
            continue;
        ShortcutRecord const record = m_records[i];
        CommandValue const result =
            SendCommand("Keyboard shortcut", record.object.c_str(), record.command.c_str(), ArgumentOf(record));
        if (result.IsHandled() && !(record.flags & kFlagPassThrough))
            ConsumeKey(record, input);
    }

    if (!focus.IsModal()) {
        for (size_t i = 0; i < m_records.size(); ++i) {
            if (!m_records[i].IsGlobal() || !Matches(m_records[i], input, held))
                continue;
            ShortcutRecord const record = m_records[i];
            SendCommandAndFree("KeyboardShortcutManager", record.object.c_str(), record.command.c_str(),
                               ArgumentOf(record));
        }
    }

    // A copy: the commands may not change this frame's input, but the focus may move.
    std::string const typed(input.GetCharacters());
    for (size_t at = 0; at < typed.size();) {
        size_t const length = CharacterLength(typed, at);
        if (char const *name = focus.FocusedName())
            SendCommandAndFree("KeyboardShortcutManager", name, "insert_text", typed.substr(at, length).c_str());
        at += length;
    }
}

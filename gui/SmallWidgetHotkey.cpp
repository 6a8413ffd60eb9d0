/*
 * Turns a letter into a key code and stores an Alt shortcut for it in the shared table.
 */
#include "gui/SmallWidgetHotkey.h"

#include "bindings/KeyboardShortcuts.h"
#include "foundation/Service.h"
#include "platform/KeyNames.h"

#include <cctype>

void RegisterAltHotkey(char letter, char const *receiver, char const *command, char const *focus)
{
    KeyboardShortcuts *shortcuts = Service<KeyboardShortcuts>::Get();
    // The cast is needed because toupper is undefined for negative char values, which letters
    // outside ASCII may have.
    int const code = KeyCodeFromName(std::string(1, char(std::toupper(static_cast<unsigned char>(letter)))));
    if (!shortcuts || code <= 0)
        return;
    ShortcutRecord record;
    record.keyCode = code;
    record.modifiers = kModifierAlt;
    record.object = receiver;
    record.command = command;
    record.focus = focus;
    shortcuts->RegisterShortcut(std::move(record));
}

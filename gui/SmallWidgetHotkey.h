// The Alt+letter binding that buttons and tick boxes register for their underlined letter.
#pragma once

// Registers Alt + the letter (by its upper-case key code) sending the command to the
// receiver while the focus widget (or one inside it) has the focus. Letters without a key,
// or no shortcut table, register nothing.
void RegisterAltHotkey(char letter, char const *receiver, char const *command, char const *focus);

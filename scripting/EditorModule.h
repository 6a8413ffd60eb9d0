// The built-in Python module `editor`: send_command, system and rename.
#pragma once

// Adds `editor` to the built-in modules; must be called before the interpreter starts.
bool RegisterEditorModule();

// The value `editor.system` answers for a wait status from system(): the command's exit
// status, 128 + the signal for a command killed by a signal (as shells report it), and
// -1 when the command could not be run at all.
int ExitStatusFromSystem(int waitStatus);

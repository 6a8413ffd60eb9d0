// Commands posted from any thread, run on the main thread once per frame.
#pragma once

// Queues a copy of the command and wakes the frame loop from its rest (WakeFrameLoop), so
// the command runs in the next frame; callable from any thread. The argument may be nullptr.
void PostCommand(char const *sender, char const *object, char const *command, char const *argument);

// Runs every queued command in posting order (main thread). A command posted from the
// main thread during the drain runs in the same drain; other threads wait for the drain.
void DispatchPostedCommands();

// SIGINT and SIGTERM become the program's close request, so that they pass through the
// same questions about unsaved documents as the window's close button.
#pragma once

void InstallCloseSignalHandlers();

// True once for each time a close signal arrived since the last call.
bool TakeCloseSignal();

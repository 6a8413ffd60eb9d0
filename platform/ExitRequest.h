// The request to end the program ("Exit" command, the window's close button, SIGINT,
// SIGTERM). The frame loop latches it once per frame; the document manager may still
// cancel it to ask about unsaved documents.
#pragma once

void RequestAppExit();
// Returns whether an exit was requested since the last call, and clears the request.
bool TakeAppExitRequest();

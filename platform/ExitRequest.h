// The request to end the program ("Exit" command, the window's close button, a close
// signal). The frame loop latches it once per frame; the document manager may still
// cancel it to ask about unsaved documents - except after a close signal, whose sender
// waits for no answer: then the unsaved documents are kept for the next run instead.
#pragma once

void RequestAppExit();
// An exit that asks nothing: it stays so until the program ends.
void RequestAppExitKeepingWork();
// Returns whether an exit was requested since the last call, and clears the request.
bool TakeAppExitRequest();
// Whether an exit that asks nothing was requested.
bool IsExitKeepingWork();

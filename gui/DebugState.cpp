/*
 * Answers for the status bar and the gutter, treating a null state as detached.
 */
#include "gui/DebugState.h"

std::string DebugStatusText(DebugState const *state)
{
    if (!state || !state->IsAttached())
        return {};
    return state->IsRunning() ? "Status: Running" : "Status: Paused";
}

bool IsProgramCounterAt(DebugState const *state, std::string const &path, int line)
{
    std::string file;
    int pcLine = 0;
    // The order matters: pcLine and file are compared only after GetProgramCounter has filled
    // them.
    return state && state->IsAttached() && !state->IsRunning() && state->GetProgramCounter(file, pcLine) &&
           pcLine == line && file == path;
}

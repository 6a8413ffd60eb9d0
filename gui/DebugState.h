// What a debugging run shows outside the debugger itself: "Status: Running" or "Paused"
// on the status bar, and the program-counter arrow in the document view's gutter. The
// debugger front-end (in scripting/, above the widgets) installs itself as this service.
#pragma once

#include <string>

class DebugState {
public:
    virtual ~DebugState() = default;
    virtual bool IsAttached() const = 0;
    virtual bool IsRunning() const = 0;
    // The program counter's file and 0-based line; false when none is known.
    virtual bool GetProgramCounter(std::string &file, int &line) const = 0;
};

// "Status: Running" or "Status: Paused" while a run is attached; empty otherwise.
std::string DebugStatusText(DebugState const *state);
// Whether the paused program's counter is on this line of this file (paths compared
// exactly).
bool IsProgramCounterAt(DebugState const *state, std::string const &path, int line);

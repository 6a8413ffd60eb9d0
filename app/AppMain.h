// The application: creates the process-wide services in order, runs the frame loop until
// an exit is latched, and writes the per-user state at shut-down.
#pragma once

#include <functional>
#include <string>

class ServiceStack;

// file: an absolute path to open, or empty. The services of the program are added to the
// caller's stack (which already holds the platform and the program's paths), so that the
// caller ends them all, in the reverse order, after the loop. Returns the exit status.
int AppMain(std::string const &file, ServiceStack &services);

// One frame's input and update half, and its drawing half (the frame loop runs both).
void AdvanceFrame();
void RenderFrame();
// One pass of the frame loop: the frame, then the rest until the next one is due (unless
// the frame latched the exit).
void RunFrame();

// The clock the frame loop reads: GetHighResTime unless a test or a benchmark sets one
// (an empty function restores it).
void SetFrameClock(std::function<double()> clock);

// The time between the previous frame's update and this one's, never negative.
double GetFrameDuration();


// The program's clocks, both in seconds since their first use, both safe from any thread.
//
// GetHighResTime is the frame loop's clock: it never jumps forward more than one second
// between two calls, so a process paused in a debugger or a suspended laptop does not make
// animations leap. Its gaps are swallowed whoever calls it, so a thread that sleeps for a
// second between two readings would never see time pass: threads and real deadlines use
// GetSteadyTime, which tells the time as it is.
#pragma once

double GetHighResTime();
double GetSteadyTime();

// The program's clock: seconds since the first call, on a monotonic clock.
// Safe from any thread. Never jumps forward more than one second between two calls, so a
// process paused in a debugger or a suspended laptop does not make animations leap.
#pragma once

double GetHighResTime();

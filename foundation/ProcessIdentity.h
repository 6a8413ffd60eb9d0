// Which process wrote a file: its id and its start time, so that a process id the system
// has since given to another program is not taken for the writer still running.
#pragma once

#include <sys/types.h>

struct ProcessIdentity {
    pid_t pid = 0;
    unsigned long long startTicks = 0; // clock ticks after boot, from /proc/<pid>/stat

    bool operator==(ProcessIdentity const &other) const = default;
};

ProcessIdentity CurrentProcessIdentity();
// True while the process is running (and is the same process, not a reused id).
bool IsProcessAlive(ProcessIdentity const &identity);

// Runs another program with an argument vector - never through a shell, so no part of
// an argument can change what runs - and collects its standard output.
#pragma once

#include <mutex>
#include <string>
#include <sys/types.h>
#include <vector>

struct ProgramResult {
    bool started = false;  // false when the program could not be found or run
    int exitStatus = -1;   // its exit status; -1 when it was ended by a signal
    std::string output;    // what it wrote to standard output
};

// Lets another thread end a program that RunProgram waits for: Cancel sends it SIGTERM,
// and a program not yet started is never started.
class ProgramCancel {
public:
    void Cancel();
    bool IsCancelled() const;

private:
    friend ProgramResult RunProgram(std::vector<std::string> const &, ProgramCancel *);
    // Records the running program; false when the cancel came first (the caller ends it).
    bool SetRunning(pid_t pid);

    mutable std::mutex m_lock;
    pid_t m_pid = -1;
    bool m_cancelled = false;
};

// Looks the program (argv[0]) up on PATH. Standard input is /dev/null; standard error is
// inherited. Waits for the program to end.
ProgramResult RunProgram(std::vector<std::string> const &argv, ProgramCancel *cancel = nullptr);

// The full path of an executable program found on PATH (or the name itself when it holds
// a "/" and is executable); empty when there is none.
std::string FindProgramOnPath(std::string const &name);

// Runs another program with an argument vector - never through a shell, so no part of
// an argument can change what runs - and collects its standard output.
#pragma once

#include <string>
#include <vector>

struct ProgramResult {
    bool started = false;  // false when the program could not be found or run
    int exitStatus = -1;   // its exit status; -1 when it was ended by a signal
    std::string output;    // what it wrote to standard output
};

// Looks the program (argv[0]) up on PATH. Standard input is /dev/null; standard error is
// inherited. Waits for the program to end.
ProgramResult RunProgram(std::vector<std::string> const &argv);

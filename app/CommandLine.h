// The command line: at most one file, and the options --help, --version, --new-instance
// and --command-reference.
#pragma once

#include <string>

struct CommandLine {
    enum class Action { Run, ShowHelp, ShowVersion, ShowCommandReference, BadUsage };

    Action action = Action::Run;
    bool newInstance = false; // never hand the file to a running instance
    std::string file;         // as typed; empty when none
    std::string problem;      // for BadUsage: what was wrong
};

CommandLine ParseCommandLine(int argc, char const *const *argv);

// The usage text printed by --help and after a bad option.
char const *UsageText();

// What --version prints: "codeplinket 0.9.0 (built 2027-01-03)" and a newline.
std::string VersionText();

// The name made absolute from the directory the program was started in.
std::string MakeAbsolutePath(std::string const &name, std::string const &currentDirectory);

// The directory the process was started in (getcwd, any length).
std::string GetStartingDirectory();

// Where the program finds its data and keeps the user's files: the ProgramPaths service,
// resolved and installed first thing at start-up (tests install their own).
//
// Data directory: $CODEPLINKET_DATA if set, else "data" beside the executable (the build
// tree), else "../share/codeplinket/data" from the executable's directory (an installed
// program, e.g. /usr/bin and /usr/share). Every data file (key and menu configuration,
// syntax, icons, start-up script) is opened through DataPath().
// Home directory: $XDG_CONFIG_HOME/CodePlinket, else $HOME/.config/CodePlinket, created
// with mode 0700. Every per-user file lies directly in it (HomePath()).
#pragma once

#include <string>

struct ProgramPaths {
    std::string programDirectory; // holds the executable; no trailing "/"
    std::string dataDirectory;    // no trailing "/"
    std::string homeDirectory;    // no trailing "/"
};

// The directory holding the executable (from /proc/self/exe).
std::string ReadProgramDirectory();

// The data directory for a program in that directory, by the rules above. When neither
// directory exists the one beside the executable is answered, so that the message about
// the first missing file names it.
std::string FindDataDirectory(std::string const &programDirectory);

// Fills in all three from the executable's location and the environment, creating the
// home directory. On failure returns false and sets error to the message for the user.
bool ResolveProgramPaths(ProgramPaths &paths, std::string &error);

// The installed service's directories followed by "/" and the name. Asking before the
// service is installed is a broken invariant (fatal).
std::string DataPath(std::string const &relativeName);
std::string HomePath(std::string const &name);
ProgramPaths const &GetProgramPaths();

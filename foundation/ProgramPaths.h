// Where the program finds its data and keeps the user's files: the ProgramPaths service,
// resolved and installed first thing at start-up (tests install their own).
//
// Data directory: $CODEPLINKET_DATA if set, else "data" beside the executable (the build
// tree), else "../share/codeplinket/data" from the executable's directory (an installed
// program, e.g. /usr/bin and /usr/share). Every data file (key and menu configuration,
// syntax, icons, start-up script) is opened through DataPath().
// Home directory: $XDG_CONFIG_HOME/CodePlinket, else $HOME/.config/CodePlinket, created
// with mode 0700: what the user sets (settings, key files; HomePath()).
// State directory: $XDG_STATE_HOME/codeplinket, else $HOME/.local/state/codeplinket, made
// 0700: what the editor remembers between runs (recovery copies, widget history, recent and
// opened files, bookmarks and breakpoints, crash reports; StatePath()). Files that earlier
// versions kept in the home directory are moved there once (MoveStateOutOfHome).
// Cache directory: $XDG_CACHE_HOME/codeplinket, else $HOME/.cache/codeplinket, made 0700:
// what can be made again (CachePath()).
// User data directory: $XDG_DATA_HOME/codeplinket, else $HOME/.local/share/codeplinket,
// never created: the user's own syntax files beside data/'s (UserDataPath()).
// Without HOME, a directory whose variable is unset is the home directory.
#pragma once

#include <string>

struct ProgramPaths {
    std::string programDirectory; // holds the executable; no trailing "/"
    std::string dataDirectory;    // no trailing "/"
    std::string homeDirectory;    // no trailing "/"
    std::string stateDirectory;   // no trailing "/"
    std::string cacheDirectory;   // no trailing "/"
    std::string userDataDirectory; // no trailing "/"; may not exist
};

// The directory holding the executable (from /proc/self/exe).
std::string ReadProgramDirectory();

// The data directory for a program in that directory, by the rules above. When neither
// directory exists the one beside the executable is answered, so that the message about
// the first missing file names it.
std::string FindDataDirectory(std::string const &programDirectory);

// Fills them all in from the executable's location and the environment, creating the home,
// state and cache directories. On failure returns false and sets error to the message for
// the user.
bool ResolveProgramPaths(ProgramPaths &paths, std::string &error);

// The installed service's directories followed by "/" and the name. Asking before the
// service is installed is a broken invariant (fatal).
std::string DataPath(std::string const &relativeName);
std::string HomePath(std::string const &name);
std::string StatePath(std::string const &name);
std::string CachePath(std::string const &name);
std::string UserDataPath(std::string const &name);

// The names of what the editor remembers, which earlier versions kept in the home directory.
extern char const *const kStateFileNames[];
// Moves each of them that is in the home directory and not yet in the state directory
// (a file or a folder), so that the first start after an update finds what the last run
// left. What is already in the state directory is never overwritten. Returns how many were
// moved; a name that cannot be moved is reported with DebugOut and left where it is.
int MoveStateOutOfHome(ProgramPaths const &paths);
ProgramPaths const &GetProgramPaths();

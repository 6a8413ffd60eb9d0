// Where the program finds its data and keeps the user's files.
//
// Data directory: $CODEPLINKET_DATA if set, else "data" beside the executable. Every
// data file (key and menu configuration, syntax, icons, start-up script) is opened through
// DataPath().
// Home directory: $XDG_CONFIG_HOME/CodePlinket, else $HOME/.config/CodePlinket, created
// with mode 0700. Every per-user file lies directly in it (HomePath()).
#pragma once

#include <string>

// The directory holding the executable (from /proc/self/exe), without a trailing "/".
std::string const &GetProgramDirectory();

// The data directory, without a trailing "/".
std::string const &GetDataDirectory();
// The data directory followed by "/" and the relative name.
std::string DataPath(std::string const &relativeName);

// Resolves the home directory from the environment and creates it. On failure returns
// false and sets error to the message for the user.
bool ResolveHomeDirectory(std::string &error);
// The resolved home directory (empty before ResolveHomeDirectory succeeded).
std::string const &GetHomeDirectory();
// The home directory followed by "/" and the name.
std::string HomePath(std::string const &name);

// For tests: use these directories instead of the resolved ones.
void SetDataDirectoryForTesting(std::string const &directory);
void SetHomeDirectoryForTesting(std::string const &directory);

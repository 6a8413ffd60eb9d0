// Completing a path typed on the command line's file prompt (used when there is no dialog
// program): the names in the typed folder that begin with the typed name, and the text
// completed as far as all of them agree. "~" and "~/..." stand for the home folder; a
// relative path is taken from a base folder (the current document's, else the working
// folder). Names may hold blanks and any UTF-8; nothing is quoted.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct PathCompletion {
    std::string text;                 // the typed text, completed as far as every match agrees
    std::vector<std::string> matches; // the matching names, sorted; folders end in "/"
};

// Hidden names are offered only when the typed name starts with ".". A single folder that
// matches gets its "/". The typed folder part is kept as typed (a "~" stays a "~").
PathCompletion CompletePath(std::string_view typed, std::string const &baseFolder, std::string const &home);

// The file a typed answer names: "~" expanded, a relative path joined to the base folder.
// Empty stays empty.
std::string ResolveTypedPath(std::string_view typed, std::string const &baseFolder, std::string const &home);

// The user's home folder ($HOME, else the password database's), for "~".
std::string UserHomeFolder();

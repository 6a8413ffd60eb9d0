// The project a file belongs to, one rule for the whole editor (find in files' starting
// folder, the go-anywhere box's project index, the ignore rules): the nearest folder at or
// above the file's folder holding ".git" (a folder, or the file of a linked worktree), else
// the file's own folder; without a file, the working folder.
#pragma once

#include <string>

// The nearest folder at or above folder (absolute) that holds ".git", or "".
std::string NearestFolderWithGit(std::string const &folder);

// filePath is absolute; "" for no file (the working folder is answered).
std::string FindProjectRoot(std::string const &filePath);

// The git state of the files under a folder, from `git status --porcelain -z` (run without
// a shell): changed files are Modified, untracked and newly added ones New. Paths are made
// relative to the folder; a folder git reports as untracked as a whole is one New entry.
#pragma once

#include "search/FileTreeModel.h"

#include <map>
#include <string>
#include <string_view>

// The marks of a `git status --porcelain -z` output whose paths start with prefix (the
// folder's place in the repository, "" or "a/b/"); entries outside the folder are dropped.
std::map<std::string, GitMark> ParseGitStatus(std::string_view output, std::string_view prefix);

// Runs git in the folder; empty when the folder is in no repository or git is missing.
std::map<std::string, GitMark> ReadGitStatus(std::string const &folder);

// Small questions about files, and creating directories.
#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>

// True when the path names something that exists (a file or a directory; a symbolic link
// counts when its target exists).
bool FileExists(std::string const &path);

// True when the file exists and the user cannot write it: access() says so, or it has no
// write bit at all (root may write anything, yet such a file is meant to be read-only).
bool IsReadOnly(std::string const &path);

// The size in bytes; 0 when it cannot be found.
int64_t FileSize(std::string const &path);

// Creates the directory and any missing parents; new directories get the mode (less the
// umask). True when the directory exists afterwards.
bool CreateDirectoryRecursive(std::string const &path, mode_t mode = 0777);

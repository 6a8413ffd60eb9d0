// Small questions about files, and creating directories.
#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>

// True when the path names something that exists (a file or a directory; a symbolic link
// counts when its target exists).
bool FileExists(std::string const &path);
// True when the path names a directory (or a symbolic link to one).
bool IsDirectory(std::string const &path);

// True when the file exists and the user cannot write it: access() says so, or it has no
// write bit at all (root may write anything, yet such a file is meant to be read-only).
bool IsReadOnly(std::string const &path);

// The size in bytes; 0 when it cannot be found.
int64_t FileSize(std::string const &path);

// The permission bits (07777) of the file a path leads to; -1 when it cannot be found.
int FilePermissions(std::string const &path);

// Opens a regular file for reading without ever waiting in open(): a FIFO or a device where
// a file is expected is refused at once instead of blocking start-up or reading without
// end. Returns the descriptor (close-on-exec, blocking reads), or -1 with the reason in
// error ("Is a directory", "Not a regular file" or the system's text).
int OpenRegularFileForReading(std::string const &path, std::string *error = nullptr);

// Creates the directory and any missing parents; new directories get the mode (less the
// umask). True when the directory exists afterwards.
bool CreateDirectoryRecursive(std::string const &path, mode_t mode = 0777);

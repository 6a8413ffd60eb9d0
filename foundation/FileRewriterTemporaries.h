// The temporary files of the safe rewrite (FileRewriter), and the clean-up of those that a
// killed save left behind.
//
// A temporary lives beside the file it replaces, named "." + the file's name (its first 200
// bytes) + "." + eight letters or digits + ".tmp", and its writer holds an exclusive flock
// on it until it has been renamed into place. One left behind by a process that was killed
// part-way is invisible to the user and would stay for ever, so each save of a file first
// removes the temporaries of that file's pattern that are abandoned: owned by this user,
// not modified for a minute, and locked by nobody.
#pragma once

#include <string>
#include <string_view>

constexpr size_t kTemporaryRandomLetters = 8;
constexpr std::string_view kTemporaryExtension = ".tmp";
// Younger temporaries are left alone whatever their lock says.
constexpr int kAbandonedTemporarySeconds = 60;

// "." + the first 200 bytes of the name + ".": the random letters and ".tmp" follow.
std::string TemporaryNamePrefix(std::string_view fileName);

// Whether the name is one the rewrite of fileName could have given its temporary file.
bool IsTemporaryNameFor(std::string_view name, std::string_view fileName);

// Takes the writer's lock on a freshly created temporary file.
void LockTemporary(int fd);

// Removes the abandoned temporaries of fileName in the directory; returns how many. Other
// files, temporaries in use and those of other users are never touched.
int RemoveAbandonedTemporaries(std::string const &directory, std::string_view fileName);

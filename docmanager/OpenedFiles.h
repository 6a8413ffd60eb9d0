// "opened_files.prj": the files open when the editor last ended, so that the next start
// opens them again at the same lines. One line per file, least recently used first:
//
//   <full path>, <cursor line>
//
// The number after the last ", " is the 0-based cursor line; everything before it is the
// path, taken whole, so commas, blanks and "#" in paths survive. A line without a number
// is a path at line 0. Paths holding a line break cannot be written and are left out; a
// line without a path is skipped with a warning.
#pragma once

#include <set>
#include <string>
#include <vector>

struct OpenedFile {
    std::string path;
    int cursorLine = 0;

    bool operator==(OpenedFile const &other) const = default;
};

// Written through the safe rewrite; false with the reason on failure.
bool WriteOpenedFiles(std::string const &filePath, std::vector<OpenedFile> const &files, std::string &error);
// Empty when the file is missing or unreadable.
std::vector<OpenedFile> ReadOpenedFiles(std::string const &filePath);

// Several instances of the editor share the file, each writing its own open files. What
// one writes: the entries on disk that are not its own (another instance's, in their order)
// and that it did not open or close since its last write, then its own. So a file it
// closed leaves the list, and one that another instance holds comes back with that
// instance's next write.
std::vector<OpenedFile> MergeOpenedFiles(std::vector<OpenedFile> const &onDisk, std::set<std::string> const &changed,
                                         std::vector<OpenedFile> const &ours);
// Reads, merges and writes the file while holding a lock on "<file>.lock", so that two
// instances ending at once do not lose each other's list. False with the reason on failure.
bool UpdateOpenedFiles(std::string const &filePath, std::set<std::string> const &changed,
                       std::vector<OpenedFile> const &ours, std::string &error);

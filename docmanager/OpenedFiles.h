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

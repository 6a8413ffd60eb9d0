// The closed folds of files, kept between runs in a file of the state folder: one line per
// file, its line count when the folds were closed, its folds as "start-end" pairs, a tab
// and the path. A file whose line count differs when it opens again changed outside the
// editor, and its folds are not restored.
#pragma once

#include "docview/FoldRegions.h"

#include <string>
#include <vector>

class FoldMemory {
public:
    // Reads the file (missing or unreadable: nothing remembered).
    explicit FoldMemory(std::string filePath);

    // The folds of the file at this line count (none when it had another).
    std::vector<FoldRange> Folds(std::string const &path, int lineCount) const;
    // Remembers the file's folds (none: forgets it) and writes the file. False, with the
    // reason, when it could not be written; the old file is then untouched.
    bool Remember(std::string const &path, int lineCount, std::vector<FoldRange> const &folds,
                  std::string *error = nullptr);

private:
    struct Entry {
        std::string path;
        int lineCount = 0;
        std::vector<FoldRange> folds;
    };
    std::string m_filePath;
    std::vector<Entry> m_entries; // the latest last
};

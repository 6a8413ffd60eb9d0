// Walks a project's folder tree for the go-anywhere box: the files of each folder in name
// order, then its subfolders in name order, never into version-control folders (".git",
// ".hg", ".svn", ".bzr", "_darcs", "CVS") nor through links to folders (a link can loop),
// leaving out what git ignores (search/GitIgnore.h) as find in files does. Folders that
// cannot be listed are reported and skipped.
#pragma once

#include "foundation/DirectoryWalker.h"

#include <functional>
#include <string>
#include <vector>

bool IsVersionControlFolder(std::string const &name);

// One folder's entries as listed (no order), whether a .gitignore is among them, and the
// first error listing it met (empty without one).
struct ListedFolder {
    std::vector<DirectoryEntry> entries;
    bool hasIgnoreFile = false;
    std::string error;
};
ListedFolder ListFolder(std::string const &folder);

struct TreeFile {
    std::string path;     // root + "/" + relative
    std::string relative; // from the root, "/"-separated
    std::string name;     // the last part
};

// visit returns false to end the walk; keepGoing is asked between folders (a stop flag).
// Returns false when the root itself cannot be listed, with the reason.
bool WalkTree(std::string const &root, std::function<bool(TreeFile const &)> const &visit,
              std::function<void(std::string const &message)> const &folderError, std::string &rootError);

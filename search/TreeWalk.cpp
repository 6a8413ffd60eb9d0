/*
 * Walks a folder tree depth first without recursion, handing each listed file to a visitor.
 * Relative paths wait on a stack; each pass pops one, lists that folder, visits its files in name
 * order and pushes its subfolders. Version-control folders and links to folders are dropped before
 * they reach the stack.
 */
#include "search/TreeWalk.h"

#include "foundation/DirectoryWalker.h"

#include <algorithm>
#include <sys/stat.h>
#include <vector>

namespace {

bool IsSymbolicLink(std::string const &path)
{
    struct stat info {};
    // lstat looks at the link itself, where stat would follow it. A path that cannot be examined
    // counts as no link.
    return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

} // namespace

bool IsVersionControlFolder(std::string const &name)
{
    return name == ".git" || name == ".hg" || name == ".svn" || name == ".bzr" || name == "_darcs" || name == "CVS";
}

bool WalkTree(std::string const &root, std::function<bool(TreeFile const &)> const &visit,
              std::function<void(std::string const &message)> const &folderError, std::string &rootError)
{
    std::vector<std::string> folders = {""}; // relative paths, a stack
    bool first = true;
    while (!folders.empty()) {
        std::string const relative = std::move(folders.back());
        folders.pop_back();
        std::string const folder = relative.empty() ? root : root + "/" + relative;
        DirectoryWalker lister(folder, false);
        std::vector<DirectoryEntry> files;
        std::vector<std::string> subfolders;
        DirectoryEntry entry;
        while (lister.GetNextItem(entry)) {
            if (!entry.isDirectory)
                files.push_back(entry);
            else if (!IsVersionControlFolder(entry.name) && !IsSymbolicLink(entry.path))
                subfolders.push_back(relative.empty() ? entry.name : relative + "/" + entry.name);
        }
        // Nothing has been visited yet when the root fails. A deeper folder still has the entries
        // listed before its error processed.
        if (!lister.Errors().empty()) {
            if (first) {
                rootError = lister.Errors().front().Message();
                return false;
            }
            if (folderError)
                folderError(lister.Errors().front().Message());
        }
        first = false;
        std::sort(files.begin(), files.end(),
                  [](DirectoryEntry const &a, DirectoryEntry const &b) { return a.name < b.name; });
        for (DirectoryEntry const &file : files) {
            TreeFile const tree{file.path, relative.empty() ? file.name : relative + "/" + file.name, file.name};
            // A stop asked for by the visitor is not a failure, so the result is true.
            if (!visit(tree))
                return true;
        }
        // Pushed in reverse so that the stack takes them in name order.
        std::sort(subfolders.rbegin(), subfolders.rend());
        // With subfolders "a" and "b" the stack receives "b", then "a"; "a" and everything below
        // it come before "b".
        folders.insert(folders.end(), subfolders.begin(), subfolders.end());
    }
    return true;
}

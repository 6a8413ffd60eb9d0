/*
 * Walks a folder tree depth first with a stack of its own instead of recursion. Each folder popped
 * is listed by ListFolder, its entries are filtered by the ignore rules, its files are visited,
 * and its subfolders are pushed together with the rules that hold for them. A folder's whole
 * subtree is therefore finished before its next sibling starts.
 */
#include "search/TreeWalk.h"

#include "foundation/DirectoryWalker.h"
#include "search/GitIgnore.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <sys/stat.h>
#include <vector>

namespace {

bool IsSymbolicLink(std::string const &path)
{
    // lstat looks at the link itself, where stat would follow it. A path it cannot read counts as
    // no link.
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

} // namespace

bool IsVersionControlFolder(std::string const &name)
{
    return name == ".git" || name == ".hg" || name == ".svn" || name == ".bzr" || name == "_darcs" || name == "CVS";
}

ListedFolder ListFolder(std::string const &folder)
{
    ListedFolder listed;
    DirectoryWalker lister(folder, false);
    DirectoryEntry entry;
    while (lister.GetNextItem(entry)) {
        listed.hasIgnoreFile = listed.hasIgnoreFile || (!entry.isDirectory && entry.name == ".gitignore");
        listed.entries.push_back(entry);
    }
    // Read after the loop, so that errors met while listing are included; entries gathered before
    // one are still returned.
    if (!lister.Errors().empty())
        listed.error = lister.Errors().front().Message();
    return listed;
}

bool WalkTree(std::string const &root, std::function<bool(TreeFile const &)> const &visit,
              std::function<void(std::string const &message)> const &folderError, std::string &rootError)
{
    struct Pending {
        std::string relative;
        std::shared_ptr<IgnoreStack const> ignore;
    };
    std::vector<Pending> folders = {{"", IgnoreStack::ForRoot(root)}}; // a stack
    bool first = true;
    while (!folders.empty()) {
        std::string const relative = std::move(folders.back().relative);
        std::shared_ptr<IgnoreStack const> ignore = std::move(folders.back().ignore);
        folders.pop_back();
        std::string const folder = relative.empty() ? root : root + "/" + relative;
        ListedFolder listed = ListFolder(folder);
        // The root's rules come from ForRoot, so only folders below it add their own file here.
        if (listed.hasIgnoreFile && !relative.empty())
            ignore = IgnoreStack::WithFile(ignore, folder, relative);
        std::vector<DirectoryEntry> files;
        std::vector<Pending> subfolders;
        for (DirectoryEntry &entry : listed.entries) {
            std::string sub = relative.empty() ? entry.name : relative + "/" + entry.name;
            // Tested before anything is pushed, so nothing below an ignored folder is even listed.
            if (ignore->IsIgnored(sub, entry.name, entry.isDirectory))
                continue;
            // The version-control and link tests apply to folders only: a plain file named ".git"
            // is visited unless it is ignored.
            if (!entry.isDirectory)
                files.push_back(std::move(entry));
            else if (!IsVersionControlFolder(entry.name) && !IsSymbolicLink(entry.path))
                subfolders.push_back({std::move(sub), ignore});
        }
        if (!listed.error.empty()) {
            // Only the root's error ends the walk, before any visit. Below it, the error is
            // reported and whatever entries were listed are still used.
            if (first) {
                rootError = listed.error;
                return false;
            }
            if (folderError)
                folderError(listed.error);
        }
        first = false;
        std::sort(files.begin(), files.end(),
                  [](DirectoryEntry const &a, DirectoryEntry const &b) { return a.name < b.name; });
        for (DirectoryEntry const &file : files) {
            TreeFile const tree{file.path, relative.empty() ? file.name : relative + "/" + file.name, file.name};
            // A stop asked for by visit still returns true, since false is kept for a root that
            // cannot be listed.
            if (!visit(tree))
                return true;
        }
        // Pushed in reverse so that the stack takes them in name order.
        std::sort(subfolders.rbegin(), subfolders.rend(),
                  [](Pending const &a, Pending const &b) { return a.relative < b.relative; });
        std::move(subfolders.begin(), subfolders.end(), std::back_inserter(folders));
    }
    return true;
}

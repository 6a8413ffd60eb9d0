/*
 * Finds a file's project folder by walking up the path text and testing each folder for ".git".
 * FindProjectRoot picks the starting folder, and NearestFolderWithGit climbs from it, answering ""
 * when nothing is found so that the caller can fall back to the start.
 */
#include "foundation/ProjectRoot.h"

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string FolderOf(std::string const &path)
{
    size_t const slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

bool HasGit(std::string const &folder)
{
    struct stat info {};
    std::string const git = (folder == "/" ? std::string() : folder) + "/.git";
    return stat(git.c_str(), &info) == 0;
}

std::string WorkingFolder()
{
    char buffer[PATH_MAX];
    return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string("/");
}

} // namespace

std::string NearestFolderWithGit(std::string const &folder)
{
    for (std::string at = folder;;) {
        if (HasGit(at))
            return at;
        // FolderOf gives "/" for "/" and "." for ".", so without this stop the climb would never
        // end. "/home/ann" goes to "/home", then "/", which is tested too.
        if (at == "/" || at == "." || at.empty())
            return {};
        at = FolderOf(at);
    }
}

std::string FindProjectRoot(std::string const &filePath)
{
    if (filePath.empty()) {
        std::string const working = WorkingFolder();
        std::string const top = NearestFolderWithGit(working);
        return top.empty() ? working : top;
    }
    std::string const own = FolderOf(filePath);
    std::string const top = NearestFolderWithGit(own);
    return top.empty() ? own : top;
}

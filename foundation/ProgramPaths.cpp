/*
 * Works out the program's directories from the executable's location and the environment, then
 * joins names onto them. ResolveProgramPaths fills a ProgramPaths and creates the home, state and
 * cache directories; home is settled first because the other user directories may fall back to it.
 * MoveStateOutOfHome works on the resolved record it is handed, while DataPath, HomePath and their
 * siblings read the installed service and so can be called only once that is in place.
 */
#include "foundation/ProgramPaths.h"

#include "foundation/Diagnostics.h"
#include "foundation/FileSystem.h"
#include "foundation/Path.h"
#include "foundation/Service.h"

#include <cerrno>
#include <climits>
#include <filesystem>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

std::string ReadProgramDirectory()
{
    std::vector<char> buffer(256);
    for (;;) {
        ssize_t const length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
            return ".";
        // readlink cuts a long path short without reporting it and adds no terminating zero, so
        // only a length below the buffer size proves the path is whole. A path of exactly 256
        // bytes fills the first buffer and is read again into 512.
        if (static_cast<size_t>(length) < buffer.size()) {
            return ParentDirectoryOf(std::string_view(buffer.data(), static_cast<size_t>(length)));
        }
        buffer.resize(buffer.size() * 2); // paths of any length
    }
}

std::string FindDataDirectory(std::string const &programDirectory)
{
    // The variable wins without a check that its directory exists; set but empty, it counts as
    // unset.
    char const *fromEnvironment = std::getenv("CODEPLINKET_DATA");
    if (fromEnvironment && *fromEnvironment) {
        std::string path = fromEnvironment;
        while (path.size() > 1 && path.back() == '/')
            path.pop_back();
        return path;
    }
    std::string const beside = programDirectory + "/data";
    if (FileExists(beside))
        return beside;
    // From "/usr/bin" the joined text is "/usr/bin/../share/codeplinket/data", which normalises to
    // "/usr/share/codeplinket/data".
    std::string const installed = NormalisedPath(programDirectory + "/../share/codeplinket/data");
    if (FileExists(installed))
        return installed;
    return beside;
}

namespace {

std::string WithoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// $variable/codeplinket, else $HOME/<fallback>/codeplinket, else the home directory.
std::string XdgDirectory(char const *variable, char const *fallback, std::string const &homeDirectory)
{
    // A relative value would change meaning with the working directory, so it is passed over as if
    // unset.
    if (char const *value = std::getenv(variable); value && *value == '/')
        return WithoutTrailingSlashes(value) + "/codeplinket";
    if (char const *home = std::getenv("HOME"); home && *home == '/')
        return WithoutTrailingSlashes(home) + "/" + fallback + "/codeplinket";
    return homeDirectory;
}

bool MakePrivateDirectory(std::string const &directory, std::string &error)
{
    std::string const parent = ParentDirectoryOf(directory);
    if (!CreateDirectoryRecursive(parent, 0755) || !CreateDirectoryRecursive(directory, 0700)) {
        error = "Directory '" + directory + "' does not exist and could not be created";
        return false;
    }
    return true;
}

// A rename, else (another file system) a copy of the tree and then its removal.
bool MoveInto(std::filesystem::path const &from, std::filesystem::path const &to, std::string &reason)
{
    std::error_code failure;
    std::filesystem::rename(from, to, failure);
    if (!failure)
        return true;
    // rename cannot cross file systems. Only that failure leads to the copy; any other leaves the
    // source where it is and is reported.
    if (failure != std::errc::cross_device_link) {
        reason = failure.message();
        return false;
    }
    std::filesystem::copy(from, to, std::filesystem::copy_options::recursive, failure);
    if (failure) {
        // A partial copy left here would pass for existing state on the next run, and the name
        // would then be skipped. The call overwrites failure, so the reason is a fixed text.
        std::filesystem::remove_all(to, failure);
        reason = "copy failed";
        return false;
    }
    // The source is removed only after the whole tree has been copied.
    std::filesystem::remove_all(from, failure);
    return true;
}

bool ResolveHomeDirectory(std::string &directory, std::string &error)
{
    std::string base;
    if (char const *config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/')
        base = config;
    else if (char const *home = std::getenv("HOME"); home && *home)
        base = std::string(home) + "/.config";
    else {
        error = "HOME environment variable not set.\nPlease set it and try again.";
        return false;
    }
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    directory = base + "/CodePlinket";
    // Parents get the usual mode; the editor's own directory is private to the user.
    if (!CreateDirectoryRecursive(base, 0755) || !CreateDirectoryRecursive(directory, 0700)) {
        error = "Home directory '" + directory + "' does not exist and could not be created";
        return false;
    }
    return true;
}

} // namespace

bool ResolveProgramPaths(ProgramPaths &paths, std::string &error)
{
    paths.programDirectory = ReadProgramDirectory();
    paths.dataDirectory = FindDataDirectory(paths.programDirectory);
    if (!ResolveHomeDirectory(paths.homeDirectory, error))
        return false;
    paths.stateDirectory = XdgDirectory("XDG_STATE_HOME", ".local/state", paths.homeDirectory);
    paths.cacheDirectory = XdgDirectory("XDG_CACHE_HOME", ".cache", paths.homeDirectory);
    paths.userDataDirectory = XdgDirectory("XDG_DATA_HOME", ".local/share", paths.homeDirectory);
    // The first failure stops the chain, so error names the directory that caused it.
    return MakePrivateDirectory(paths.stateDirectory, error) && MakePrivateDirectory(paths.cacheDirectory, error);
}

// MoveStateOutOfHome walks this array up to the nullptr, so new names go before it.
char const *const kStateFileNames[] = {"recovery",      "widget_history.txt", "recent_files.txt", "opened_files.prj",
                                       "bookmarks.txt", "breakpoints.txt",    "plinket.dmp",      nullptr};

int MoveStateOutOfHome(ProgramPaths const &paths)
{
    // They are equal when XdgDirectory fell back to the home directory; each file is then already
    // in its place.
    if (paths.stateDirectory == paths.homeDirectory)
        return 0;
    int moved = 0;
    for (char const *const *name = kStateFileNames; *name; ++name) {
        std::filesystem::path const from = paths.homeDirectory + "/" + *name;
        std::filesystem::path const to = paths.stateDirectory + "/" + *name;
        std::error_code ignored;
        // symlink_status looks at a link itself, so a dangling link counts as present on either
        // side. The check of the target matters because rename would silently replace an existing
        // file.
        if (!std::filesystem::exists(std::filesystem::symlink_status(from, ignored)) ||
            std::filesystem::exists(std::filesystem::symlink_status(to, ignored)))
            continue;
        std::string reason;
        if (MoveInto(from, to, reason))
            ++moved;
        else
            DebugOut("Couldn't move '%s' to '%s': %s\n", from.c_str(), to.c_str(), reason.c_str());
    }
    return moved;
}

ProgramPaths const &GetProgramPaths()
{
    // The reference returned is to the service's own object, so it must not be kept beyond that
    // object's life.
    ProgramPaths const *paths = Service<ProgramPaths>::Get();
    ReleaseAssert(paths != nullptr, "The program's directories were asked for before they were known");
    return *paths;
}

std::string DataPath(std::string const &relativeName)
{
    return GetProgramPaths().dataDirectory + "/" + relativeName;
}

std::string HomePath(std::string const &name)
{
    return GetProgramPaths().homeDirectory + "/" + name;
}

std::string StatePath(std::string const &name)
{
    return GetProgramPaths().stateDirectory + "/" + name;
}

std::string CachePath(std::string const &name)
{
    return GetProgramPaths().cacheDirectory + "/" + name;
}

std::string UserDataPath(std::string const &name)
{
    return GetProgramPaths().userDataDirectory + "/" + name;
}

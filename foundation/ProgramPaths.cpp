/*
 * Works out the program, data and home directories and joins file names to them.
 * ResolveProgramPaths takes the program's directory first because the search for the data
 * directory starts from it. The resolving functions need no service, whereas DataPath and HomePath
 * go through GetProgramPaths and so depend on the ProgramPaths service being installed.
 */
#include "foundation/ProgramPaths.h"

#include "foundation/Diagnostics.h"
#include "foundation/FileSystem.h"
#include "foundation/Path.h"
#include "foundation/Service.h"

#include <cerrno>
#include <climits>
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
        // readlink cuts a long target short without reporting an error, and adds no terminating
        // zero. A result that fills the buffer may therefore be incomplete: 256 bytes in a buffer
        // of 256 leads to another try with 512.
        if (static_cast<size_t>(length) < buffer.size()) {
            return ParentDirectoryOf(std::string_view(buffer.data(), static_cast<size_t>(length)));
        }
        buffer.resize(buffer.size() * 2); // paths of any length
    }
}

std::string FindDataDirectory(std::string const &programDirectory)
{
    // A directory named by the environment is taken without checking that it exists; an empty
    // value counts as unset. Trailing slashes go, but a lone "/" stays.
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
    // For a program in "/usr/bin" this is "/usr/share/codeplinket/data".
    std::string const installed = NormalisedPath(programDirectory + "/../share/codeplinket/data");
    if (FileExists(installed))
        return installed;
    return beside;
}

namespace {

bool ResolveHomeDirectory(std::string &directory, std::string &error)
{
    std::string base;
    // An XDG_CONFIG_HOME that is empty or relative is passed over in favour of HOME.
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

// The program and data directories are filled in even when the home directory fails and false is
// returned.
bool ResolveProgramPaths(ProgramPaths &paths, std::string &error)
{
    paths.programDirectory = ReadProgramDirectory();
    paths.dataDirectory = FindDataDirectory(paths.programDirectory);
    return ResolveHomeDirectory(paths.homeDirectory, error);
}

ProgramPaths const &GetProgramPaths()
{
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

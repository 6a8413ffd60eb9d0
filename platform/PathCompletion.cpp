/*
 * Completes a typed path by splitting it at its last slash, listing the folder before the slash
 * and keeping the entries that begin with the rest. The folder part is resolved only to read the
 * disk; the completed text is rebuilt from the part as typed. One match is completed in full,
 * several only up to their common start.
 */
#include "platform/PathCompletion.h"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The longest start shared by every name, ending on a whole UTF-8 character: two names
// that share only the lead byte of different characters share nothing there.
std::string CommonStart(std::vector<std::string> const &names)
{
    // Only shrinks from name to name, so it ends as the shortest agreement with the first name.
    size_t end = names.front().size();
    for (std::string const &name : names) {
        size_t length = 0;
        while (length < end && length < name.size() && names.front()[length] == name[length])
            ++length;
        end = length;
    }
    auto const cutsACharacter = [&](size_t at) {
        return std::any_of(names.begin(), names.end(),
                           [at](std::string const &name) { return name.size() > at && IsContinuationByte(name[at]); });
    };
    // For "é" (C3 A9) and "è" (C3 A8) the bytes agree up to 1, but byte 1 continues a character,
    // so the end moves back to 0.
    while (end > 0 && cutsACharacter(end))
        --end;
    return names.front().substr(0, end);
}

// The typed folder part ("" or ending in "/") as a folder on disk.
std::string FolderOnDisk(std::string const &folderPart, std::string const &baseFolder, std::string const &home)
{
    std::string const expanded = ResolveTypedPath(folderPart, baseFolder, home);
    return expanded.empty() ? baseFolder : expanded;
}

// Uses stat, which follows symbolic links, so a link to a folder counts as a folder.
bool IsFolder(std::string const &path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

std::string ResolveTypedPath(std::string_view typed, std::string const &baseFolder, std::string const &home)
{
    if (typed.empty())
        return std::string();
    if (typed == "~")
        return home;
    // Dropping only the "~" keeps the slash: "~/docs" with home "/home/u" gives "/home/u/docs". A
    // name such as "~docs" is not expanded and counts as relative.
    if (typed.substr(0, 2) == "~/")
        return home + std::string(typed.substr(1));
    if (typed.front() == '/')
        return std::string(typed);
    std::string base = baseFolder;
    if (base.empty() || base.back() != '/')
        base += '/';
    return base + std::string(typed);
}

PathCompletion CompletePath(std::string_view typed, std::string const &baseFolder, std::string const &home)
{
    PathCompletion result;
    result.text = std::string(typed);
    if (typed == "~") {
        result.text = "~/";
        result.matches = {"~/"};
        return result;
    }
    size_t const slash = typed.rfind('/');
    // Keeps the slash: "src/ma" splits into "src/" and "ma", while "ma" alone has an empty folder
    // part.
    std::string const folderPart(slash == std::string_view::npos ? std::string_view() : typed.substr(0, slash + 1));
    std::string_view const namePart = slash == std::string_view::npos ? typed : typed.substr(slash + 1);
    std::string const folder = FolderOnDisk(folderPart, baseFolder, home);
    DIR *listing = opendir(folder.c_str());
    if (!listing)
        return result;
    bool const hidden = !namePart.empty() && namePart.front() == '.';
    std::vector<std::string> names;
    while (dirent const *entry = readdir(listing)) {
        // This view points into the directory entry, which a later readdir may overwrite, so a
        // match is copied into names.
        std::string_view const name = entry->d_name;
        if (name == "." || name == ".." || (name.front() == '.' && !hidden))
            continue;
        if (name.substr(0, namePart.size()) == namePart)
            names.emplace_back(name);
    }
    closedir(listing);
    if (names.empty())
        return result;
    std::sort(names.begin(), names.end());
    // The folder is not empty here, since opendir fails on an empty path, so back() is valid.
    std::string const folderSlash = folder.back() == '/' ? folder : folder + "/";
    for (std::string const &name : names)
        result.matches.push_back(IsFolder(folderSlash + name) ? name + "/" : name);
    // Several matches are compared without their added slashes: a folder "src" and a file
    // "src.txt" complete to "src".
    result.text = folderPart + (result.matches.size() == 1 ? result.matches.front() : CommonStart(names));
    return result;
}

std::string UserHomeFolder()
{
    // An empty HOME is treated like an unset one.
    if (char const *home = std::getenv("HOME"); home && *home)
        return home;
    if (passwd const *entry = getpwuid(getuid()); entry && entry->pw_dir)
        return entry->pw_dir;
    return "/";
}

/*
 * Turns git's NUL-separated status output into a map from folder-relative path to mark.
 * ReadGitStatus runs git twice: the first answer, the folder's place in the repository, is the
 * prefix that ParseGitStatus cuts from the paths of the second. When a step fails the map is
 * empty, just as for a folder without changes.
 */
#include "search/GitStatus.h"

#include "foundation/ProjectRoot.h"
#include "foundation/RunProgram.h"

#include <vector>

std::map<std::string, GitMark> ParseGitStatus(std::string_view output, std::string_view prefix)
{
    std::map<std::string, GitMark> marks;
    size_t at = 0;
    while (at < output.size()) {
        size_t const end = output.find('\0', at);
        std::string_view const entry = output.substr(at, end == std::string_view::npos ? output.size() - at : end - at);
        at = end == std::string_view::npos ? output.size() : end + 1;
        // Two status letters, a space and at least one byte of path.
        if (entry.size() < 4)
            continue;
        char const index = entry[0], tree = entry[1];
        std::string_view path = entry.substr(3);
        // A rename or copy is followed by the name it had.
        if (index == 'R' || index == 'C') {
            // In "R  new\0old\0" this steps over "old", which would otherwise be read as an entry
            // of its own.
            size_t const next = output.find('\0', at);
            at = next == std::string_view::npos ? output.size() : next + 1;
        }
        if (path.size() < prefix.size() || path.substr(0, prefix.size()) != prefix)
            continue;
        path.remove_prefix(prefix.size());
        if (!path.empty() && path.back() == '/')
            path.remove_suffix(1);
        // An entry that is the folder itself has no name left relative to it.
        if (path.empty())
            continue;
        // Stays for every other pair, so "AM", added and then changed again, is Modified.
        GitMark mark = GitMark::Modified;
        if (index == '?' && tree == '?')
            mark = GitMark::New;
        else if (index == '!' && tree == '!')
            mark = GitMark::Ignored;
        else if (index == 'A' && tree == ' ')
            mark = GitMark::New;
        marks[std::string(path)] = mark;
    }
    return marks;
}

std::map<std::string, GitMark> ReadGitStatus(std::string const &folder)
{
    if (NearestFolderWithGit(folder).empty())
        return {};
    ProgramResult const prefix = RunProgram({"git", "-C", folder, "rev-parse", "--show-prefix"});
    if (!prefix.started || prefix.exitStatus != 0)
        return {};
    std::string top = prefix.output;
    // With the newline left on, no path would start with the prefix.
    while (!top.empty() && (top.back() == '\n' || top.back() == '\r'))
        top.pop_back();
    ProgramResult const status = RunProgram({"git", "-C", folder, "status", "--porcelain", "-z"});
    if (!status.started || status.exitStatus != 0)
        return {};
    return ParseGitStatus(status.output, top);
}

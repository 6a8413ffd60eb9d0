/*
 * Keeps a list of files with their cursor lines as text, one "path, line" per line, that several
 * writers can share. An update takes a lock, reads the list again, merges the caller's entries
 * into it and replaces the file, so entries the caller knows nothing of survive.
 */
#include "docmanager/OpenedFiles.h"

#include "foundation/FileRewriter.h"
#include "foundation/TextReader.h"

#include "foundation/UniqueFd.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/file.h>

namespace {

OpenedFile ParseLine(std::string const &line)
{
    size_t const separator = line.rfind(", ");
    if (separator != std::string::npos) {
        char const *first = line.data() + separator + 2;
        char const *last = line.data() + line.size();
        int cursorLine = 0;
        auto const [end, error] = std::from_chars(first, last, cursorLine);
        if (error == std::errc() && end == last && first != last && cursorLine >= 0)
            return {line.substr(0, separator), cursorLine};
    }
    return {line, 0};
}

} // namespace

bool WriteOpenedFiles(std::string const &filePath, std::vector<OpenedFile> const &files, std::string &error)
{
    std::string text;
    for (OpenedFile const &file : files) {
        // A line break in a path would make two entries of it when read back.
        if (file.path.empty() || file.path.find_first_of("\r\n") != std::string::npos)
            continue;
        text += file.path + ", " + std::to_string(file.cursorLine < 0 ? 0 : file.cursorLine) + "\n";
    }
    return ReplaceFile(filePath, text, &error);
}

std::vector<OpenedFile> ReadOpenedFiles(std::string const &filePath)
{
    std::vector<OpenedFile> files;
    std::ifstream in(filePath, std::ios::binary);
    SkippedLineWarning skipped(filePath);
    std::string line;
    // Empty lines are counted too, so a warning names the line's real number.
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        OpenedFile file = ParseLine(line);
        // An empty path would open the working folder.
        if (file.path.empty())
            skipped.Skip(number, "The line names no file and was skipped");
        else
            files.push_back(std::move(file));
    }
    return files;
}

std::vector<OpenedFile> MergeOpenedFiles(std::vector<OpenedFile> const &onDisk, std::set<std::string> const &changed,
                                         std::vector<OpenedFile> const &ours)
{
    // With A, B, C on disk, B changed and C, D ours, the result is A, C, D: a changed path that
    // isn't in ours drops out. The insert below also drops repeats on disk.
    std::set<std::string> taken = changed;
    for (OpenedFile const &file : ours)
        taken.insert(file.path);
    std::vector<OpenedFile> merged;
    for (OpenedFile const &file : onDisk)
        if (taken.insert(file.path).second)
            merged.push_back(file);
    merged.insert(merged.end(), ours.begin(), ours.end());
    return merged;
}

bool UpdateOpenedFiles(std::string const &filePath, std::set<std::string> const &changed,
                       std::vector<OpenedFile> const &ours, std::string &error)
{
    // Close-on-exec keeps a started program from inheriting the descriptor, and the lock with it.
    UniqueFd lock(open((filePath + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (lock.Get() < 0 || flock(lock.Get(), LOCK_EX) != 0) {
        error = "Couldn't lock " + filePath + ".lock: " + std::strerror(errno);
        return false;
    }
    // Reading comes after locking, or an entry written in between would be lost; the lock is held
    // until the write has returned.
    return WriteOpenedFiles(filePath, MergeOpenedFiles(ReadOpenedFiles(filePath), changed, ours), error);
}

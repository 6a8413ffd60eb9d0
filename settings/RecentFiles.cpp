/*
 * Keeps a short list of paths in memory, newest first, with a log of the changes made to it in
 * this run. Load fills the list from a file without logging, while Add and Remove change the list
 * and log what they did. Save reads the file afresh and replays the log on what it finds, so that
 * several instances can share one file. The version number rises when the list changes.
 */
#include "settings/RecentFiles.h"

#include "commands/CommandSender.h"
#include "commands/StatusMessages.h"
#include "foundation/Diagnostics.h"
#include "foundation/FileRewriter.h"
#include "foundation/FileSystem.h"
#include "foundation/Service.h"
#include "foundation/UniqueFd.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <strings.h>
#include <unistd.h>

namespace {

// The whole file, or false with the reason.
bool ReadWholeFile(std::string const &path, std::string &contents, std::string &reason)
{
    UniqueFd fd(OpenRegularFileForReading(path, &reason));
    if (fd.Get() < 0)
        return false;
    char buffer[65536];
    for (;;) {
        // A read may return less than the buffer holds, so only 0 means the end. One interrupted
        // by a signal before it got any data is repeated.
        ssize_t const got = read(fd.Get(), buffer, sizeof buffer);
        if (got == 0)
            return true;
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            reason = std::strerror(errno);
            // contents may already hold part of the file, so callers use it only on success.
            return false;
        }
        contents.append(buffer, size_t(got));
    }
}

// The file's paths in its order (oldest first): lines of any length; a CR before the line
// break (a file edited elsewhere) goes too; empty lines are skipped.
std::vector<std::string> LinesOf(std::string const &contents)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < contents.size()) {
        size_t end = contents.find('\n', start);
        if (end == std::string::npos)
            end = contents.size();
        std::string line = contents.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            lines.push_back(std::move(line));
        // When the last line has no break, end is the size, so start passes it and the loop ends.
        start = end + 1;
    }
    return lines;
}

// The path to the front of the list, as RecentFiles::Add describes.
bool AddTo(std::vector<std::string> &paths, std::string const &path)
{
    if (path.empty() || path.find_first_of("\r\n") != std::string::npos)
        return false;
    // An entry that is already listed only moves, so a full list loses its oldest path only to a
    // new one.
    auto const found = std::find(paths.begin(), paths.end(), path);
    if (found != paths.end())
        paths.erase(found);
    else if (paths.size() >= RecentFiles::kMaxEntries)
        paths.pop_back();
    paths.insert(paths.begin(), path);
    return true;
}

} // namespace

RecentFiles::RecentFiles(std::string filePath) : CommandReceiver("RecentFiles"), m_filePath(std::move(filePath))
{
    RegisterCommandReceiver(this);
}

RecentFiles::~RecentFiles()
{
    UnregisterCommandReceiver(this);
}

bool RecentFiles::Load(std::string &reason)
{
    std::string contents;
    if (!ReadWholeFile(m_filePath, contents, reason))
        return false;
    // Of seven different lines, the last five remain, with the seventh first. They are not logged
    // in m_changes, as the file already has them.
    for (std::string const &line : LinesOf(contents))
        if (AddTo(m_paths, line))
            ++m_version;
    return true;
}

bool RecentFiles::Save(std::string &reason)
{
    // Another instance may have written the file since: this run's changes go on top of
    // what it holds now.
    std::string contents;
    std::string unread;
    bool const exists = ReadWholeFile(m_filePath, contents, unread);
    std::vector<std::string> onDisk;
    for (std::string const &line : exists ? LinesOf(contents) : std::vector<std::string>{})
        AddTo(onDisk, line);
    // The starting point is the file's list when it could be read, otherwise this run's own.
    std::vector<std::string> merged = exists ? onDisk : m_paths;
    // Replayed in order: if the file holds C, B, A and this run added D and then removed B, the
    // result is D, C, A.
    for (Change const &change : m_changes) {
        if (change.added)
            AddTo(merged, change.path);
        else if (auto const found = std::find(merged.begin(), merged.end(), change.path); found != merged.end())
            merged.erase(found);
    }
    // Compares the parsed lists, so blank lines or CRs in the file do not cause a rewrite on their
    // own.
    if (exists && merged == onDisk) {
        m_changes.clear();
        return true; // nothing to write
    }
    std::string written;
    // Written backwards, oldest first, because Load puts each line in front of the ones before it.
    for (auto path = merged.rbegin(); path != merged.rend(); ++path)
        written += *path + "\n";
    if (!ReplaceFile(m_filePath, written, &reason))
        return false;
    // Cleared only once the file is written, so after a failure the next Save replays the same
    // changes.
    m_changes.clear();
    if (merged != m_paths) {
        m_paths = std::move(merged);
        ++m_version;
    }
    return true;
}

bool RecentFiles::Add(std::string const &path)
{
    if (!AddTo(m_paths, path))
        return false;
    // Logged even when the path was already listed, because its move to the front must reach the
    // file too.
    m_changes.push_back({true, path});
    ++m_version;
    return true;
}

bool RecentFiles::Remove(std::string const &path)
{
    auto const found = std::find(m_paths.begin(), m_paths.end(), path);
    if (found == m_paths.end())
        return false;
    m_paths.erase(found);
    m_changes.push_back({false, path});
    ++m_version;
    return true;
}

Command<RecentFiles> const RecentFiles::kCommands[] = {
    {"Open", "Open a recent file", [](RecentFiles &r, char const *a) { return r.Open(a); }, kCommandInternal,
     Takes("path")},
};

std::vector<CommandInfo> RecentFiles::DescribeOwnCommands()
{
    return DescribeCommands(kCommands);
}

CommandValue RecentFiles::HandleCommand(char const *, char const *command, char const *argument)
{
    return RunCommand(kCommands, *this, command, argument);
}

CommandValue RecentFiles::Open(char const *argument)
{
    if (!argument || !*argument) {
        ShowError("Open needs the path of a recent file");
        return CommandValue::Nothing();
    }
    // A copy of its own: Remove reads its path again after erasing the entry, so it must not be
    // given a reference into the list.
    std::string const path = argument;
    if (!FileExists(path)) {
        Remove(path);
        ShowError("'%s' no longer exists; it has been taken off the recent files", path.c_str());
        return CommandValue::Nothing();
    }
    return SendCommand("RecentFiles", "DocViewManager", "Open", path.c_str());
}

std::unique_ptr<RecentFiles> CreateRecentFiles(std::string const &filePath)
{
    auto recent = std::make_unique<RecentFiles>(filePath);
    std::string reason;
    // The result is ignored: if the file cannot be read, the list just starts empty.
    recent->Load(reason); // none yet: the first run
    return recent;
}

bool SaveRecentFiles()
{
    RecentFiles *recent = Service<RecentFiles>::Get();
    if (!recent)
        return false;
    std::string reason;
    bool const written = recent->Save(reason);
    // The condition is the success flag, so the warning appears only when it is false.
    ReleaseWarning(written, "Couldn't write %s:\n%s", recent->GetFilePath().c_str(), reason.c_str());
    return written;
}

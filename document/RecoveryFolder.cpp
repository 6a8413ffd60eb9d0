/*
 * Keeps the files of different processes apart in one directory by building names from a pid,
 * start ticks and a document number, and by parsing them back to learn whose they are. Prepare
 * comes first, since the other methods neither create nor check the folder; FindLeftOver then
 * yields paths for Claim or SetAside. The class holds nothing but the folder's path, so each scan
 * reads the directory afresh.
 */
#include "document/RecoveryFolder.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kSuffix[] = ".recovery";

// Moves at past the number and its stop character on success alone. Overflow, a leading blank or a
// missing stop fails; a minus sign passes for signed types, hence the callers' check that the pid
// is positive.
template <typename Number>
bool ReadNumber(char const *&at, char const *end, Number &value, char stop)
{
    auto const [next, error] = std::from_chars(at, end, value);
    if (error != std::errc() || next == at || next == end || *next != stop)
        return false;
    at = next + 1;
    return true;
}

} // namespace

bool ParseRecoveryFileName(std::string const &name, ProcessIdentity &owner, int &documentNumber)
{
    size_t const suffix = sizeof kSuffix - 1;
    if (name.size() <= suffix || name.compare(name.size() - suffix, suffix, kSuffix) != 0)
        return false;
    char const *at = name.data();
    // For "12-345-1.recovery" the range is "12-345-1.", so the last number meets its stop and at
    // lands exactly on end.
    char const *end = name.data() + name.size() - suffix + 1; // the "." ends the number
    return ReadNumber(at, end, owner.pid, '-') && ReadNumber(at, end, owner.startTicks, '-') &&
           ReadNumber(at, end, documentNumber, '.') && at == end && owner.pid > 0;
}

bool ParseRecoveryTemporaryName(std::string const &name, ProcessIdentity &owner)
{
    constexpr std::string_view kTemporary = ".tmp";
    if (name.size() <= kTemporary.size() || name.compare(name.size() - kTemporary.size(), kTemporary.size(), kTemporary) != 0)
        return false;
    char const *at = name.data() + (name[0] == '.' ? 1 : 0); // the safe rewrite's own temporaries
    // What follows the second dash is not parsed: "12-345-1.recovery.7.tmp" gives pid 12 and ticks
    // 345.
    char const *end = name.data() + name.size();
    return ReadNumber(at, end, owner.pid, '-') && ReadNumber(at, end, owner.startTicks, '-') && owner.pid > 0;
}

RecoveryFolder::RecoveryFolder(std::string folder) : m_folder(std::move(folder))
{
}

bool RecoveryFolder::Prepare(std::string &error) const
{
    if (mkdir(m_folder.c_str(), 0700) != 0 && errno != EEXIST) {
        error = "Couldn't create the recovery folder '" + m_folder + "': " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    // lstat describes a symbolic link itself, so a link to a directory is refused.
    if (lstat(m_folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid()) {
        error = "The recovery folder '" + m_folder + "' is not a folder of this user's";
        return false;
    }
    // The mask takes in the set-id and sticky bits, so those are cleared too.
    if ((info.st_mode & 07777) != 0700 && chmod(m_folder.c_str(), 0700) != 0) {
        error = "Couldn't make the recovery folder '" + m_folder + "' private: " + std::strerror(errno);
        return false;
    }
    return true;
}

std::string RecoveryFolder::FileFor(ProcessIdentity const &owner, int documentNumber) const
{
    return m_folder + "/" + std::to_string(owner.pid) + "-" + std::to_string(owner.startTicks) + "-" +
           std::to_string(documentNumber) + kSuffix;
}

std::string RecoveryFolder::TemporaryFor(ProcessIdentity const &owner, int documentNumber, unsigned serial) const
{
    return FileFor(owner, documentNumber) + "." + std::to_string(serial) + ".tmp";
}

int RecoveryFolder::RemoveStaleTemporaries() const
{
    int removed = 0;
    if (DIR *dir = opendir(m_folder.c_str())) {
        while (dirent const *entry = readdir(dir)) {
            std::string const name = entry->d_name;
            ProcessIdentity owner;
            if (ParseRecoveryTemporaryName(name, owner) && !IsProcessAlive(owner) &&
                unlink((m_folder + "/" + name).c_str()) == 0)
                ++removed;
        }
        closedir(dir);
    }
    return removed;
}

std::vector<std::string> RecoveryFolder::FindLeftOver() const
{
    std::vector<std::string> names;
    if (DIR *dir = opendir(m_folder.c_str())) {
        while (dirent const *entry = readdir(dir)) {
            std::string const name = entry->d_name;
            ProcessIdentity owner;
            int number = 0;
            if (ParseRecoveryFileName(name, owner, number) && !IsProcessAlive(owner))
                names.push_back(name);
        }
        closedir(dir);
    }
    // This is text order: "10-..." comes before "9-...".
    std::sort(names.begin(), names.end());
    std::vector<std::string> paths;
    for (std::string const &name : names)
        paths.push_back(m_folder + "/" + name);
    return paths;
}

// rename silently replaces an existing target, so documentNumber must be one whose file the owner
// no longer needs. claimedPath is set on success alone; from then on the name carries the new
// owner, and FindLeftOver passes it over while that process runs.
bool RecoveryFolder::Claim(std::string const &leftOver, ProcessIdentity const &owner, int documentNumber,
                           std::string &claimedPath) const
{
    std::string const target = FileFor(owner, documentNumber);
    // Of two processes renaming the same file only one can succeed: the other finds the
    // name gone.
    if (rename(leftOver.c_str(), target.c_str()) != 0)
        return false;
    claimedPath = target;
    return true;
}

// Neither name parser accepts the ".damaged" ending, so the file is not offered again or removed
// as a temporary.
std::string RecoveryFolder::SetAside(std::string const &file) const
{
    std::string const aside = file + ".damaged";
    return rename(file.c_str(), aside.c_str()) == 0 ? aside : std::string();
}

#include "foundation/FileRewriterTemporaries.h"

#include "foundation/Diagnostics.h"

#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t kNameBytesKept = 200; // so that the whole name stays within 255 bytes

bool IsLetterOrDigit(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Opened without following a link or waiting on a FIFO; removed only when it is a regular
// file of this user with no other name, old, unlocked and still the same file.
bool RemoveIfAbandoned(int directory, char const *name, time_t now)
{
    int const fd = openat(directory, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat info;
    struct stat again;
    bool const abandoned = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid() &&
                           info.st_nlink == 1 && info.st_mtime <= now - kAbandonedTemporarySeconds &&
                           flock(fd, LOCK_EX | LOCK_NB) == 0 &&
                           fstatat(directory, name, &again, AT_SYMLINK_NOFOLLOW) == 0 &&
                           again.st_ino == info.st_ino && again.st_dev == info.st_dev;
    bool const removed = abandoned && unlinkat(directory, name, 0) == 0;
    close(fd);
    return removed;
}

} // namespace

std::string TemporaryNamePrefix(std::string_view fileName)
{
    return "." + std::string(fileName.substr(0, kNameBytesKept)) + ".";
}

bool IsTemporaryNameFor(std::string_view name, std::string_view fileName)
{
    std::string const prefix = TemporaryNamePrefix(fileName);
    if (name.size() != prefix.size() + kTemporaryRandomLetters + kTemporaryExtension.size() || !name.starts_with(prefix) ||
        !name.ends_with(kTemporaryExtension))
        return false;
    for (char c : name.substr(prefix.size(), kTemporaryRandomLetters))
        if (!IsLetterOrDigit(c))
            return false;
    return true;
}

void LockTemporary(int fd)
{
    // Where the file system has no locks, the age alone keeps a running save's file.
    while (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EINTR) {
    }
}

int RemoveAbandonedTemporaries(std::string const &directory, std::string_view fileName)
{
    DIR *listing = opendir(directory.c_str());
    if (!listing)
        return 0;
    time_t const now = time(nullptr);
    int removed = 0;
    while (dirent const *entry = readdir(listing)) {
        if (IsTemporaryNameFor(entry->d_name, fileName) && RemoveIfAbandoned(dirfd(listing), entry->d_name, now))
            ++removed;
    }
    closedir(listing);
    if (removed > 0)
        DebugOut("Removed %d abandoned temporary file(s) of '%s' in '%s'\n", removed,
                 std::string(fileName).c_str(), directory.c_str());
    return removed;
}

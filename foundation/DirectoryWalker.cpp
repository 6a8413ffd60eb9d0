/*
 * Walks a directory, handing out one entry per GetNextItem call. List reads a whole directory into
 * m_entries; GetNextItem works through that list and, when it runs out, takes the next directory
 * from m_pending. In a recursive walk subdirectories go onto m_pending and only files are
 * returned; otherwise directories are returned too. A directory that cannot be read is reported,
 * and the walk goes on with the rest.
 */
#include "foundation/DirectoryWalker.h"

#include "foundation/Diagnostics.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::string DirectoryWalkError::Message() const
{
    return FormatString("DirectoryWalker::GetNextItem: %s: '%s'", reason.c_str(), directory.c_str());
}

DirectoryWalker::DirectoryWalker(std::string path, bool recursive)
    : m_recursive(recursive)
{
    // "/tmp//" becomes "/tmp", but "/" itself is kept. List recognises the starting directory by
    // comparing with m_root, so the same trimmed text goes into m_pending.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    m_root = path;
    m_pending.push_back(std::move(path));
}

void DirectoryWalker::Report(std::string const &directory, int error)
{
    DirectoryWalkError walkError{directory, error == ENOENT ? "Path not found" : std::strerror(error)};
    DebugOut("%s\n", walkError.Message().c_str());
    if (m_errorHandler)
        m_errorHandler(walkError);
    m_errors.push_back(std::move(walkError));
}

bool DirectoryWalker::List(std::string const &directory)
{
    // Cleared before opening, so a failed open cannot leave the previous directory's entries to be
    // returned again.
    m_entries.clear();
    m_nextEntry = 0;
    m_currentDirectory = directory;
    // Below the starting directory a subdirectory that was replaced by a link after its
    // parent was listed is not entered (O_NOFOLLOW).
    int const noFollow = directory == m_root ? 0 : O_NOFOLLOW;
    int const fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | noFollow);
    if (fd < 0) {
        Report(directory, errno);
        return false;
    }
    // On success the stream owns fd and closedir closes it; only on failure must fd be closed
    // here.
    DIR *dir = fdopendir(fd);
    if (!dir) {
        // Saved first, because close may change errno.
        int const error = errno;
        close(fd);
        Report(directory, error);
        return false;
    }
    for (;;) {
        // readdir returns null both at the end and on an error; only errno tells them apart, so it
        // is reset before each call.
        errno = 0;
        dirent const *item = readdir(dir);
        if (!item) {
            if (errno != 0) {
                int const error = errno;
                closedir(dir);
                // The names read before the error are dropped, so a directory is listed completely
                // or not at all.
                m_entries.clear();
                Report(directory, error);
                return false;
            }
            break;
        }
        char const *name = item->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        unsigned char type = item->d_type;
        struct stat info;
        // Some file systems do not supply the type in the directory entry, so it is looked up
        // without following links.
        if (type == DT_UNKNOWN) {
            if (fstatat(dirfd(dir), name, &info, AT_SYMLINK_NOFOLLOW) != 0)
                continue; // vanished meanwhile
            type = IFTODT(info.st_mode);
        }
        if (type == DT_REG) {
            m_entries.push_back({name, Kind::File});
        } else if (type == DT_DIR) {
            m_entries.push_back({name, Kind::Directory});
        } else if (type == DT_LNK) {
            // Links count as what they point to; dangling links and link loops are skipped.
            if (fstatat(dirfd(dir), name, &info, 0) != 0)
                continue;
            if (S_ISREG(info.st_mode))
                m_entries.push_back({name, Kind::File});
            else if (S_ISDIR(info.st_mode))
                m_entries.push_back({name, Kind::LinkedDirectory});
        }
        // FIFOs, sockets and devices are never returned: reading them could block or never end.
    }
    closedir(dir);
    return true;
}

bool DirectoryWalker::GetNextItem(DirectoryEntry &entry)
{
    for (;;) {
        // A loop, since a directory just listed may be empty or unreadable. Once nothing is
        // pending, further calls keep returning false.
        while (m_nextEntry >= m_entries.size()) {
            if (m_pending.empty()) {
                m_entries.clear();
                m_nextEntry = 0;
                return false;
            }
            // Taken from the back, so the subdirectory queued last is visited first and its own
            // subdirectories come before its siblings.
            std::string const directory = std::move(m_pending.back());
            m_pending.pop_back();
            List(directory); // an unlistable directory is reported and leaves no entries
        }
        Listed const &listed = m_entries[m_nextEntry++];
        std::string full = m_currentDirectory == "/" ? "/" + listed.name : m_currentDirectory + "/" + listed.name;
        if (m_recursive) {
            // Linked directories are neither queued nor returned in a recursive walk, so a link
            // pointing back to a parent cannot make it endless. After the move, full is not used
            // again, because the next test skips everything but files.
            if (listed.kind == Kind::Directory)
                m_pending.push_back(std::move(full));
            if (listed.kind != Kind::File)
                continue;
        }
        entry.path = std::move(full);
        entry.name = listed.name;
        entry.isDirectory = listed.kind != Kind::File;
        return true;
    }
}

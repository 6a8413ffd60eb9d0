/*
 * Answers questions about a path from a fresh stat, which follows symbolic links; nothing is
 * cached, so an answer can be stale once the caller acts on it. Opening a file instead judges the
 * descriptor it already holds. Directory creation tries the full path first and recurses towards
 * the root only while a parent is missing.
 */
#include "foundation/FileSystem.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool FileExists(std::string const &path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

bool IsDirectory(std::string const &path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsReadOnly(std::string const &path)
{
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
        return false;
    return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || access(path.c_str(), W_OK) != 0;
}

int64_t FileSize(std::string const &path)
{
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
        return 0;
    return static_cast<int64_t>(info.st_size);
}

int FilePermissions(std::string const &path)
{
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
        return -1;
    // Drops the file type bits: 0100644 becomes 0644.
    return static_cast<int>(info.st_mode & 07777);
}

int OpenRegularFileForReading(std::string const &path, std::string *error)
{
    // O_NONBLOCK: opening a FIFO must not wait for a writer.
    int const fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    char const *problem = nullptr;
    struct stat info;
    // Checking the open descriptor rather than the path means the file cannot be swapped between
    // check and use.
    if (fd < 0 || fstat(fd, &info) != 0)
        problem = std::strerror(errno);
    else if (S_ISDIR(info.st_mode))
        problem = "Is a directory";
    else if (!S_ISREG(info.st_mode))
        problem = "Not a regular file";
    else if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        problem = std::strerror(errno);
    if (!problem)
        return fd;
    // Copied before close, since later calls may overwrite strerror's buffer.
    if (error)
        *error = problem;
    if (fd >= 0)
        close(fd);
    return -1;
}

bool CreateDirectoryRecursive(std::string const &path, mode_t mode)
{
    if (path.empty())
        return false;
    struct stat info;
    if (stat(path.c_str(), &info) == 0)
        return S_ISDIR(info.st_mode);
    if (mkdir(path.c_str(), mode) == 0)
        return true;
    if (errno == ENOENT) {
        // Finds the parent's last character, skipping repeated slashes: "/a/b//c" gives 3, so the
        // parent is "/a/b". Without any slash the search would cover the whole name, hence the
        // second rfind test, which stops endless recursion.
        size_t const slash = path.find_last_not_of('/', path.rfind('/'));
        if (slash != std::string::npos && path.rfind('/') != std::string::npos &&
            CreateDirectoryRecursive(path.substr(0, slash + 1), mode) && mkdir(path.c_str(), mode) == 0)
            return true;
    }
    // Another process may have made it meanwhile.
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

/*
 * Condenses a stat result into the fields that tell one version of a file from another.
 */
#include "foundation/FileStamp.h"

#include <sys/stat.h>

FileStamp StampFromStatus(struct stat const &status)
{
    FileStamp stamp;
    stamp.seconds = static_cast<int64_t>(status.st_mtim.tv_sec);
    stamp.nanoseconds = static_cast<int64_t>(status.st_mtim.tv_nsec);
    stamp.size = static_cast<int64_t>(status.st_size);
    stamp.inode = static_cast<uint64_t>(status.st_ino);
    stamp.device = static_cast<uint64_t>(status.st_dev);
    stamp.known = true;
    return stamp;
}

bool QueryFileStamp(std::string const &path, FileStamp &stamp)
{
    struct stat status;
    if (stat(path.c_str(), &status) != 0)
        return false;
    // Written only on success: after a failure the caller's stamp keeps its old value, known
    // included.
    stamp = StampFromStatus(status);
    return true;
}

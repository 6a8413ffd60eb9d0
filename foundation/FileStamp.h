// What identifies one version of a file on disk, and the watch list documents keep their
// files on (the FileWatch service; the document manager's file update watcher provides it).
//
// A file counts as the same when its modification time (with nanoseconds), size and inode
// are the same.
#pragma once

#include <cstdint>
#include <string>

struct stat;

struct FileStamp {
    int64_t seconds = 0;
    int64_t nanoseconds = 0;
    int64_t size = 0;
    uint64_t inode = 0;
    uint64_t device = 0;
    bool known = false; // false: never queried, or the query failed

    bool operator==(FileStamp const &other) const = default;
};

FileStamp StampFromStatus(struct stat const &status);
// Queries the file (following symbolic links). False when it cannot be queried.
bool QueryFileStamp(std::string const &path, FileStamp &stamp);

class FileWatch {
public:
    virtual ~FileWatch() = default;

    // Adds a watch (or one more reference to it). With a seed - the status a load just saw
    // - the entry knows the file at once, so a freshly opened file never looks changed.
    virtual void StartWatch(std::string const &path, FileStamp const *seed = nullptr) = 0;
    // Drops one reference. True when the path was watched.
    virtual bool EndWatch(std::string const &path) = 0;
    // Queries the file now and stores the answer (after a save). Unknown stamp when the
    // path is not watched or the query fails.
    virtual FileStamp GetModTimeForce(std::string const &path) = 0;
    // The stamp the watch list holds; unknown when the path is not watched.
    virtual FileStamp GetModTime(std::string const &path) = 0;
    // Stores what the file is known to be (a save just wrote it), over any scan that
    // queried it before. Nothing when the path is not watched.
    virtual void RecordModTime(std::string const &path, FileStamp const &stamp) = 0;
};

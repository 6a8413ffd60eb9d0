// FileUpdateWatcher: notices when another program changes a file that is open here.
//
// A background thread looks up the status of every watched file about once a second and
// keeps it in a table; documents compare it with the status they saw when they loaded or
// saved the file (Document::HasChangedOnDisk). The watcher tells nobody anything: the main
// thread asks.
//
// A file counts as the same when its modification time (with nanoseconds), size and inode
// are the same. Lookups go through a hash table (documents ask every frame), the status
// queries run without the lock held, and ending a watch is deferred to the thread, so a
// document reloaded in one frame keeps its entry.
//
// The thread is started by Initialise and stopped and joined by Shutdown (also on the way
// out of the process). While the main window is inactive (SetSuspended) the thread scans
// once more and then only tidies ended watches until the window is active again.
#pragma once

#include <cstdint>
#include <string>

struct stat;

// What identifies one version of a file on disk.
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

class FileUpdateWatcher {
public:
    // Starts the watcher thread. False when the thread cannot be created.
    static bool Initialise();
    // Stops the thread and waits for it. Safe to call when it is not running.
    static void Shutdown();

    // Adds a watch (or one more reference to it). With a seed - the status a load just saw
    // - the entry knows the file at once, so a freshly opened file never looks changed.
    static void StartWatch(std::string const &path, FileStamp const *seed = nullptr);
    // Drops one reference; the thread removes the entry later. True when it was watched.
    static bool EndWatch(std::string const &path);
    // Queries the file now and stores the answer (after a save). Unknown stamp when the
    // path is not watched or the query fails.
    static FileStamp GetModTimeForce(std::string const &path);
    // The stamp the table holds; unknown when the path is not watched.
    static FileStamp GetModTime(std::string const &path);

    // Set while the main window is not the active window.
    static void SetSuspended(bool suspended);

    // Tests: run one pass of the thread's loop (scan unless paused, then process ended
    // watches) and return when it is done. Without a running thread the pass runs here.
    static void RunPassForTesting();
    // Tests: the reference count of the path's entry, 0 when there is none.
    static int RefCountForTesting(std::string const &path);
    // Tests: forget every entry and ended watch.
    static void ResetForTesting();
    // The name of the code holding the table lock now ("" when free); for diagnostics.
    static std::string CurrentLockHolder();
};

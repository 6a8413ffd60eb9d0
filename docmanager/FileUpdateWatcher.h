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
// The thread is started by Start and stopped and joined by Stop (also when the watcher is
// destroyed). While the main window is inactive (SetSuspended) the thread scans
// once more and then only tidies ended watches until the window is active again.
#pragma once

#include "foundation/FileStamp.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

class FileUpdateWatcher final : public FileWatch {
public:
    ~FileUpdateWatcher() override { Stop(); }

    // Starts the watcher thread. False when the thread cannot be created.
    bool Start();
    // Stops the thread and waits for it. Safe to call when it is not running.
    void Stop();

    // FileWatch. Ending a watch is deferred to the thread: the entry goes later.
    void StartWatch(std::string const &path, FileStamp const *seed = nullptr) override;
    bool EndWatch(std::string const &path) override;
    FileStamp GetModTimeForce(std::string const &path) override;
    FileStamp GetModTime(std::string const &path) override;
    void RecordModTime(std::string const &path, FileStamp const &stamp) override;

    // Set while the main window is not the active window.
    void SetSuspended(bool suspended);

    // Runs one pass of the thread's loop (scan unless paused, then process ended watches)
    // and returns when it is done. Without a running thread the pass runs here.
    void RunPass();
    // The reference count of the path's entry, 0 when there is none.
    int RefCount(std::string const &path);
    // The name of the code holding the table lock now ("" when free); for diagnostics.
    std::string CurrentLockHolder() const { return m_holder.load(); }

private:
    struct WatchEntry;
    class Held;

    void ThreadMain();
    void Pass();
    void Scan();
    void ProcessEndQueue();
    // Ends the thread's wait before the next scan is due: a resume, an ended watch to tidy.
    void Nudge();

    std::mutex m_lock;
    std::atomic<char const *> m_holder{""};
    std::unordered_map<std::string, std::shared_ptr<WatchEntry>> m_entries;
    std::vector<std::string> m_endQueue;

    std::atomic<bool> m_suspended{false};
    bool m_holding = false; // the thread's own state: paused after a scan while suspended
    double m_lastScan = 0.0;

    // Thread control, separate from the table lock.
    std::mutex m_controlLock;
    std::condition_variable m_wake;
    std::condition_variable m_passDone;
    bool m_stop = false;
    bool m_passRequested = false;
    uint64_t m_nudges = 0;
    uint64_t m_passesStarted = 0;
    uint64_t m_passesDone = 0;
    std::thread m_thread;
};

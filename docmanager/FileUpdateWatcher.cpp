/*
 * Keeps a table of the last known stamps of watched files, refreshed by a background thread about
 * once a second so that GetModTime need not touch the disk. One lock guards the table and the
 * queue of ended watches; m_controlLock guards the stop flag, the nudges and the pass counters.
 * Neither is taken while the other is held, which rules out a deadlock between them. StartWatch
 * takes effect at once, whereas EndWatch only queues the path and wakes the thread. RunPass works
 * without the thread too, doing the round on the caller's.
 */
#include "docmanager/FileUpdateWatcher.h"

#include "foundation/HighResTime.h"

#include <chrono>
#include <sys/stat.h>
#include <utility>

namespace {

constexpr double kScanInterval = 1.0;

} // namespace

struct FileUpdateWatcher::WatchEntry {
    std::string path;
    FileStamp stamp;
    // One for each StartWatch of the path; the entry is erased when the count reaches zero.
    int refCount = 1;
    // Bumped whenever the main thread stores a stamp, so that a scan that queried the file
    // before that moment never overwrites the newer answer.
    uint64_t generation = 0;
};

// The table lock; remembers who holds it, for diagnosing hangs.
class FileUpdateWatcher::Held {
public:
    Held(FileUpdateWatcher &watcher, char const *holder) : m_watcher(watcher), m_guard(watcher.m_lock)
    {
        // Runs once the guard has the lock. The destructor clears the name before the guard lets
        // go, so it cannot wipe out the name of the next holder.
        m_watcher.m_holder.store(holder);
    }
    ~Held() { m_watcher.m_holder.store(""); }

private:
    FileUpdateWatcher &m_watcher;
    std::lock_guard<std::mutex> m_guard;
};

bool FileUpdateWatcher::Start()
{
    if (m_thread.joinable())
        return true;
    {
        std::lock_guard<std::mutex> guard(m_controlLock);
        // Cleared before the thread exists, so that a watcher that was stopped can be started
        // again.
        m_stop = false;
    }
    try {
        // The std::thread constructor throws when the system cannot create a thread.
        m_thread = std::thread(&FileUpdateWatcher::ThreadMain, this);
    } catch (...) {
        return false;
    }
    return true;
}

void FileUpdateWatcher::Stop()
{
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard<std::mutex> guard(m_controlLock);
        // Set under the lock so that the thread cannot miss it between testing its wait condition
        // and going to sleep.
        m_stop = true;
    }
    m_wake.notify_all();
    // Waits for a pass under way to finish, and that pass needs the table lock, so the caller must
    // not hold it here.
    m_thread.join();
}

void FileUpdateWatcher::StartWatch(std::string const &path, FileStamp const *seed)
{
    Held held(*this, "FileUpdateWatcher::StartWatch");
    auto found = m_entries.find(path);
    if (found != m_entries.end()) {
        WatchEntry &entry = *found->second;
        ++entry.refCount;
        // An unknown seed does not replace the stamp of a file already watched.
        if (seed && seed->known) {
            entry.stamp = *seed;
            ++entry.generation;
        }
        return;
    }
    auto entry = std::make_shared<WatchEntry>();
    entry->path = path;
    if (seed)
        entry->stamp = *seed;
    m_entries.emplace(path, std::move(entry));
}

bool FileUpdateWatcher::EndWatch(std::string const &path)
{
    {
        Held held(*this, "FileUpdateWatcher::EndWatch");
        if (m_entries.find(path) == m_entries.end())
            return false;
        // The count drops later, in ProcessEndQueue. If the file is watched again before that, the
        // count goes from 1 to 2 and back to 1, and the entry keeps its stamp.
        m_endQueue.push_back(path);
    }
    Nudge();
    return true;
}

void FileUpdateWatcher::SetSuspended(bool suspended)
{
    m_suspended.store(suspended);
    Nudge();
}

void FileUpdateWatcher::Nudge()
{
    {
        std::lock_guard<std::mutex> guard(m_controlLock);
        // A count, not a flag: the thread compares it with the value it read earlier, so a nudge
        // that comes before the wait still ends it.
        ++m_nudges;
    }
    m_wake.notify_all();
}

FileStamp FileUpdateWatcher::GetModTimeForce(std::string const &path)
{
    {
        Held held(*this, "FileUpdateWatcher::GetModTimeForce");
        if (m_entries.find(path) == m_entries.end())
            return FileStamp();
    }
    // Never query the disk with the lock held: the main thread's lookups must not wait.
    FileStamp stamp;
    if (!QueryFileStamp(path, stamp))
        return FileStamp();
    Held held(*this, "FileUpdateWatcher::GetModTimeForce");
    // Looked up afresh, since the watch may have ended while the disk was queried.
    auto found = m_entries.find(path);
    if (found == m_entries.end())
        return FileStamp();
    found->second->stamp = stamp;
    ++found->second->generation;
    return stamp;
}

FileStamp FileUpdateWatcher::GetModTime(std::string const &path)
{
    Held held(*this, "FileUpdateWatcher::GetModTime");
    auto found = m_entries.find(path);
    return found == m_entries.end() ? FileStamp() : found->second->stamp;
}

void FileUpdateWatcher::RecordModTime(std::string const &path, FileStamp const &stamp)
{
    Held held(*this, "FileUpdateWatcher::RecordModTime");
    auto found = m_entries.find(path);
    if (found == m_entries.end())
        return;
    found->second->stamp = stamp;
    ++found->second->generation;
}

void FileUpdateWatcher::Scan()
{
    std::vector<std::pair<std::shared_ptr<WatchEntry>, uint64_t>> snapshot;
    {
        Held held(*this, "FileWatcherProc1");
        snapshot.reserve(m_entries.size());
        // Copying the pointers and generations lets the disk be queried without the lock while
        // other threads add watches.
        for (auto const &item : m_entries)
            snapshot.emplace_back(item.second, item.second->generation);
    }
    for (auto const &[entry, generation] : snapshot) {
        FileStamp stamp;
        // A file that cannot be queried (deleted, no access) keeps its last known stamp.
        if (!QueryFileStamp(entry->path, stamp))
            continue;
        Held held(*this, "FileWatcherProc2");
        // If the snapshot had generation 3 and RecordModTime has since made it 4, this result is
        // dropped and a later scan asks again.
        if (entry->generation == generation)
            entry->stamp = stamp;
    }
}

void FileUpdateWatcher::ProcessEndQueue()
{
    Held held(*this, "FileWatcherProc3");
    for (std::string const &path : m_endQueue) {
        auto found = m_entries.find(path);
        // A path queued twice lowers the count twice; one whose entry is already gone is passed
        // over.
        if (found != m_entries.end() && --found->second->refCount <= 0)
            m_entries.erase(found);
    }
    m_endQueue.clear();
}

// One round of the thread: scan (unless paused), then tidy ended watches.
void FileUpdateWatcher::Pass()
{
    // Taken before scanning, so the interval runs from the start of one pass to the start of the
    // next.
    m_lastScan = GetSteadyTime();
    bool const suspended = m_suspended.load();
    // After suspension one more scan is made, then m_holding stops further ones. The first pass
    // after resuming clears it and scans at once.
    if (m_holding && !suspended)
        m_holding = false;
    if (!m_holding) {
        Scan();
        m_holding = suspended;
    }
    ProcessEndQueue();
}

void FileUpdateWatcher::ThreadMain()
{
    for (;;) {
        {
            std::lock_guard<std::mutex> guard(m_controlLock);
            // Cleared as the pass is counted, under one lock, so a request made during the pass
            // stays set and brings another.
            m_passRequested = false;
            ++m_passesStarted;
        }
        Pass();
        {
            std::lock_guard<std::mutex> guard(m_controlLock);
            m_passesDone = m_passesStarted;
        }
        m_passDone.notify_all();

        // Rests until the next scan is due or something needs the thread sooner.
        for (;;) {
            std::unique_lock<std::mutex> control(m_controlLock);
            if (m_stop)
                return;
            if (m_passRequested)
                break;
            uint64_t const nudges = m_nudges;
            // ProcessEndQueue takes the table lock, so the control lock is released first.
            control.unlock();
            // A pass begun 0.3 seconds ago leaves 0.7 to wait.
            double const untilScan = kScanInterval - (GetSteadyTime() - m_lastScan);
            if (untilScan < 0.0)
                break;
            // Resuming cuts the rest short, so changes made during the pause are picked up without
            // waiting out the interval.
            if (m_holding && !m_suspended.load())
                break;
            ProcessEndQueue();
            control.lock();
            // Whether woken or timed out, the loop goes back to test every reason again.
            m_wake.wait_for(control, std::chrono::duration<double>(untilScan),
                            [&] { return m_stop || m_passRequested || m_nudges != nudges; });
        }
    }
}

void FileUpdateWatcher::RunPass()
{
    std::unique_lock<std::mutex> control(m_controlLock);
    if (!m_thread.joinable()) {
        control.unlock();
        Pass();
        return;
    }
    // Wait for a pass that starts after this request, so that it sees the disk as it is now.
    uint64_t const wanted = m_passesStarted + 1;
    // If pass 5 is running, wanted is 6, so the end of pass 5 does not satisfy the wait; Stop ends
    // it as well.
    m_passRequested = true;
    m_wake.notify_all();
    m_passDone.wait(control, [&] { return m_passesDone >= wanted || m_stop; });
}

int FileUpdateWatcher::RefCount(std::string const &path)
{
    Held held(*this, "FileUpdateWatcher::RefCount");
    auto found = m_entries.find(path);
    // A watch whose end is still queued is counted until the queue is processed.
    return found == m_entries.end() ? 0 : found->second->refCount;
}

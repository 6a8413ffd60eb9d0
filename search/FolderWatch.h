// Follows folders with inotify: which of them had entries made, removed or renamed since
// the last look. A thread waits on the inotify descriptor and wakes the frame loop when
// something happened, so that the tree follows the disk while the editor rests; the
// events themselves are read on the main thread.
#pragma once

#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

class FolderWatch {
public:
    FolderWatch();
    ~FolderWatch();
    FolderWatch(FolderWatch const &) = delete;
    FolderWatch &operator=(FolderWatch const &) = delete;

    bool IsWorking() const { return m_fd >= 0; }
    // Watches exactly these folders (absolute) from now on.
    void WatchFolders(std::vector<std::string> const &folders);
    // The watched folders whose entries changed since the last call, without waiting.
    std::set<std::string> TakeChangedFolders();

private:
    void WaitForEvents();

    int m_fd = -1;
    int m_stopFd = -1; // an eventfd that ends the thread
    std::map<int, std::string> m_folderOfWatch;
    std::map<std::string, int> m_watchOfFolder;
    std::mutex m_lock;
    std::condition_variable m_drained;
    bool m_pending = false; // the thread saw events the main thread has not read yet
    std::thread m_thread;
};

/*
 * Keeps a set of inotify watches in step with a folder list and turns queued events into the set
 * of folders that changed. The waiting thread reads no events: it polls, sets m_pending, wakes the
 * frame loop and sleeps until TakeChangedFolders has drained the queue and cleared the flag. The
 * two maps mirror each other and are not locked, so WatchFolders and TakeChangedFolders belong on
 * one thread; m_lock guards only m_pending.
 */
#include "search/FolderWatch.h"

#include "foundation/FrameLoopWaker.h"

#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// Finished writes and attribute changes count too, not just entries made, removed or renamed.
constexpr uint32_t kFolderEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_CLOSE_WRITE | IN_ATTRIB;

} // namespace

FolderWatch::FolderWatch()
{
    // Non-blocking, because TakeChangedFolders reads until the queue is empty and would otherwise
    // hang there.
    m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    m_stopFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_fd >= 0 && m_stopFd >= 0)
        m_thread = std::thread([this] { WaitForEvents(); });
}

FolderWatch::~FolderWatch()
{
    if (m_thread.joinable()) {
        uint64_t const one = 1;
        (void)!write(m_stopFd, &one, sizeof one);
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_pending = false;
        }
        m_drained.notify_all();
        m_thread.join();
    }
    // Closed only after the join, since the thread polls both descriptors.
    if (m_fd >= 0)
        close(m_fd);
    if (m_stopFd >= 0)
        close(m_stopFd);
}

void FolderWatch::WaitForEvents()
{
    for (;;) {
        pollfd fds[2] = {{m_fd, POLLIN, 0}, {m_stopFd, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0 && errno != EINTR)
            return;
        if (fds[1].revents != 0)
            return;
        // An interrupted poll also lands here, with revents still zero from the initialiser.
        if ((fds[0].revents & POLLIN) == 0)
            continue;
        std::unique_lock<std::mutex> lock(m_lock);
        m_pending = true;
        WakeFrameLoop();
        // The descriptor stays readable until the main thread reads it.
        m_drained.wait(lock, [this] { return !m_pending; });
        uint64_t stop = 0;
        if (read(m_stopFd, &stop, sizeof stop) == sizeof stop)
            return;
    }
}

void FolderWatch::WatchFolders(std::vector<std::string> const &folders)
{
    if (m_fd < 0)
        return;
    std::set<std::string> const wanted(folders.begin(), folders.end());
    for (auto it = m_watchOfFolder.begin(); it != m_watchOfFolder.end();) {
        if (wanted.count(it->first) == 0) {
            inotify_rm_watch(m_fd, it->second);
            m_folderOfWatch.erase(it->second);
            it = m_watchOfFolder.erase(it);
        } else {
            ++it;
        }
    }
    for (std::string const &folder : wanted) {
        if (m_watchOfFolder.count(folder) != 0)
            continue;
        int const wd = inotify_add_watch(m_fd, folder.c_str(), kFolderEvents | IN_ONLYDIR);
        // A folder that can't be watched is not recorded, so the next call tries it again.
        if (wd < 0)
            continue;
        m_watchOfFolder[folder] = wd;
        m_folderOfWatch[wd] = folder;
    }
}

std::set<std::string> FolderWatch::TakeChangedFolders()
{
    std::set<std::string> changed;
    if (m_fd < 0)
        return changed;
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        ssize_t const n = read(m_fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        for (ssize_t at = 0; at < n;) {
            auto const *event = reinterpret_cast<inotify_event const *>(buffer + at);
            // Events still queued for a watch already dropped find no folder and are skipped.
            if (auto it = m_folderOfWatch.find(event->wd); it != m_folderOfWatch.end()) {
                changed.insert(it->second);
                // A folder that went is listed again from its parent.
                if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF)) {
                    // "/a/b" adds "/a", watched or not; "/a" adds nothing more.
                    size_t const slash = it->second.rfind('/');
                    if (slash != std::string::npos && slash > 0)
                        changed.insert(it->second.substr(0, slash));
                }
            }
            // Events vary in length: a 16-byte header with a 16-byte name field advances 32.
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
    {
        // Cleared after the reads; earlier, the thread would find the same events and wake the
        // loop again.
        std::lock_guard<std::mutex> lock(m_lock);
        m_pending = false;
    }
    m_drained.notify_all();
    return changed;
}

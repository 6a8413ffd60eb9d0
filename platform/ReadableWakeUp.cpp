/*
 * Watches a descriptor on a helper thread and wakes the frame loop when it becomes readable. After
 * each wake-up the thread sleeps until Rearm says the input has been read, as poll would otherwise
 * report the same data over and over. Stop ends the thread, and Start calls it first, so one watch
 * runs at a time.
 */
#include "platform/ReadableWakeUp.h"

#include "foundation/FrameLoopWaker.h"

#include <cerrno>
#include <cstdint>
#include <poll.h>
#include <system_error>
#include <sys/eventfd.h>
#include <unistd.h>

bool ReadableWakeUp::Start(int fd)
{
    Stop();
    m_stopFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_stopFd < 0)
        return false;
    m_stopping = false;
    m_owner = getpid();
    try {
        m_thread = std::thread([this, fd] { Watch(fd); });
    } catch (std::system_error const &) {
        close(m_stopFd);
        // A negative handle marks the watch as not running, so a later Stop returns before
        // touching the thread.
        m_stopFd = -1;
        return false;
    }
    return true;
}

void ReadableWakeUp::Rearm()
{
    {
        std::lock_guard lock(m_mutex);
        ++m_rearms;
    }
    m_condition.notify_one();
}

void ReadableWakeUp::Stop()
{
    if (m_stopFd < 0)
        return;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    // The helper may be asleep in either of two places: the notify ends its wait for Rearm, the
    // write to the eventfd ends its poll.
    m_condition.notify_one();
    std::uint64_t const one = 1;
    [[maybe_unused]] ssize_t const written = write(m_stopFd, &one, sizeof one);
    // A forked child has no helper thread to wait for, only its copied handle.
    if (getpid() == m_owner)
        m_thread.join();
    else
        m_thread.detach();
    // Closed only after the join, since Watch polls this handle until it ends.
    close(m_stopFd);
    m_stopFd = -1;
}

void ReadableWakeUp::Watch(int fd)
{
    for (;;) {
        unsigned rearms;
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping)
                return;
            // Noted before the wake-up, so a Rearm that arrives before the wait below still
            // changes the count and is not missed.
            rearms = m_rearms;
        }
        pollfd watched[2] = {{fd, POLLIN, 0}, {m_stopFd, POLLIN, 0}};
        if (poll(watched, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // A descriptor that is not open makes poll return at once each time, so the thread gives
        // up instead of spinning.
        if (watched[1].revents != 0 || (watched[0].revents & POLLNVAL) != 0)
            return;
        WakeFrameLoop();
        // Until the main thread has read, the descriptor stays readable: wait for it.
        std::unique_lock lock(m_mutex);
        m_condition.wait(lock, [&] { return m_stopping || m_rearms != rearms; });
    }
}

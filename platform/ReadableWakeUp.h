// Wakes the frame loop when a file descriptor becomes readable (a listening socket, a pipe),
// so that the main thread, which does all the reading, gets to it in the next frame instead
// of at the end of the loop's rest. A helper thread only watches: once woken it waits until
// the main thread has read what was waiting and calls Rearm.
#pragma once

#include <condition_variable>
#include <mutex>
#include <sys/types.h>
#include <thread>

class ReadableWakeUp {
public:
    ReadableWakeUp() = default;
    ReadableWakeUp(ReadableWakeUp const &) = delete;
    ReadableWakeUp &operator=(ReadableWakeUp const &) = delete;
    ~ReadableWakeUp() { Stop(); }

    // Starts watching the descriptor (which must stay open until Stop). False when the
    // helper cannot start; the main thread still finds the data when it next looks.
    bool Start(int fd);
    // The main thread has taken what was waiting: watch again.
    void Rearm();
    // Ends the watch and the helper thread.
    void Stop();

private:
    void Watch(int fd);

    std::thread m_thread;
    int m_stopFd = -1; // an eventfd that ends the helper's wait
    pid_t m_owner = 0;
    std::mutex m_mutex;
    std::condition_variable m_condition;
    unsigned m_rearms = 0;
    bool m_stopping = false;
};

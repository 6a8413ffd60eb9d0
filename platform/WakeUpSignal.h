// The frame loop's rest where no window system delivers events (headless, SDL's dummy driver,
// the tests' fake): a wait that any thread can end. A wake-up given while nobody waits ends
// the next wait at once, so none is lost between a frame's work and its rest.
#pragma once

#include <condition_variable>
#include <mutex>

class WakeUpSignal {
public:
    // Waits until woken or until the seconds have passed; true when woken. Takes the wake-up.
    bool Wait(double seconds);
    // Any thread.
    void Wake();

private:
    std::mutex m_mutex;
    std::condition_variable m_condition;
    bool m_woken = false;
};

/*
 * Passes a wake-up from one thread to another through a flag that the mutex guards.
 */
#include "platform/WakeUpSignal.h"

#include <chrono>

bool WakeUpSignal::Wait(double seconds)
{
    std::unique_lock lock(m_mutex);
    // The predicate keeps a spurious wake-up from ending the wait early.
    if (seconds > 0.0)
        m_condition.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return m_woken; });
    bool const woken = m_woken;
    m_woken = false;
    return woken;
}

void WakeUpSignal::Wake()
{
    {
        std::lock_guard lock(m_mutex);
        m_woken = true;
    }
    m_condition.notify_all();
}

#include "foundation/HighResTime.h"

#include <chrono>
#include <mutex>

double GetHighResTime()
{
    using Clock = std::chrono::steady_clock;
    static std::mutex mutex;
    static Clock::time_point const zero = Clock::now();
    static double offset = 0.0;
    static double previous = 0.0;

    std::lock_guard lock(mutex);
    double const raw = std::chrono::duration<double>(Clock::now() - zero).count();
    double now = raw - offset;
    if (now > previous + 1.0) {
        // A pause (debugger, suspend): swallow the gap so time resumes where it stopped.
        offset += now - previous;
        now = previous;
    }
    previous = now;
    return now;
}

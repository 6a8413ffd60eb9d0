#include "foundation/HighResTime.h"

#include <chrono>
#include <mutex>

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point Zero()
{
    static Clock::time_point const zero = Clock::now();
    return zero;
}

} // namespace

double GetSteadyTime()
{
    return std::chrono::duration<double>(Clock::now() - Zero()).count();
}

double GetHighResTime()
{
    static std::mutex mutex;
    static double offset = 0.0;
    static double previous = 0.0;

    std::lock_guard lock(mutex);
    double now = GetSteadyTime() - offset;
    if (now > previous + 1.0) {
        // A pause (debugger, suspend): swallow the gap so time resumes where it stopped.
        offset += now - previous;
        now = previous;
    }
    previous = now;
    return now;
}

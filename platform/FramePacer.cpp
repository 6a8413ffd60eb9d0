#include "platform/FramePacer.h"

#include <algorithm>
#include <cmath>

namespace {

// Displays report from about 24 Hz (some projectors) to 500 Hz; anything else is a wrong
// answer rather than a display.
constexpr double kSlowestRefreshRate = 20.0;
constexpr double kFastestRefreshRate = 1000.0;

} // namespace

void FramePacer::SetRefreshRate(double hertz)
{
    bool const known = std::isfinite(hertz) && hertz >= kSlowestRefreshRate && hertz <= kFastestRefreshRate;
    m_frameInterval = 1.0 / (known ? hertz : kDefaultRefreshRate);
}

void FramePacer::ResetCounter()
{
    m_counter = 0;
    WantFrames(kFramesAfterInput);
}

void FramePacer::RequestFrame()
{
    // Asked during a frame: that frame shows the change, and the next one whatever it
    // still moves (or where it stopped).
    WantFrames(2);
}

void FramePacer::RequestPartialFrame(void *widget)
{
    if (m_partialWidget && m_partialWidget != widget)
        WantFrames(1); // two widgets changed: the whole frame
    else
        m_partialWidget = widget;
}

void FramePacer::DropPartialFrame(void const *widget)
{
    if (m_partialWidget == widget) {
        m_partialWidget = nullptr;
        WantFrames(1); // what it showed is gone
    }
}

void FramePacer::RequestUpdateBy(double time)
{
    m_updateBy = std::min(m_updateBy, time);
}

void FramePacer::WantFrames(int frames)
{
    m_framesWanted = std::max(m_framesWanted, frames);
}

bool FramePacer::ShouldDraw(double now, bool leftButtonHeld)
{
    if (leftButtonHeld)
        ResetCounter();
    return !IsIdle() && now >= m_lastDrawn + m_frameInterval;
}

void FramePacer::FrameDrawn(double now)
{
    m_lastDrawn = now;
    m_framesWanted = std::max(m_framesWanted - 1, 0);
    m_partialWidget = nullptr;
    CountFrame(now);
}

void FramePacer::RequestWakeUpBy(double time)
{
    m_wakeUpBy = std::min(m_wakeUpBy, time);
}

double FramePacer::TakeRestSeconds(double now)
{
    double const inf = std::numeric_limits<double>::infinity();
    m_restAskedUntil = m_wakeUpBy;
    m_wakeUpBy = inf;
    if (m_restAskedUntil <= now) {
        WantFrames(1);
        m_restAskedUntil = inf;
    }
    double due = std::min(m_restAskedUntil, m_updateBy);
    m_updateBy = inf;
    if (!IsIdle())
        due = std::min(due, m_lastDrawn + m_frameInterval);
    return std::max(0.0, due - now);
}

void FramePacer::RestEnded(bool woken, double now)
{
    if (woken || now >= m_restAskedUntil)
        WantFrames(1);
    m_restAskedUntil = std::numeric_limits<double>::infinity();
}

void FramePacer::CountFrame(double now)
{
    if (m_nextSecond < 0.0)
        m_nextSecond = now + 1.0;
    ++m_framesCounted;
    if (now > m_nextSecond) {
        // After a long stall start counting afresh rather than catching up second by second.
        m_nextSecond = now > m_nextSecond + 2.0 ? now + 1.0 : m_nextSecond + 1.0;
        m_framesPerSecond = m_framesCounted;
        m_framesCounted = 0;
    } else if (m_nextSecond > now + 2.0) {
        // A deadline this far ahead means the clock went back, so it is pulled in.
        m_nextSecond = now + 1.0;
    }
}

FramePacer &GetFramePacer()
{
    static FramePacer pacer;
    return pacer;
}

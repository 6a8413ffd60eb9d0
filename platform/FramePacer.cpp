/*
 * Weighs a frame counter, which input sets back to zero, against a deadline for the next forced
 * draw. Each frame goes through ShouldDraw, FrameDrawn if it was drawn, FrameEnded and then
 * TakeRestSeconds.
 */
#include "platform/FramePacer.h"

#include <algorithm>

namespace {

constexpr int kFramesAfterInput = 5;
constexpr double kForcedRenderInterval = 0.2;

} // namespace

bool FramePacer::ShouldDraw(double now, bool leftButtonHeld)
{
    if (leftButtonHeld)
        m_counter = 0;
    return m_counter < kFramesAfterInput || now > m_nextForcedRender;
}

void FramePacer::FrameDrawn(double now)
{
    m_nextForcedRender = now + kForcedRenderInterval;
    CountFrame(now);
}

void FramePacer::RequestWakeUpBy(double time)
{
    m_wakeUpBy = std::min(m_wakeUpBy, time);
}

double FramePacer::TakeRestSeconds(double now)
{
    double const due = std::min(m_nextForcedRender, m_wakeUpBy);
    m_wakeUpBy = std::numeric_limits<double>::infinity();
    // Idle at 10.00 with a forced draw due at 10.15 and a wake-up at 10.05, the loop rests 0.05 s;
    // an overdue time gives 0.
    return IsIdle() ? std::max(0.0, due - now) : 0.0;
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

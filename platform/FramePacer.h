// Decides which frames are drawn: five frames at full rate after any input, then one
// every 0.2 seconds; and how long the frame loop may rest between idle frames. Also counts
// frames per second.
#pragma once

#include <limits>

class FramePacer {
public:
    // Input, activation, paint or resize: draw the next five frames.
    void ResetCounter() { m_counter = 0; }
    int GetCounter() const { return m_counter; }

    // Whether the frame at time now is drawn. leftButtonHeld keeps a drag drawing every
    // frame. After a drawn frame call FrameDrawn; after every frame call FrameEnded.
    bool ShouldDraw(double now, bool leftButtonHeld);
    void FrameDrawn(double now);
    void FrameEnded() { ++m_counter; }

    // True when the loop rests after this frame instead of running the next one at once.
    bool IsIdle() const { return m_counter > 5; }

    // Work due at a time (a cursor blink, a timer, the next slice of a long job) asks for the
    // loop to be awake by then; any code may lower this during a frame (main thread).
    void RequestWakeUpBy(double time);
    // After each frame: how long the loop may rest before the next frame is due. Nothing
    // while frames run at full rate after input; else until the next forced draw or the
    // earliest wake-up asked for during this frame, whichever comes first. Forgets the asks.
    double TakeRestSeconds(double now);

    int GetFramesPerSecond() const { return m_framesPerSecond; }

private:
    void CountFrame(double now);

    int m_counter = 0;
    double m_nextForcedRender = 0.0;
    double m_wakeUpBy = std::numeric_limits<double>::infinity();
    int m_framesCounted = 0;
    int m_framesPerSecond = 0;
    double m_nextSecond = -1.0; // set at the first counted frame
};

// The process-wide pacer (always present).
FramePacer &GetFramePacer();

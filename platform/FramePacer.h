// Decides which frames are drawn: five frames at full rate after any input, then one
// every 0.2 seconds, with a 1 ms sleep per idle frame. Also counts frames per second.
#pragma once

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

    // True when the loop should sleep a millisecond after this frame.
    bool IsIdle() const { return m_counter > 5; }

    int GetFramesPerSecond() const { return m_framesPerSecond; }

private:
    void CountFrame(double now);

    int m_counter = 0;
    double m_nextForcedRender = 0.0;
    int m_framesCounted = 0;
    int m_framesPerSecond = 0;
    double m_nextSecond = -1.0; // set at the first counted frame
};

// The process-wide pacer (always present).
FramePacer &GetFramePacer();

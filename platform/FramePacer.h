// Decides which frames are drawn and how long the frame loop rests between frames. Frames
// are drawn on demand: after input, while something moves (a glide, a drag), when a change
// asked for a time comes due (a cursor blink, a poll), and when the rest is ended by an
// event or a wake-up from another thread. Never faster than the display refreshes, and
// never at all while nothing changes. Also counts frames per second.
#pragma once

#include <limits>

class FramePacer {
public:
    static constexpr double kDefaultRefreshRate = 60.0; // when the display's is unknown
    static constexpr int kFramesAfterInput = 2; // the input's frame and the one that settles it

    // The display's refresh rate in hertz; 0, negative or absurd values mean unknown.
    void SetRefreshRate(double hertz);
    double GetFrameInterval() const { return m_frameInterval; }

    // Input, activation, paint or resize: the next kFramesAfterInput frames are drawn.
    void ResetCounter();
    // Frames ended since the last ResetCounter.
    int GetCounter() const { return m_counter; }
    // Something on screen moves during this frame (a glide's step, an animation): this
    // frame and the next are drawn. Asked again each frame for as long as it moves, so the
    // frame after the last step shows where it stopped.
    void RequestFrame();
    // This frame shows a change inside one widget only (a document view's glide step): when
    // nothing else wants the frame, that widget alone may be drawn over the last frame. The
    // widget is only named here; it withdraws the ask when it goes (DropPartialFrame).
    void RequestPartialFrame(void *widget);
    void DropPartialFrame(void const *widget);
    // The widget the frame may be limited to; null when the whole frame is to be drawn.
    void *GetPartialFrameWidget() const { return m_framesWanted == 0 ? m_partialWidget : nullptr; }

    // Whether the frame at time now is drawn: one is wanted (above, or a held left button,
    // which keeps a drag drawing) and the last one drawn is at least a refresh interval
    // old. After a drawn frame call FrameDrawn; after every frame call FrameEnded.
    bool ShouldDraw(double now, bool leftButtonHeld);
    void FrameDrawn(double now);
    void FrameEnded() { ++m_counter; }

    // No frame is wanted: the loop may rest until an event or an asked time.
    bool IsIdle() const { return m_framesWanted == 0 && !m_partialWidget; }

    // A change due at a time (a cursor blink, a timer, a poll): the loop wakes by then and
    // draws a frame. Any code may lower it during a frame (main thread); the rest after the
    // frame takes the earliest and forgets the asks, so whoever waits for a time asks again
    // in every frame's update.
    void RequestWakeUpBy(double time);
    // Work for a frame's update by a time that draws nothing by itself (a slice of a long
    // job at once, a glide's next step at the next refresh): the loop wakes by then but
    // draws no frame for it. Asked again each frame for as long as work is left.
    void RequestUpdateBy(double time);
    void RequestUpdate() { RequestUpdateBy(-std::numeric_limits<double>::infinity()); }

    // After each frame: how long the loop may rest before the next frame is due: until the
    // earliest time asked for a wake-up or an update, or the next refresh slot while a
    // frame is wanted; infinity when nothing is due.
    double TakeRestSeconds(double now);
    // After the rest, at time now: woken is true when an event or a wake-up ended it early.
    // Either that or reaching the time the rest was asked for makes the next frame drawn.
    void RestEnded(bool woken, double now);

    int GetFramesPerSecond() const { return m_framesPerSecond; }

private:
    void WantFrames(int frames);
    void CountFrame(double now);

    double m_frameInterval = 1.0 / kDefaultRefreshRate;
    int m_counter = 0;
    int m_framesWanted = kFramesAfterInput; // whole frames; the first frames are drawn
    void *m_partialWidget = nullptr;
    double m_lastDrawn = -std::numeric_limits<double>::infinity();
    double m_wakeUpBy = std::numeric_limits<double>::infinity();
    double m_restAskedUntil = std::numeric_limits<double>::infinity(); // the rest under way
    double m_updateBy = std::numeric_limits<double>::infinity();
    int m_framesCounted = 0;
    int m_framesPerSecond = 0;
    double m_nextSecond = -1.0; // set at the first counted frame
};

// The process-wide pacer (always present).
FramePacer &GetFramePacer();

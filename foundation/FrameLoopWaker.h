// The frame loop rests in a wait for window-system events while it has nothing to do. Code
// that leaves work for the main thread from another thread (a posted command, a file handed
// over by a second instance) wakes it, so the work is done in the next frame and not at the
// end of the rest. The platform layer installs the waker.
#pragma once

class FrameLoopWaker {
public:
    virtual ~FrameLoopWaker() = default;
    // Ends the loop's current rest, or its next one when it is not resting. Any thread.
    virtual void WakeFrameLoop() = 0;
};

// Wakes the frame loop through the installed waker (Service<FrameLoopWaker>); does nothing
// while none is installed.
void WakeFrameLoop();

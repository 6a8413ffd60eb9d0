/*
 * Forwards a wake to whichever waker is installed when called.
 */
#include "foundation/FrameLoopWaker.h"

#include "foundation/Service.h"

void WakeFrameLoop()
{
    if (FrameLoopWaker *waker = Service<FrameLoopWaker>::Get())
        waker->WakeFrameLoop();
}

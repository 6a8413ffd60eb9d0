#include "platform/FramePacer.h"

#include <gtest/gtest.h>

namespace {

// Runs frames at a fixed rate with a fake clock and reports which were drawn.
int DrawnFrames(FramePacer &pacer, double &now, int frames, double frameTime, bool leftHeld = false)
{
    int drawn = 0;
    for (int frame = 0; frame < frames; ++frame, now += frameTime) {
        if (pacer.ShouldDraw(now, leftHeld)) {
            pacer.FrameDrawn(now);
            ++drawn;
        }
        pacer.FrameEnded();
    }
    return drawn;
}

TEST(FramePacer, DrawsFiveFramesAfterInputThenFivePerSecond)
{
    FramePacer pacer;
    double now = 10.0;
    pacer.ResetCounter();
    // First five frames are drawn at full rate.
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(pacer.ShouldDraw(now, false)) << i;
        pacer.FrameDrawn(now);
        pacer.FrameEnded();
        now += 0.001;
    }
    EXPECT_FALSE(pacer.ShouldDraw(now, false));
    EXPECT_FALSE(pacer.IsIdle()); // the sixth frame after input still runs without sleeping
    pacer.FrameEnded();
    EXPECT_TRUE(pacer.IsIdle());

    // Idle: one forced redraw every 0.2 s.
    int const drawn = DrawnFrames(pacer, now, 2000, 0.001);
    EXPECT_GE(drawn, 9);
    EXPECT_LE(drawn, 11);
}

TEST(FramePacer, InputAndHeldButtonDrawAtFullRate)
{
    FramePacer pacer;
    double now = 0.0;
    DrawnFrames(pacer, now, 1000, 0.001); // settle into idling
    ASSERT_TRUE(pacer.IsIdle());

    pacer.ResetCounter();
    EXPECT_FALSE(pacer.IsIdle());
    EXPECT_EQ(DrawnFrames(pacer, now, 5, 0.001), 5);

    // A held left button (a drag) draws every frame.
    EXPECT_EQ(DrawnFrames(pacer, now, 100, 0.001, true), 100);
}

TEST(FramePacer, FramesPerSecondIsPublishedEachSecond)
{
    FramePacer pacer;
    double now = 0.0;
    DrawnFrames(pacer, now, 300, 0.01, true);
    EXPECT_NEAR(pacer.GetFramesPerSecond(), 100, 2);

    // After a long stall the count restarts instead of catching up second by second.
    now += 60.0;
    DrawnFrames(pacer, now, 125, 0.02, true);
    EXPECT_NEAR(pacer.GetFramesPerSecond(), 50, 2);
}

} // namespace

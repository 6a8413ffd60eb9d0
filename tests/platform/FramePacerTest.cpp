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

// How long the loop rests after a frame drawn at time 10.0, by the state the frame left.
struct RestCase {
    char const *name;
    int framesSinceInput;   // frames ended since the input, the drawn one included
    double wakeUpBy;        // asked for during the frame; < 0: nothing asked
    double now;             // when the frame ends
    double expectedRest;
};

TEST(FramePacer, RestsUntilTheNextForcedDrawOrTheEarliestWakeUpAsked)
{
    RestCase const cases[] = {
        {"drawing at full rate after input", 3, -1.0, 10.0, 0.0},
        {"the frame after the five drawn ones follows at once", 5, -1.0, 10.0, 0.0},
        {"idle from the sixth frame on: until the next forced draw", 6, -1.0, 10.05, 0.15},
        {"a blink due sooner", 7, 10.1, 10.05, 0.05},
        {"a wake-up later than the forced draw changes nothing", 7, 11.0, 10.05, 0.15},
        {"work already due", 7, 9.0, 10.05, 0.0},
        {"the forced draw is late", 7, -1.0, 10.5, 0.0},
    };
    for (RestCase const &c : cases) {
        FramePacer pacer;
        ASSERT_TRUE(pacer.ShouldDraw(10.0, false));
        pacer.FrameDrawn(10.0);
        for (int i = 0; i < c.framesSinceInput; ++i)
            pacer.FrameEnded();
        if (c.wakeUpBy >= 0.0) {
            pacer.RequestWakeUpBy(c.wakeUpBy + 1.0);
            pacer.RequestWakeUpBy(c.wakeUpBy); // the earliest ask counts
        }
        EXPECT_NEAR(pacer.TakeRestSeconds(c.now), c.expectedRest, 1e-9) << c.name;
    }
}

TEST(FramePacer, AWakeUpAskedForIsForgottenAfterTheFramesRest)
{
    FramePacer pacer;
    pacer.FrameDrawn(10.0);
    for (int i = 0; i < 7; ++i)
        pacer.FrameEnded();
    pacer.RequestWakeUpBy(10.01);
    EXPECT_NEAR(pacer.TakeRestSeconds(10.0), 0.01, 1e-9);
    // Not asked again in the next frame: only the forced draw is due.
    EXPECT_NEAR(pacer.TakeRestSeconds(10.02), 0.18, 1e-9);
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

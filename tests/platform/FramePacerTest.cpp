#include "platform/FramePacer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

// The frame loop on a fake clock: each pass runs the frame's work, draws when the pacer
// says so, and rests for as long as the pacer allows. A pass costs half a millisecond, so a
// loop that never rests still moves on; a rest lasts at most longestRest, and one with
// nothing due ends at `until`.
struct SimulatedLoop {
    FramePacer pacer;
    double now = 10.0;
    bool leftHeld = false;
    double longestRest = INFINITY;
    std::vector<double> drawn; // the times of the drawn frames

    void RunUntil(double until, std::function<void(FramePacer &, double)> const &work = {})
    {
        while (now < until) {
            if (work)
                work(pacer, now);
            if (pacer.ShouldDraw(now, leftHeld)) {
                pacer.FrameDrawn(now);
                drawn.push_back(now);
            }
            pacer.FrameEnded();
            double const rest = pacer.TakeRestSeconds(now);
            now += rest > 0.0 ? std::min({rest, longestRest, until - now}) : 0.0005;
            pacer.RestEnded(false, now);
        }
    }
    int DrawnBetween(double from, double to) const
    {
        return static_cast<int>(std::count_if(drawn.begin(), drawn.end(), [&](double t) { return t >= from && t < to; }));
    }
    double ShortestGap() const
    {
        double gap = INFINITY;
        for (size_t i = 1; i < drawn.size(); ++i)
            gap = std::min(gap, drawn[i] - drawn[i - 1]);
        return gap;
    }
};

TEST(FramePacer, InputDrawsItsFramesAndThenTheLoopRestsWithNothingDrawn)
{
    SimulatedLoop loop;
    loop.RunUntil(11.0); // the first frames of the program, then rest
    size_t const atStart = loop.drawn.size();
    EXPECT_EQ(atStart, static_cast<size_t>(FramePacer::kFramesAfterInput));
    EXPECT_TRUE(loop.pacer.IsIdle());
    EXPECT_TRUE(std::isinf(loop.pacer.TakeRestSeconds(loop.now))) << "nothing is due";

    loop.pacer.ResetCounter(); // a key
    EXPECT_FALSE(loop.pacer.IsIdle());
    loop.RunUntil(21.0);
    EXPECT_EQ(loop.drawn.size() - atStart, static_cast<size_t>(FramePacer::kFramesAfterInput))
        << "ten idle seconds after a key draw nothing more";
}

struct RateCase {
    char const *name;
    double reported; // what the display says
    int expectedPerSecond;
};

TEST(FramePacer, SomethingThatMovesEveryFrameDrawsAtTheRefreshRateAndNoFaster)
{
    RateCase const cases[] = {
        {"60 Hz", 60.0, 60},
        {"144 Hz", 144.0, 144},
        {"30 Hz", 30.0, 30},
        {"unknown (0)", 0.0, 60},
        {"nonsense (NaN)", NAN, 60},
        {"nonsense (a million)", 1e6, 60},
    };
    for (RateCase const &c : cases) {
        SCOPED_TRACE(c.name);
        SimulatedLoop loop;
        loop.pacer.SetRefreshRate(c.reported);
        loop.RunUntil(12.0, [](FramePacer &pacer, double) { pacer.RequestFrame(); }); // a glide that never ends
        EXPECT_NEAR(loop.DrawnBetween(11.0, 12.0), c.expectedPerSecond, 1);
        EXPECT_GE(loop.ShortestGap(), 1.0 / c.expectedPerSecond - 1e-9);
    }
}

TEST(FramePacer, AHeldLeftButtonDrawsEveryRefreshAndReleasedTheLoopRests)
{
    SimulatedLoop loop;
    loop.leftHeld = true;
    loop.RunUntil(11.0);
    EXPECT_NEAR(loop.DrawnBetween(10.0, 11.0), 60, 1);
    loop.leftHeld = false;
    loop.RunUntil(12.0);
    EXPECT_LE(loop.DrawnBetween(11.0, 12.0), FramePacer::kFramesAfterInput);
}

TEST(FramePacer, ABlinkAskedForItsTimeDrawsOneFrameThenAndNothingBetween)
{
    SimulatedLoop loop;
    loop.RunUntil(11.0);
    loop.drawn.clear();
    // The cursor asks for the frame of its next phase while it is drawn, every 0.5 s.
    double nextBlink = 11.5;
    loop.pacer.RequestWakeUpBy(nextBlink);
    loop.RunUntil(13.0, [&](FramePacer &pacer, double now) {
        if (now >= nextBlink)
            nextBlink += 0.5;
        pacer.RequestWakeUpBy(nextBlink);
    });
    EXPECT_EQ(loop.drawn, (std::vector<double>{11.5, 12.0, 12.5})) << "the frames the blink needs, on time";
}

TEST(FramePacer, ARestCutShortOfItsAskedTimeDrawsNothing)
{
    SimulatedLoop loop;
    loop.RunUntil(11.0);
    loop.drawn.clear();
    // A poll due at 16.0, asked for by every frame's update until then; the loop looks round
    // each second.
    loop.longestRest = 1.0;
    loop.RunUntil(17.0, [](FramePacer &pacer, double now) {
        if (now < 16.0)
            pacer.RequestWakeUpBy(16.0);
    });
    EXPECT_EQ(loop.drawn, std::vector<double>{16.0});
}

// How long the loop rests after a frame drawn at 10.0, by what the frame left behind.
struct RestCase {
    char const *name;
    std::function<void(FramePacer &)> leave;
    double now; // when the frame ends
    double expectedRest;
};

TEST(FramePacer, RestsUntilTheNextRefreshSlotOrTheEarliestTimeAsked)
{
    double const slot = 1.0 / 60.0;
    RestCase const cases[] = {
        {"nothing: until an event", [](FramePacer &) {}, 10.005, INFINITY},
        {"a frame wanted: until the next refresh", [](FramePacer &p) { p.RequestFrame(); }, 10.005, slot - 0.005},
        {"a frame wanted and the slot passed", [](FramePacer &p) { p.RequestFrame(); }, 10.03, 0.0},
        {"a key: until the next refresh", [](FramePacer &p) { p.ResetCounter(); }, 10.005, slot - 0.005},
        {"the earliest of two asked times",
         [](FramePacer &p) {
             p.RequestWakeUpBy(11.0);
             p.RequestWakeUpBy(10.25);
         },
         10.05, 0.2},
        {"an asked time already due: a frame at the next refresh", [](FramePacer &p) { p.RequestWakeUpBy(9.0); },
         10.005, slot - 0.005},
        {"work left for the next update: no rest", [](FramePacer &p) { p.RequestUpdate(); }, 10.005, 0.0},
        {"a glide's next step at the next refresh",
         [slot](FramePacer &p) {
             p.RequestUpdateBy(10.0 + slot);
             p.RequestWakeUpBy(11.0);
         },
         10.005, slot - 0.005},
    };
    for (RestCase const &c : cases) {
        SCOPED_TRACE(c.name);
        FramePacer pacer;
        while (pacer.ShouldDraw(10.0 - slot * 2, false)) // the start-up frames, long ago
            pacer.FrameDrawn(10.0 - slot * 2);
        pacer.RestEnded(true, 10.0); // an event: one frame
        ASSERT_TRUE(pacer.ShouldDraw(10.0, false));
        pacer.FrameDrawn(10.0);
        pacer.FrameEnded();
        ASSERT_TRUE(pacer.IsIdle());
        c.leave(pacer);
        double const rest = pacer.TakeRestSeconds(c.now);
        if (std::isinf(c.expectedRest))
            EXPECT_TRUE(std::isinf(rest)) << rest;
        else
            EXPECT_NEAR(rest, c.expectedRest, 1e-9);
    }
}

TEST(FramePacer, AnUpdateAskedForIsForgottenAfterItsFrameAndDrawsNothing)
{
    SimulatedLoop loop;
    loop.RunUntil(11.0);
    loop.drawn.clear();
    int updates = 0;
    // A long job, a slice per frame: the loop runs at once but draws nothing for it.
    loop.RunUntil(12.0, [&](FramePacer &pacer, double) {
        if (++updates < 100)
            pacer.RequestUpdate();
    });
    EXPECT_EQ(updates, 100) << "every slice ran, then the loop rested";
    EXPECT_TRUE(loop.drawn.empty());
}

TEST(FramePacer, AGlideSteppingEachRefreshDrawsOnlyTheStepsThatMovedWhatIsShown)
{
    SimulatedLoop loop;
    loop.RunUntil(11.0);
    loop.drawn.clear();
    int steps = 0;
    int view = 0; // a stand-in for the widget that glides
    // Sixty steps, one each refresh; every third one moves the text by a pixel.
    loop.RunUntil(13.0, [&](FramePacer &pacer, double now) {
        if (steps == 60)
            return;
        if (++steps % 3 == 0)
            pacer.RequestPartialFrame(&view);
        pacer.RequestUpdateBy(now + pacer.GetFrameInterval());
    });
    EXPECT_EQ(steps, 60);
    EXPECT_EQ(loop.drawn.size(), 20u);
    EXPECT_NEAR(loop.drawn.back() - loop.drawn.front(), 57.0 / 60.0, 1e-6) << "the steps kept the refresh's pace";
}

TEST(FramePacer, AFrameIsLimitedToOneWidgetOnlyWhenNothingElseWantsIt)
{
    int view = 0, other = 0; // stand-ins for two widgets
    struct {
        char const *name;
        std::function<void(FramePacer &)> ask;
        void *expected;
    } const cases[] = {
        {"the view alone", [&](FramePacer &p) { p.RequestPartialFrame(&view); }, &view},
        {"the view twice", [&](FramePacer &p) { p.RequestPartialFrame(&view); p.RequestPartialFrame(&view); }, &view},
        {"two widgets", [&](FramePacer &p) { p.RequestPartialFrame(&view); p.RequestPartialFrame(&other); }, nullptr},
        {"and a key", [&](FramePacer &p) { p.RequestPartialFrame(&view); p.ResetCounter(); }, nullptr},
        {"and something that moves", [&](FramePacer &p) { p.RequestFrame(); p.RequestPartialFrame(&view); }, nullptr},
        {"the view went", [&](FramePacer &p) { p.RequestPartialFrame(&view); p.DropPartialFrame(&view); }, nullptr},
        {"another went", [&](FramePacer &p) { p.RequestPartialFrame(&view); p.DropPartialFrame(&other); }, &view},
    };
    for (auto const &c : cases) {
        SCOPED_TRACE(c.name);
        SimulatedLoop loop;
        loop.RunUntil(11.0);
        ASSERT_TRUE(loop.pacer.IsIdle());
        c.ask(loop.pacer);
        EXPECT_EQ(loop.pacer.GetPartialFrameWidget(), c.expected);
        ASSERT_TRUE(loop.pacer.ShouldDraw(11.0, false)) << "a frame is wanted either way";
        loop.pacer.FrameDrawn(11.0);
        EXPECT_EQ(loop.pacer.GetPartialFrameWidget(), nullptr) << "the ask is spent by the frame";
    }
}

TEST(FramePacer, ARestEndedByAnEventOrAWakeUpDrawsAFrame)
{
    for (bool woken : {false, true}) {
        SCOPED_TRACE(woken ? "woken" : "ran its course");
        SimulatedLoop loop;
        loop.RunUntil(11.0);
        ASSERT_TRUE(std::isinf(loop.pacer.TakeRestSeconds(11.0)));
        loop.pacer.RestEnded(woken, 11.5);
        EXPECT_EQ(loop.pacer.ShouldDraw(11.5, false), woken);
    }
}

TEST(FramePacer, FramesPerSecondIsPublishedEachSecond)
{
    SimulatedLoop loop;
    loop.pacer.SetRefreshRate(100.0);
    loop.leftHeld = true;
    loop.RunUntil(13.0);
    EXPECT_NEAR(loop.pacer.GetFramesPerSecond(), 100, 2);

    // After a long stall the count restarts instead of catching up second by second.
    loop.now += 60.0;
    loop.pacer.SetRefreshRate(50.0);
    loop.RunUntil(loop.now + 2.5);
    EXPECT_NEAR(loop.pacer.GetFramesPerSecond(), 50, 2);
}

} // namespace

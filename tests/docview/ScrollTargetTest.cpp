// The scroll target follows the cursor with its lead-ahead margin, and the glide reaches
// the target without passing it, whatever the frame length or the "ScrollRate" setting.
#include "docview/ScrollTarget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr int kLineHeight = 10;
// 40.5 visible lines: v = 40 after the half line the target keeps spare.
constexpr ScrollView kView{kLineHeight, 8, 40.5, 800};

CursorPlace Line(int y, int column = 0)
{
    return CursorPlace{column, y, column};
}

TEST(ScrollTarget, HoldingTheDownArrowGrowsTheMarginBelowTheCursorToFortyPercent)
{
    ScrollTarget scroll;
    double now = 10.0;
    FollowCursor(scroll, kView, Line(0), now, false);
    int lastMargin = 0;
    for (int y = 1; y < 2000; ++y) {
        now += 0.03;
        FollowCursor(scroll, kView, Line(y), now, false);
        scroll.m_scrollY = scroll.m_targetY;
        // Lines between the cursor and the bottom edge of the target.
        int const below = static_cast<int>(scroll.m_targetY / kLineHeight + 40.0) - y;
        EXPECT_GE(below, lastMargin - 1) << "line " << y;
        lastMargin = below;
    }
    EXPECT_FLOAT_EQ(scroll.m_leadAhead, ScrollTarget::kMaxLeadAhead);
    EXPECT_EQ(lastMargin, 16); // floor(0.4 x 40)

    // After 0.3 s of rest the margin returns to its resting size.
    FollowCursor(scroll, kView, Line(1999), now + 0.31, false);
    EXPECT_FLOAT_EQ(scroll.m_leadAhead, ScrollTarget::kRestingLeadAhead);
}

TEST(ScrollTarget, DraggingTheMouseDoesNotGrowTheMargin)
{
    ScrollTarget scroll;
    for (int y = 0; y < 100; ++y)
        FollowCursor(scroll, kView, Line(y), 1.0 + y * 0.01, true);
    EXPECT_FLOAT_EQ(scroll.m_leadAhead, ScrollTarget::kRestingLeadAhead);
}

struct JumpCase {
    char const *what;
    float leadAhead;
    int line;
    double startTarget;
    double wantTarget;
};

TEST(ScrollTarget, JumpsLeaveTheLeadAheadOfTheVisibleLinesBeyondTheCursor)
{
    JumpCase const cases[] = {
        // GotoLine asks for 0.3: 12 of the 40 lines stay above the cursor.
        {"far down", 0.3f, 5000, 0.0, (5000 - 40 + 12) * kLineHeight},
        {"far up", 0.3f, 100, 500000.0, (100 - 12 + 1) * kLineHeight},
        {"up to the top", 0.3f, 3, 500000.0, 0.0},
        {"already in view", 0.3f, 20, 0.0, 0.0},
        {"undo: 0.1", 0.1f, 5000, 0.0, (5000 - 40 + 4) * kLineHeight},
    };
    for (JumpCase const &c : cases) {
        SCOPED_TRACE(c.what);
        ScrollTarget scroll;
        scroll.m_targetY = scroll.m_scrollY = c.startTarget;
        scroll.m_leadAhead = c.leadAhead; // the hint (it grows by one step with the line change)
        FollowCursor(scroll, kView, Line(c.line), 5.0, false);
        EXPECT_DOUBLE_EQ(scroll.m_targetY, c.wantTarget);
    }
}

TEST(ScrollTarget, EightColumnsOfContextStayBesideTheCursor)
{
    struct Case {
        int column;
        double startX;
        double wantX;
    } const cases[] = {
        {5, 0.0, 0.0},                     // near the left edge: no scrolling below 0
        {200, 0.0, (200 - 100 + 8) * 8.0}, // 100 whole columns in 800 pixels
        {50, 1600.0, (50 - 8) * 8.0},      // left of the view
        {150, 800.0, 800.0},               // inside with room: stays
    };
    for (auto const &c : cases) {
        ScrollTarget scroll;
        scroll.m_targetX = c.startX;
        FollowCursor(scroll, kView, Line(0, c.column), 1.0, false);
        EXPECT_DOUBLE_EQ(scroll.m_targetX, c.wantX) << "column " << c.column;
    }
}

// Sideways the glide takes the same short time whatever its length, slowing into the
// target; a cursor that leaves the view by more than its width lands at once.
TEST(ScrollTarget, SidewaysTheGlideEasesOutInAFixedTimeAndFarJumpsLand)
{
    for (double distance : {8.0, 64.0, 800.0}) {
        ScrollTarget scroll;
        scroll.m_targetX = distance;
        std::vector<double> steps;
        bool moving = true;
        for (int frame = 0; frame < 100 && moving; ++frame) {
            double const before = scroll.m_scrollX;
            moving = GlideTowardsTarget(scroll, 1.0f, 1.0 / 60.0);
            steps.push_back(scroll.m_scrollX - before);
        }
        EXPECT_FALSE(moving);
        EXPECT_DOUBLE_EQ(scroll.m_scrollX, distance);
        EXPECT_LE(steps.size(), 7u) << distance << " px: about a tenth of a second at 60 Hz";
        EXPECT_GE(steps.size(), 5u) << distance << " px: a glide, not a jump";
        for (size_t i = 1; i < steps.size(); ++i)
            EXPECT_LE(steps[i], steps[i - 1] + 1e-9) << distance << " px, frame " << i;
    }

    struct Case {
        int column;
        bool lands;
    } const cases[] = {
        {120, false}, // 28 columns to the right: glides
        {250, true},  // 158 columns, more than the 800 pixels of text: lands
    };
    for (auto const &c : cases) {
        ScrollTarget scroll;
        FollowCursor(scroll, kView, Line(0, c.column), 1.0, false);
        EXPECT_EQ(scroll.m_scrollX == scroll.m_targetX, c.lands) << "column " << c.column;
        EXPECT_DOUBLE_EQ(scroll.m_targetX, (c.column - 100 + 8) * 8.0);
    }
}

TEST(ScrollTarget, TheTargetKeepsTheLastHundredPixelsOfTextInView)
{
    ScrollTarget scroll;
    scroll.m_targetY = 5000.0;
    LimitTargetToText(scroll, 1000.0);
    EXPECT_DOUBLE_EQ(scroll.m_targetY, 900.0);
    scroll.m_targetY = 5000.0;
    LimitTargetToText(scroll, 90.0); // a short text: left alone
    EXPECT_DOUBLE_EQ(scroll.m_targetY, 5000.0);
}

// Whatever the rate and however long the frames, the glide comes from one side, never
// passes the target, and arrives.
TEST(ScrollTarget, TheGlideNeverOvershootsAndAlwaysArrives)
{
    float const nan = std::numeric_limits<float>::quiet_NaN();
    float const rates[] = {0.5f, 1.0f, 3.0f, 10.0f, 1000.0f, -2.0f, nan, std::numeric_limits<float>::infinity()};
    double const frames[] = {1.0 / 240, 1.0 / 60, 0.1, 0.2, 0.5, 3.0};
    for (float rate : rates) {
        for (double dt : frames) {
            ScrollTarget scroll;
            scroll.m_targetY = 100000.0;
            scroll.m_targetX = 4000.0;
            int frame = 0;
            bool moving = true;
            for (; frame < 10000 && moving; ++frame) {
                moving = GlideTowardsTarget(scroll, rate, dt);
                ASSERT_LE(scroll.m_scrollY, scroll.m_targetY) << "rate " << rate << " dt " << dt;
                ASSERT_LE(scroll.m_scrollX, scroll.m_targetX) << "rate " << rate << " dt " << dt;
                ASSERT_FALSE(std::isnan(scroll.m_scrollY));
            }
            EXPECT_FALSE(moving) << "rate " << rate << " dt " << dt;
            EXPECT_DOUBLE_EQ(scroll.m_scrollY, scroll.m_targetY);
            EXPECT_DOUBLE_EQ(scroll.m_scrollX, scroll.m_targetX);
        }
    }
}

TEST(ScrollTarget, TheRateSettingIsMadeSafe)
{
    EXPECT_FLOAT_EQ(SaneScrollRate(std::numeric_limits<float>::quiet_NaN()), 1.0f);
    EXPECT_FLOAT_EQ(SaneScrollRate(-1.0f), 1.0f);
    EXPECT_FLOAT_EQ(SaneScrollRate(2.5f), 2.5f);
    EXPECT_FLOAT_EQ(SaneScrollRate(1e9f), 10.0f);
    EXPECT_FLOAT_EQ(SaneScrollRate(0.0f), 0.0f);
}

TEST(ScrollTarget, ATinyRateJumpsWithoutAnimation)
{
    ScrollTarget scroll;
    scroll.m_targetY = 5000.0;
    EXPECT_FALSE(GlideTowardsTarget(scroll, 0.03f, 1.0 / 60));
    EXPECT_DOUBLE_EQ(scroll.m_scrollY, 5000.0);

    // The default rate moves part of the way in one frame.
    ScrollTarget gliding;
    gliding.m_targetY = 5000.0;
    EXPECT_TRUE(GlideTowardsTarget(gliding, 1.0f, 1.0 / 60));
    EXPECT_GT(gliding.m_scrollY, 0.0);
    EXPECT_LT(gliding.m_scrollY, 5000.0);
}

} // namespace

// The scroll bars' arithmetic on its own: thumbs of bars of every length over content
// smaller than, equal to and far larger than the page; the wheel's momentum over frames of
// any length; and the limits of one scroll step.
#include "gui/ScrollGeometry.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

using namespace ScrollGeometry;

namespace {

// Checks the pure functions that turn a bar's length, content, position and page into thumb
// pixels, limit a scroll step and convert doubles to int. Tables of exact pixels cover vertical
// and horizontal bars; a sweep over extreme values then checks only bounds. The expected pixels
// depend on this button size.
constexpr int kButton = 15;

// Serves both orientations: for a horizontal bar, height holds the width, and start and end are x
// positions.
struct ThumbCase {
    char const *name;
    int height; // the bar's length; it starts at 0
    int content;
    int position;
    int page;
    int start; // start == end: no thumb
    int end;
};

// The length is track * page / content in whole pixels: 367 * 200 / 1000 gives 73, so 15 to 88.
// Anything shorter than 16 is raised to 16, and the start is held back to make room: position
// 999700 would start at 381, but 382 - 16 gives 366.
TEST(ScrollGeometry, VerticalThumbsForContentSmallerEqualAndFarLargerThanThePage)
{
    // A 400-pixel bar has a track of 400 - 2 * 15 - 3 = 367 pixels from y = 15.
    ThumbCase const cases[] = {
        {"a fifth of the content shows a fifth of the track", 400, 1000, 0, 200, 15, 88},
        {"content smaller than the page fills the track", 400, 100, 0, 300, 15, 382},
        {"content equal to the page fills the track", 400, 300, 0, 300, 15, 382},
        {"far larger content gives the minimum thumb", 400, 1000000, 500000, 300, 198, 214},
        {"at the end the minimum thumb stays inside the track", 400, 1000000, 999700, 300, 366, 382},
        {"a position past the content stops at the end", 400, 1000000, 2000000, 300, 366, 382},
        {"a negative position stops at the start", 400, 1000, -50, 200, 15, 88},
        {"a 1-pixel bar has no thumb", 1, 1000, 0, 200, 0, 0},
        {"a bar no longer than its buttons has no thumb", 33, 1000, 0, 200, 0, 0},
        {"a track shorter than the minimum gives a thumb of the whole track", 40, 1000, 900, 200, 15, 22},
        {"a window-high bar", 1024, 5000, 2000, 1000, 411, 609},
        {"no content has no thumb", 400, 0, 0, 200, 0, 0},
        {"an inactive bar's page of -1 gives the minimum thumb", 400, 1, -1, -1, 15, 31},
    };
    for (ThumbCase const &c : cases) {
        SCOPED_TRACE(c.name);
        Thumb const thumb = VerticalThumb(0, c.height, kButton, c.content, c.position, c.page);
        // An absent thumb counts as 0 to 0, which no present one can match, since those start at
        // 15 or later.
        EXPECT_EQ(thumb.Exists() ? thumb.start : 0, c.start);
        EXPECT_EQ(thumb.Exists() ? thumb.end : 0, c.end);
    }
}

// Horizontal bars lose only their two buttons, not 3 pixels more, and their minimum is one pixel:
// 400 * 400 / 100000000 rounds down to 0 and becomes 1.
TEST(ScrollGeometry, HorizontalThumbsStayBetweenTheButtons)
{
    // A 430-pixel bar has a track of 400 pixels from x = 15.
    ThumbCase const cases[] = {
        {"half the content from the start", 430, 800, 0, 400, 15, 215},
        {"half the content at the end", 430, 800, 400, 400, 215, 415},
        {"content smaller than the page fills the track", 430, 100, 0, 400, 15, 415},
        {"far larger content still shows one pixel", 430, 100000000, 50000000, 400, 215, 216},
        {"a bar narrower than its buttons has no thumb", 20, 800, 0, 400, 0, 0},
        {"content not yet given (-1) has no thumb", 430, -1, -1, -1, 0, 0},
    };
    for (ThumbCase const &c : cases) {
        SCOPED_TRACE(c.name);
        Thumb const thumb = HorizontalThumb(0, c.height, kButton, c.content, c.position, c.page);
        EXPECT_EQ(thumb.Exists() ? thumb.start : 0, c.start);
        EXPECT_EQ(thumb.Exists() ? thumb.end : 0, c.end);
    }
}

// Every combination of extreme sizes: a thumb is inside its track or absent, never inverted.
TEST(ScrollGeometry, ThumbsOfEveryBarLengthAndContentStayInsideTheTrack)
{
    // Length 33 leaves a vertical track of 0, 34 one of 1 and 49 exactly the minimum of 16. The
    // INT_MIN and INT_MAX values below would overflow a plain int product or difference.
    int const lengths[] = {0, 1, 15, 30, 33, 34, 40, 49, 100, 600, 1024};
    int const contents[] = {INT_MIN, -1, 0, 1, 50, 300, 301, 1000000, INT_MAX};
    int const positions[] = {INT_MIN, -100, 0, 150, 299, 1000000, INT_MAX};
    int const pages[] = {-1, 0, 1, 300, INT_MAX};
    for (int length : lengths)
        for (int content : contents)
            for (int position : positions)
                for (int page : pages) {
                    SCOPED_TRACE(testing::Message() << "length " << length << " content " << content << " position "
                                                    << position << " page " << page);
                    Thumb const v = VerticalThumb(10, length, kButton, content, position, page);
                    if (v.Exists()) {
                        EXPECT_GE(v.start, 10 + kButton);
                        EXPECT_LE(v.end, 10 + length - kButton - 3);
                        // A short track lowers the minimum: length 40 leaves 7 pixels, so 7 are
                        // enough.
                        EXPECT_GE(v.Length(), std::min<int>(kMinimumThumb, VerticalTrack(length, kButton)));
                    }
                    Thumb const h = HorizontalThumb(10, length, kButton, content, position, page);
                    if (h.Exists()) {
                        EXPECT_GE(h.start, 10 + kButton);
                        EXPECT_LE(h.end, 10 + length - kButton);
                    }
                }
}

// The upper limit is negative when the content is smaller than the page. A step is cut to what is
// left in its own direction: from 700 with a limit of 800, 300 becomes 100. From 900 a forward
// step gives 0, not -100, which would move the view backwards.
TEST(ScrollGeometry, AStepNeverLeavesTheRangeNorRunsAgainstItsDirection)
{
    struct {
        char const *name;
        int position;
        int amount;
        int upper;
        int expected;
    } const cases[] = {
        {"inside the range the step is whole", 100, 50, 800, 50},
        {"back past the start stops at 0", 100, -300, 800, -100},
        {"forward past the end stops at the end", 700, 300, 800, 100},
        {"content smaller than the page cannot scroll forward", 0, 30, -200, 0},
        {"nor backward from the start", 0, -30, -200, 0},
        {"a position already past the end does not step back on a forward step", 900, 30, 800, 0},
        {"a position below 0 does not step forward on a backward step", -5, -30, 800, 0},
        {"no step", 50, 0, 800, 0},
    };
    for (auto const &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LimitScroll(c.position, c.amount, c.upper), c.expected);
    }
}

// In C++ a plain cast of NaN, or of a double outside int's range, is undefined, so these results
// are fixed here: large values stop at the int limits and NaN gives 0.
TEST(ScrollGeometry, TruncationToIntNeverOverflowsOrTurnsNaNIntoGarbage)
{
    EXPECT_EQ(TruncateToInt(-2.7), -2);
    EXPECT_EQ(TruncateToInt(2.7), 2);
    EXPECT_EQ(TruncateToInt(1e300), INT_MAX);
    EXPECT_EQ(TruncateToInt(-1e300), INT_MIN);
    EXPECT_EQ(TruncateToInt(std::numeric_limits<double>::quiet_NaN()), 0);
}

} // namespace

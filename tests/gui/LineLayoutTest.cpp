// Layout along a line, as a table: lengths from 1 to 4000 pixels against sets of children
// (fixed, stretching with equal, skewed and zero weights, hidden, just shown again). Every
// result must stay inside the line, never overlap, never be negative, and fill the line
// when something stretches and the fixed children fit.
#include "gui/LineLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A named list of children. The name appears in the trace of a failing case.
struct ChildSet {
    char const *name;
    std::vector<LineSlot> slots;
};

// Each slot gives its size, then whether it is visible, then whether it stretches. The size is a
// length in pixels for a fixed child and a weight for a stretching one, so {14, true, false} is 14
// pixels high or wide and {150, true, true} takes a share of 150.
std::vector<ChildSet> const kChildSets = {
    {"one stretching", {{100, true, true}}},
    {"equal weights", {{50, true, true}, {50, true, true}, {50, true, true}}},
    {"skewed weights", {{1, true, true}, {10000, true, true}}},
    {"zero weights", {{0, true, true}, {0, true, true}}},
    {"negative weight", {{-40, true, true}, {30, true, true}}},
    {"menu, area, output, status", {{14, true, false}, {20, true, true}, {150, true, true}, {13, true, false}}},
    {"hidden children", {{10, false, false}, {100, true, true}, {100, false, true}, {20, true, false}}},
    {"just shown again", {{100, true, true}, {250, true, false}, {100, true, true}}},
    {"fixed only", {{300, true, false}, {500, true, false}}},
    {"negative fixed", {{-20, true, false}, {40, true, true}}},
    {"all hidden", {{10, false, true}, {10, false, false}}},
    {"none", {}},
};

// The shortest lengths are below the gap of 4, so that even the gaps between children don't fit.
int const kLengths[] = {1, 2, 3, 7, 30, 100, 333, 800, 1080, 1920, 3000, 4000};

TEST(LineLayout, EveryLengthAndChildSetGivesSpansInsideTheLineThatNeverOverlap)
{
    constexpr int kGap = 4;
    for (ChildSet const &set : kChildSets) {
        for (int const length : kLengths) {
            for (int const start : {0, 4, 57}) {
                SCOPED_TRACE(std::string(set.name) + ", length " + std::to_string(length) + ", start " +
                             std::to_string(start));
                std::vector<LineSpan> spans(set.slots.size());
                LayOutLine(set.slots, start, length, kGap, spans);
                // Set one gap before the line, so that the first child may begin right at its
                // start: with start 57 this is 53, and 53 + 4 is 57.
                int previousEnd = start - kGap;
                int lastEnd = start;
                bool anyStretching = false;
                for (std::size_t i = 0; i < spans.size(); ++i) {
                    // The span of a hidden child is not checked, and it doesn't count towards the
                    // gaps or the end of the line.
                    if (!set.slots[i].visible)
                        continue;
                    anyStretching |= set.slots[i].stretching;
                    LineSpan const s = spans[i];
                    EXPECT_GE(s.length, 0) << "child " << i;
                    EXPECT_GE(s.start, start) << "child " << i;
                    EXPECT_LE(s.start + s.length, start + length) << "child " << i;
                    // A child squeezed to nothing has no pixels to overlap with, so it needs no
                    // gap before it and doesn't move the end.
                    if (s.length > 0) {
                        EXPECT_GE(s.start, previousEnd + kGap) << "child " << i << " overlaps the one before";
                        previousEnd = s.start + s.length;
                        lastEnd = previousEnd;
                    }
                }
                // The line has to be filled only if something stretches and the fixed children and
                // gaps leave room for it. With a negative stretch space the children are cut
                // instead.
                if (anyStretching && StretchSpace(set.slots, length, kGap) >= 0) {
                    EXPECT_EQ(lastEnd, start + length) << "the line is not filled";
                }
            }
        }
    }
}

TEST(LineLayout, WeightsShareTheFreeSpaceAroundFixedChildren)
{
    // The gap is 4 in every case. For three equal weights in 108, two gaps leave 100, whose thirds
    // end at 33, 67 and 100, so the lengths are 33, 34 and 33. In the last case the second child
    // begins at 64 and is cut to the 36 pixels left, and the stretching one gets length 0 at the
    // very end.
    struct {
        char const *name;
        std::vector<LineSlot> slots;
        int length;
        std::vector<LineSpan> expected;
    } const cases[] = {
        // Fixed 20 between weights 100 and 300 in 428: free 400, shared 100 : 300.
        {"fixed middle", {{100, true, true}, {20, true, false}, {300, true, true}}, 428, {{0, 100}, {104, 20}, {128, 300}}},
        {"hidden child takes no gap", {{100, true, true}, {5, false, false}, {100, true, true}}, 204, {{0, 100}, {0, 0}, {104, 100}}},
        {"zero weights share equally", {{0, true, true}, {0, true, true}, {0, true, true}}, 308, {{0, 100}, {104, 100}, {208, 100}}},
        {"rounding never leaves a hole", {{1, true, true}, {1, true, true}, {1, true, true}}, 108, {{0, 33}, {37, 34}, {75, 33}}},
        {"first run: area and output 20 : 150", {{20, true, true}, {150, true, true}}, 174, {{0, 20}, {24, 150}}},
        {"fixed children cut at the end", {{60, true, false}, {60, true, false}, {50, true, true}}, 100, {{0, 60}, {64, 36}, {100, 0}}},
    };
    for (auto const &c : cases) {
        std::vector<LineSpan> spans(c.slots.size());
        LayOutLine(c.slots, 0, c.length, 4, spans);
        for (std::size_t i = 0; i < spans.size(); ++i) {
            // The expected {0, 0} of a hidden child only keeps the indices in step and is never
            // compared.
            if (!c.slots[i].visible)
                continue;
            EXPECT_EQ(spans[i].start, c.expected[i].start) << c.name << ", child " << i;
            EXPECT_EQ(spans[i].length, c.expected[i].length) << c.name << ", child " << i;
        }
    }
}

} // namespace

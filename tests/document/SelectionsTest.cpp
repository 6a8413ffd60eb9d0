// Selections against a plain list: random adds and replacements of the primary selection,
// checked after every step against a slow model that merges by brute force.
#include "document/Selection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// A selection as the range it covers, in one number per position (line * 100 + index).
struct Range {
    int from;
    int to;
};

int Flat(TextPosition const &at)
{
    return at.line * 100 + static_cast<int>(at.index);
}

// The model: every range ever added, merged by repeated passes until nothing touches.
std::vector<Range> Merged(std::vector<Range> ranges)
{
    bool changed = true;
    while (changed) {
        changed = false;
        for (size_t i = 0; i < ranges.size() && !changed; ++i) {
            for (size_t j = i + 1; j < ranges.size() && !changed; ++j) {
                Range const &a = ranges[i];
                Range const &b = ranges[j];
                if (a.from <= b.to && b.from <= a.to) {
                    ranges[i] = Range{std::min(a.from, b.from), std::max(a.to, b.to)};
                    ranges.erase(ranges.begin() + static_cast<long>(j));
                    changed = true;
                }
            }
        }
    }
    std::sort(ranges.begin(), ranges.end(), [](Range const &a, Range const &b) { return a.from < b.from; });
    return ranges;
}

Selection RandomSelection(std::mt19937 &random)
{
    std::uniform_int_distribution<int> line(0, 4);
    std::uniform_int_distribution<int> index(0, 9);
    std::uniform_int_distribution<int> empty(0, 2);
    Selection selection;
    selection.anchor = TextPosition{line(random), index(random)};
    selection.head = empty(random) == 0 ? selection.anchor : TextPosition{line(random), index(random)};
    return selection;
}

bool Contains(Selection const &outer, Selection const &inner)
{
    return outer.Start() <= inner.Start() && inner.End() <= outer.End();
}

} // namespace

TEST(Selections, RandomAddsAndReplacementsMatchAPlainList)
{
    std::mt19937 random(20270104);
    for (int round = 0; round < 300; ++round) {
        Selections selections;
        std::vector<Range> model{{0, 0}};
        Selection lastPrimary;
        for (int step = 0; step < 25; ++step) {
            Selection const next = RandomSelection(random);
            if (random() % 4 == 0) {
                // Replacing the primary drops its old range from the model.
                Selection const old = selections.Primary();
                std::vector<Range> kept;
                for (Range const &range : model) {
                    if (!(range.from == Flat(old.Start()) && range.to == Flat(old.End())))
                        kept.push_back(range);
                }
                model = kept;
                selections.SetPrimary(next);
            } else {
                selections.Add(next);
            }
            model.push_back(Range{Flat(next.Start()), Flat(next.End())});
            model = Merged(model);
            lastPrimary = next;

            ASSERT_EQ(selections.Count(), model.size()) << "round " << round << " step " << step;
            for (size_t i = 0; i < model.size(); ++i) {
                EXPECT_EQ(Flat(selections[i].Start()), model[i].from);
                EXPECT_EQ(Flat(selections[i].End()), model[i].to);
            }
            // The primary is the selection the last one went into.
            EXPECT_TRUE(Contains(selections.Primary(), lastPrimary)) << "round " << round << " step " << step;
        }
    }
}

TEST(Selections, MergingKeepsThePrimarysDirectionAndKeepPrimaryDropsTheRest)
{
    Selection const backwards{{0, 6}, {0, 2}, false};
    Selections selections(Selection::Cursor(1, 0));
    selections.Add(Selection{{0, 0}, {0, 3}, false});
    selections.Add(backwards);
    ASSERT_EQ(selections.Count(), 2u);
    EXPECT_EQ(selections.PrimaryIndex(), 0u);
    EXPECT_EQ(selections.Primary(), (Selection{{0, 6}, {0, 0}, false}));

    // Touching selections merge; a cursor apart from them stays.
    selections.Add(Selection::Cursor(0, 6));
    EXPECT_EQ(selections.Count(), 2u);
    selections.KeepPrimary();
    ASSERT_EQ(selections.Count(), 1u);
    EXPECT_EQ(selections[0].Start(), (TextPosition{0, 0}));
}

/*
 * A ProfileScope enters the named section below the current one and leaves it when destroyed, so
 * nested scopes build a tree. The tree is shared by the whole process and outlives each test,
 * which is why the tests use section names of their own.
 */
#include "foundation/Profiler.h"

#include <gtest/gtest.h>

namespace {

TEST(Profiler, SectionsNestAndCountCallsPerPeriod)
{
    ProfileSection &root = GetProfileRoot();
    for (int i = 0; i < 3; ++i) {
        // The scopes end in reverse order, inner first, which brings the current section back to
        // the root after each round.
        ProfileScope outer("ProfilerTestOuter");
        ProfileScope inner("ProfilerTestInner");
    }
    EXPECT_EQ(&GetCurrentProfileSection(), &root);

    ProfileSection &outer = *root.children.at("profilertestouter"); // names ignore case
    EXPECT_EQ(outer.callsThisPeriod, 3);
    EXPECT_EQ(outer.parent, &root);
    // Children of a collapsed section are not timed.
    ProfileSection &inner = *outer.children.at("ProfilerTestInner");
    EXPECT_EQ(inner.callsThisPeriod, 0);

    // The flush moves the period's 3 calls to lastPeriodCalls and starts again at 0, while the
    // total stays.
    ProfileFlush(root);
    EXPECT_EQ(outer.lastPeriodCalls, 3);
    EXPECT_EQ(outer.callsThisPeriod, 0);
    EXPECT_EQ(outer.totalCalls, 3);
    EXPECT_GE(outer.longest, outer.shortest);

    outer.expanded = true;
    {
        ProfileScope again("ProfilerTestOuter");
        ProfileScope timed("ProfilerTestInner");
    }
    // Only this pass counts; the three made while the parent was collapsed do not.
    EXPECT_EQ(inner.callsThisPeriod, 1);
    outer.expanded = false;
}

TEST(Profiler, ChildrenAreListedAlphabetically)
{
    for (char const *name : {"ProfOrderC", "ProfOrderA", "ProfOrderB"}) {
        ProfileScope section(name);
    }
    std::string order;
    // rfind with position 0 tests for a prefix; it skips sections that other tests left under the
    // root. Order of entry would give "CAB".
    for (auto const &entry : GetProfileRoot().children)
        if (entry.first.rfind("ProfOrder", 0) == 0)
            order += entry.first.back();
    EXPECT_EQ(order, "ABC");
}

} // namespace

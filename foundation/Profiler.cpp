/*
 * Keeps a tree of named timing sections and a pointer to the one now open. ProfileBegin steps down
 * to a child, making it on first use, and ProfileEnd steps back up to the parent, so the calls
 * must pair up and nest. ProfileFlush moves the sums of the period into the last-period and total
 * fields. The same name under two parents makes two separate sections.
 */
#include "foundation/Profiler.h"

#include "foundation/Diagnostics.h"
#include "foundation/HighResTime.h"

#include <algorithm>

namespace {

struct ProfilerState {
    ProfileSection root;
    ProfileSection *current = &root;
    bool rendering = false;
    double lastRootFlush = -1.0;
    double period = 1.0;

    ProfilerState()
    {
        root.name = "Root";
        root.expanded = true;
    }
};

// The state is built on the first call, so a section opened during static initialisation already
// finds its root.
ProfilerState &State()
{
    static ProfilerState state;
    return state;
}

} // namespace

void ProfileBegin(char const *name)
{
    ProfilerState &state = State();
    ProfileSection *parent = state.current;
    auto found = parent->children.find(name);
    if (found == parent->children.end()) {
        auto section = std::make_unique<ProfileSection>();
        section->name = name;
        section->parent = parent;
        found = parent->children.emplace(name, std::move(section)).first;
    }
    ReleaseAssert(state.root.expanded, "Profiler root element has been un-expanded");
    ProfileSection *child = found->second.get();
    // The drawing is software-rendered into the back buffer, so there is no pending
    // graphics work to wait for before reading the clock.
    if (parent->expanded)
        child->startTime = GetHighResTime();
    state.current = child;
}

void ProfileEnd()
{
    ProfilerState &state = State();
    ProfileSection *section = state.current;
    ReleaseAssert(section->parent != nullptr, "ProfileEnd without a matching ProfileBegin");
    // Under a collapsed parent ProfileBegin reads no clock, so there is no elapsed time to add.
    if (section->parent->expanded) {
        double const elapsed = GetHighResTime() - section->startTime;
        section->callsThisPeriod += 1;
        section->timeThisPeriod += elapsed;
        section->longest = std::max(section->longest, elapsed);
        section->shortest = std::min(section->shortest, elapsed);
    }
    state.current = section->parent;
}

void ProfileFlush(ProfileSection &section)
{
    if (&section == &State().root) {
        double const now = GetHighResTime();
        // A negative lastRootFlush means the root was not flushed yet, so the first flush just
        // notes the time. Flushes at 10.0 and 11.2 then give a period of 1.2.
        if (State().lastRootFlush >= 0.0)
            State().period = now - State().lastRootFlush;
        State().lastRootFlush = now;
    }
    section.lastPeriodTime = section.timeThisPeriod;
    section.lastPeriodCalls = section.callsThisPeriod;
    section.totalTime += section.timeThisPeriod;
    section.totalCalls += section.callsThisPeriod;
    section.periods += 1.0;
    // The sums restart here, but shortest and longest are left alone and so span all periods.
    section.timeThisPeriod = 0.0;
    section.callsThisPeriod = 0;
    for (auto &entry : section.children)
        ProfileFlush(*entry.second);
}

ProfileSection &GetProfileRoot()
{
    return State().root;
}

double GetProfilePeriod()
{
    return State().period;
}

ProfileSection &GetCurrentProfileSection()
{
    return *State().current;
}

void SetProfilerRendering(bool rendering)
{
    State().rendering = rendering;
}

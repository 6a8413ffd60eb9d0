// A hierarchical frame profiler. Named sections nest; each section's children are timed
// only while it is expanded, so collapsed parts of the tree cost one lookup per entry.
// Once a second the frame loop flushes the root, rolling "this period" into "last period"
// for the profile window to show.
#pragma once

#include <cfloat>
#include <map>
#include <memory>
#include <string>
#include <strings.h>

struct ProfileSection {
    struct NameLess {
        bool operator()(std::string const &a, std::string const &b) const
        {
            return strcasecmp(a.c_str(), b.c_str()) < 0;
        }
    };

    std::string name;
    ProfileSection *parent = nullptr;
    bool expanded = false;
    // Listed alphabetically.
    std::map<std::string, std::unique_ptr<ProfileSection>, NameLess> children;

    double timeThisPeriod = 0.0;
    int callsThisPeriod = 0;
    double lastPeriodTime = 0.0;
    int lastPeriodCalls = 0;
    double totalTime = 0.0;
    double periods = 0.0;
    int totalCalls = 0;
    double shortest = DBL_MAX;
    double longest = DBL_MIN;
    double startTime = 0.0;
};

void ProfileBegin(char const *name);
void ProfileEnd();
void ProfileFlush(ProfileSection &section);

ProfileSection &GetProfileRoot();
// The seconds between the last two flushes of the root (1 until it was flushed twice).
double GetProfilePeriod();
ProfileSection &GetCurrentProfileSection();

// Set by the frame loop while it draws.
void SetProfilerRendering(bool rendering);

// Opens a section for the lifetime of the object.
class ProfileScope {
public:
    explicit ProfileScope(char const *name) { ProfileBegin(name); }
    ~ProfileScope() { ProfileEnd(); }
    ProfileScope(ProfileScope const &) = delete;
    ProfileScope &operator=(ProfileScope const &) = delete;
};

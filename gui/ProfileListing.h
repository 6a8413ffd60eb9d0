// The rows of the profile window, worked out from the profiler's sections as they stood
// at the last flush: one row per section that has ever been timed, its children below it
// when it is expanded, and an "Other" row for the time of each list not spent in its
// sections.
#pragma once

#include "foundation/UiScale.h"

#include <string>
#include <vector>

struct ProfileSection;

struct ProfileRow {
    std::string text;
    int y = 0;                         // top of the row, from the window's top
    ProfileSection *section = nullptr; // nullptr for an "Other" row
    int otherIndent = 0;               // "Other" rows: the depth of their list
    double otherMilliseconds = 0.0;    // "Other" rows: the time left over
};


constexpr ScaledLength kProfileRowHeight{12};

struct ProfileListing {
    std::vector<ProfileRow> rows;
    int height = 0; // of the listed rows, from the window's top
    int rowHeight = kProfileRowHeight;
};

// periodMilliseconds: the length of the last profiler period, the time of the root's list.
// rowHeight: the line height of the font the rows are drawn in.
ProfileListing ListProfile(ProfileSection &root, double periodMilliseconds, int rowHeight = kProfileRowHeight);

// The row whose line holds the point y (from the window's top), or nullptr.
ProfileRow const *RowAt(ProfileListing const &listing, int y);

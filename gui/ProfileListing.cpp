/*
 * Walks the section tree depth first and lays it out as rows. One running y is passed by reference
 * through the recursion, so nested lists push down whatever follows them. The rows point into the
 * profiler's own tree, which lets a caller go from a point through RowAt to the section itself.
 */
#include "gui/ProfileListing.h"

#include "foundation/Diagnostics.h"
#include "foundation/Profiler.h"
#include "foundation/UiScale.h"

namespace {

constexpr ScaledLength kListTop{10};
constexpr ScaledLength kNestedListMargin{6};

char Marker(ProfileSection const &section)
{
    if (section.children.empty())
        return '|';
    return section.expanded ? '-' : '+';
}

void ListChildren(ProfileSection &parent, int depth, double parentMilliseconds, int rowHeight, int &y,
                  std::vector<ProfileRow> &rows)
{
    if (parent.children.empty())
        return;
    double childrenMilliseconds = 0.0;
    for (auto &entry : parent.children) {
        ProfileSection &child = *entry.second;
        // A section without calls or time is skipped together with everything below it.
        if (child.totalCalls <= 0 || child.totalTime <= 0.0)
            continue;
        double const milliseconds = child.lastPeriodTime * 1000.0;
        childrenMilliseconds += milliseconds;
        // A section timed earlier may have had no calls in the last period.
        double const perCall = child.lastPeriodCalls > 0 ? milliseconds / child.lastPeriodCalls : 0.0;
        y += rowHeight;
        ProfileRow row;
        // Marker and name fields always add up to 25 characters (depth 2: 3 + 22), so the numbers
        // line up at every depth unless a name is too long for its field.
        row.text = FormatString("%*s%-*s%5d x%5.2f = %4.0f", depth + 1, std::string(1, Marker(child)).c_str(),
                                24 - depth, child.name.c_str(), child.lastPeriodCalls, perCall, milliseconds);
        row.y = y;
        row.section = &child;
        rows.push_back(std::move(row));
        if (child.expanded && !child.children.empty()) {
            y += kNestedListMargin;
            ListChildren(child, depth + 2, milliseconds, rowHeight, y, rows);
            y += kNestedListMargin;
        }
    }
    y += rowHeight;
    ProfileRow other;
    other.text = std::string(depth, ' ') + "|Other";
    other.y = y;
    other.otherIndent = depth;
    // A parent of 16 ms with children of 10 and 4 leaves 2; a negative remainder is shown as 0.
    double const rest = parentMilliseconds - childrenMilliseconds;
    other.otherMilliseconds = rest > 0.0 ? rest : 0.0;
    rows.push_back(std::move(other));
}

} // namespace

ProfileListing ListProfile(ProfileSection &root, double periodMilliseconds, int rowHeight)
{
    ProfileListing listing;
    listing.rowHeight = rowHeight;
    int y = kListTop;
    ListChildren(root, 0, periodMilliseconds, rowHeight, y, listing.rows);
    // This is the top of the last row, not its bottom: with a list top of 10 and rows of 12, one
    // section lies at 22, "Other" at 34, and the height is 34.
    listing.height = y;
    return listing;
}

ProfileRow const *RowAt(ProfileListing const &listing, int y)
{
    // The margins around nested lists belong to no row, so a point there gives nullptr.
    for (ProfileRow const &row : listing.rows)
        if (y >= row.y && y < row.y + listing.rowHeight)
            return &row;
    return nullptr;
}

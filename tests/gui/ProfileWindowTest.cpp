// The profile window: rows from the profiler's last flush, nesting under expanded
// sections, the "Other" remainder, and a click that expands a section.
#include "foundation/Profiler.h"
#include "gui/ProfileListing.h"
#include "gui/ProfileWindow.h"
#include "gui/SettingsView.h"
#include "foundation/Service.h"
#include "foundation/TextRenderer.h"
#include "settings/PrefsManager.h"
#include "tests/gui/GuiTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Sections made by name under a parent, with their last period's figures.
ProfileSection &AddSection(ProfileSection &parent, char const *name, int calls, double seconds)
{
    // The period's figures and the totals are set alike, as if a single period had been timed. The
    // name must be new under its parent, because emplace keeps an entry that is already there.
    auto section = std::make_unique<ProfileSection>();
    section->name = name;
    section->parent = &parent;
    section->lastPeriodCalls = calls;
    section->lastPeriodTime = seconds;
    section->totalCalls = calls;
    section->totalTime = seconds;
    // The reference is taken before the move. It stays good afterwards because the parent takes
    // over the pointer and the section itself stays where it is on the heap.
    ProfileSection &made = *section;
    parent.children.emplace(name, std::move(section));
    return made;
}

TEST(ProfileListing, RowsNestUnderExpandedSectionsWithTheRestAsOther)
{
    // Render takes 120 ms over 60 calls and Advance 6 ms over 3, so both average 2.00. NeverTimed
    // has no calls and must get no row.
    ProfileSection root;
    root.name = "Root";
    root.expanded = true;
    ProfileSection &render = AddSection(root, "Render", 60, 0.120);
    AddSection(render, "Flip", 60, 0.030);
    AddSection(root, "Advance", 3, 0.006);
    AddSection(root, "NeverTimed", 0, 0.0);

    ProfileListing collapsed = ListProfile(root, 1000.0);
    ASSERT_EQ(collapsed.rows.size(), 3u);
    // Rows come in order of name, not in the order they were added. A "+" marks a section that can
    // be expanded, "|" one without children.
    EXPECT_EQ(collapsed.rows[0].text, "|Advance                     3 x 2.00 =    6");
    EXPECT_EQ(collapsed.rows[1].text, "+Render                     60 x 2.00 =  120");
    EXPECT_EQ(collapsed.rows[2].text, "|Other");
    // The remainder is the period less the top sections: 1000 - (120 + 6) = 874. Flip's 30 ms are
    // part of Render's 120 and are not taken off twice.
    EXPECT_DOUBLE_EQ(collapsed.rows[2].otherMilliseconds, 1000.0 - 126.0);
    EXPECT_EQ(collapsed.rows[0].y, 22);
    EXPECT_EQ(collapsed.rows[1].y, 34);

    render.expanded = true;
    // The period is now shorter than the 126 ms of the sections, which would make the outer
    // remainder -26. Render's own remainder does not depend on the period: 120 - 30 = 90.
    ProfileListing expanded = ListProfile(root, 100.0);
    ASSERT_EQ(expanded.rows.size(), 5u);
    EXPECT_EQ(expanded.rows[1].text.substr(0, 7), "-Render");
    EXPECT_EQ(expanded.rows[2].text.substr(0, 8), "  |Flip ");
    // The first nested row sits 18 pixels below its parent, where rows of the same level are 12
    // apart.
    EXPECT_EQ(expanded.rows[2].y, expanded.rows[1].y + 18);
    EXPECT_EQ(expanded.rows[3].text, "  |Other");
    EXPECT_DOUBLE_EQ(expanded.rows[3].otherMilliseconds, 90.0);
    EXPECT_DOUBLE_EQ(expanded.rows[4].otherMilliseconds, 0.0) << "never below 0";
    // RowAt returns a pointer into the listing it was given, so the listing has to outlive it.
    EXPECT_EQ(RowAt(expanded, expanded.rows[2].y + 5), &expanded.rows[2]);
}

TEST(ProfileWindow, ShownByCommandClickExpandsASection)
{
    GuiWorld world;
    auto *window = world.Find<ProfileWindow>("ProfileWindow");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->IsHidden());
    SendCommandAndFree("test", "ProfileWindow", "toggleHide", nullptr);
    EXPECT_FALSE(window->IsHidden());

    // Some frames timed and flushed, so the manager's own sections have figures.
    for (int i = 0; i < 3; ++i) {
        world.Frame();
        world.Render();
    }
    // The rows show the last flushed period, so the timings above must be flushed first. The frame
    // after it lets the window lay itself out with those figures.
    ProfileFlush(GetProfileRoot());
    world.Frame();
    ProfileSection &advance = *GetProfileRoot().children.at("GuiManagerAdvance");
    // The test makes its own listing to learn where the row lies, and finds it by its section
    // rather than by its text.
    ProfileListing const listing = ListProfile(GetProfileRoot(), 1000.0);
    ProfileRow const *row = nullptr;
    for (ProfileRow const &r : listing.rows)
        if (r.section == &advance)
            row = &r;
    ASSERT_NE(row, nullptr);
    EXPECT_GT(window->Height(), listing.height);
    // The click is checked as a change, not as "expanded", because the profile root is shared and
    // another test may have left this section open.
    bool const expandedBefore = advance.expanded;
    // Row positions count from the window's top, so 4 pixels further down lands inside the row.
    world.Click(window->Left() + 20, window->Top() + row->y + 4);
    EXPECT_NE(advance.expanded, expandedBefore);
    world.Render();
    Pixel const inside = world.BackBuffer().Row(window->Top() + 2)[window->Left() + 200];
    EXPECT_EQ(inside, Colour(255, 255, 255).ToPixel());

    SendCommandAndFree("test", "ProfileWindow", "toggleHide", nullptr);
    EXPECT_TRUE(window->IsHidden());
}

TEST(ProfileWindow, TheColumnsFitTheBoxAndTheRowsTheFontAtEverySize)
{
    // The box was 330 pixels wide with 12-pixel rows whatever the font: the totals were
    // cut at its right edge and the rows drawn over each other.
    GuiWorld world;
    auto *window = world.Find<ProfileWindow>("ProfileWindow");
    ASSERT_NE(window, nullptr);
    SendCommandAndFree("test", "ProfileWindow", "toggleHide", nullptr);
    for (int i = 0; i < 3; ++i) {
        world.Frame();
        world.Render();
    }
    ProfileFlush(GetProfileRoot());
    // Expanded so that the indented rows under it are measured as well.
    GetProfileRoot().children.at("GuiManagerAdvance")->expanded = true;
    PrefsManager &prefs = *Service<PrefsManager>::Get();
    for (int points : {10, 16, 24}) {
        SCOPED_TRACE(std::to_string(points) + " points");
        // Storing the number is not enough: the change has to be applied, and a frame run, before
        // the window's listing fits the new font.
        ASSERT_TRUE(prefs.SetInt("MainFontSize", points));
        ApplySettingChange("MainFontSize");
        world.Frame();
        // Fetched anew for each size, after the change, so the widths are measured with the font
        // now in use.
        TextRenderer const *font = GetMainFont();
        ProfileListing const &listing = window->Listing();
        ASSERT_GE(listing.rows.size(), 3u);
        for (size_t i = 0; i < listing.rows.size(); ++i) {
            ProfileRow const &row = listing.rows[i];
            // The text starts 10 pixels from the left edge and must leave 4 free at the right.
            EXPECT_LE(10 + TextWidth(font, row.text.c_str()), window->Width() - 4) << row.text;
            if (i > 0) {
                EXPECT_GE(row.y - listing.rows[i - 1].y, font->GetCharHeight()) << row.text;
            }
            // An "Other" figure ends where the sections' totals do.
            if (row.section) {
                EXPECT_LE(10 + TextWidth(font, row.text.c_str()), window->ColumnsRight()) << row.text;
            }
        }
        // The figure of an "Other" row is not part of its text, so the width check above misses
        // it. It ends at the columns' right edge, which is held inside the box here.
        EXPECT_LE(window->ColumnsRight(), window->Width() - 4);
        EXPECT_GE(window->Height(), listing.rows.back().y + font->GetCharHeight());
    }
    // The size is put back and applied again, so that 24 points do not stay behind.
    prefs.SetInt("MainFontSize", 10);
    ApplySettingChange("MainFontSize");
    SendCommandAndFree("test", "ProfileWindow", "toggleHide", nullptr);
}

} // namespace

// The interface's scale from the desktop: the X resources' Xft.dpi first, then GDK_SCALE,
// QT_SCALE_FACTOR and a clearly dense display; the user's UiScale over all of them.
#include "platform/DesktopScale.h"

#include <gtest/gtest.h>

namespace {

// Feeds sets of desktop settings to ChooseUiScale and checks the single scale it picks from each,
// including damaged values and ones out of range.
TEST(DesktopScale, TheFirstSourceThatSaysWinsInQuarterSteps)
{
    struct Case {
        char const *name;
        // The values stand in order of rank: the user's scale, the X resources, GDK_SCALE,
        // QT_SCALE_FACTOR and the display's dpi, with 0 or an empty text for unset. A dpi is
        // divided by 96 and rounded: 110 gives 1.146, whose nearest quarter is 1.25. A display at
        // 120 dpi would also make 1.25 but stays at 1, as a measured density counts only when
        // clearly high.
        ScaleSources sources;
        float scale;
    } const cases[] = {
        {"nothing known", {}, 1.0f},
        {"Xft.dpi 96", {0.0f, "Xft.antialias:\t1\nXft.dpi:\t96\n", "", "", 0.0f}, 1.0f},
        {"Xft.dpi 192", {0.0f, "Xft.antialias:\t1\nXft.dpi:\t192\nXft.hinting:\t1\n", "", "", 0.0f}, 2.0f},
        {"Xft.dpi 144 before GDK_SCALE", {0.0f, "Xft.dpi:\t144\n", "2", "", 0.0f}, 1.5f},
        {"Xft.dpi 110 to the nearest quarter", {0.0f, "Xft.dpi: 110\n", "", "", 0.0f}, 1.25f},
        {"Xft.dpi 72 never below 1", {0.0f, "Xft.dpi:\t72\n", "", "", 0.0f}, 1.0f},
        {"a damaged Xft.dpi falls through", {0.0f, "Xft.dpi:\tlots\n", "2", "", 0.0f}, 2.0f},
        {"GDK_SCALE before QT_SCALE_FACTOR", {0.0f, "", "2", "3", 0.0f}, 2.0f},
        {"QT_SCALE_FACTOR", {0.0f, "", "", "1.5", 0.0f}, 1.5f},
        {"a dense display", {0.0f, "", "", "", 192.0f}, 2.0f},
        {"a display a little over 96 dpi is 1", {0.0f, "", "", "", 120.0f}, 1.0f},
        {"the user's setting over everything", {1.75f, "Xft.dpi:\t192\n", "3", "", 0.0f}, 1.75f},
        {"the user's setting kept within 0.5 and 4", {9.0f, "", "", "", 0.0f}, 4.0f},
        {"a huge desktop scale kept within 4", {0.0f, "", "10", "", 0.0f}, 4.0f},
    };
    for (Case const &c : cases)
        EXPECT_FLOAT_EQ(ChooseUiScale(c.sources), c.scale) << c.name;
}

} // namespace

// The window's size is the user's: a window made smaller comes back at that size at the
// next start.
#include "tests/support/XvfbSession.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(WindowPlacementOnXvfb, AResizedWindowOpensAtItsSizeNextTime)
{
    XvfbSession session;
    std::string reason;
    if (!session.Prepare(reason))
        GTEST_SKIP() << reason;
    auto editor = session.StartEditor({}, {{"CODEPLINKET_TRACE_FRAMES", "1"}});
    unsigned long const window = session.WaitForWindow();
    ASSERT_NE(window, 0u) << session.Diagnostics(*editor);
    session.Xdotool({"windowsize", std::to_string(window), "700", "500"});
    WindowGeometry seen;
    EXPECT_TRUE(XvfbSession::WaitFor(
        [&] {
            seen = session.Geometry(window);
            return seen.width == 700 && seen.height == 500;
        },
        15.0))
        << "the window is " << seen.width << "x" << seen.height;
    // The editor has taken the new size in when it draws frames of it.
    EXPECT_TRUE(XvfbSession::WaitFor(
        [&] {
            for (TracedFrame const &frame : TracedFrames(editor->ErrorsSoFar()))
                if (frame.width == 700 && frame.height == 500)
                    return true;
            return false;
        },
        15.0))
        << session.Diagnostics(*editor);
    ProcessResult result;
    ASSERT_TRUE(session.Quit(*editor, result)) << session.Diagnostics(*editor);
    EXPECT_EQ(result.exitStatus, 0) << result.errors;

    editor = session.StartEditor();
    unsigned long const again = session.WaitForWindow();
    ASSERT_NE(again, 0u) << session.Diagnostics(*editor);
    WindowGeometry const reopened = session.Geometry(again);
    EXPECT_EQ(reopened.width, 700);
    EXPECT_EQ(reopened.height, 500);
    ASSERT_TRUE(session.Quit(*editor, result)) << session.Diagnostics(*editor);
}

} // namespace

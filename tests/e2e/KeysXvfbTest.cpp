// Keys as a user presses them in the real window: F6 shows the profile window, F8 hides the
// output window, Ctrl+Q ends the editor, which remembers the hidden output window.
#include "tests/support/Process.h"
#include "tests/support/UserFolders.h"
#include "tests/support/XvfbSession.h"

#include <gtest/gtest.h>

namespace {

constexpr unsigned kWhite = 0xffffff;

TEST(KeysOnXvfb, FunctionKeysShowAndHideWindowsAndCtrlQEnds)
{
    XvfbSession session;
    std::string reason;
    if (!session.Prepare(reason))
        GTEST_SKIP() << reason;
    auto editor = session.StartEditor();
    unsigned long const window = session.WaitForWindow();
    ASSERT_NE(window, 0u) << editor->ErrorsSoFar();
    WindowGeometry const geometry = session.Geometry(window);
    session.Xdotool({"windowfocus", "--sync", std::to_string(window)});

    // The profile window is drawn white at (300, 100) of the client area.
    auto profileShown = [&] {
        Screenshot shot;
        return session.TakeScreenshot("profile", shot) &&
               shot.PixelAt(geometry.left + 310, geometry.top + 105) == kWhite;
    };
    EXPECT_FALSE(profileShown());
    session.Xdotool({"key", "F6"});
    EXPECT_TRUE(XvfbSession::WaitFor(profileShown, 10.0)) << "F6 showed no profile window; last screenshot "
                                                          << session.LastScreenshotPath() << "\n"
                                                          << editor->ErrorsSoFar();

    session.Xdotool({"key", "F8"});
    ProcessResult result;
    ASSERT_TRUE(session.Quit(*editor, result, 15.0)) << "Ctrl+Q did not end the editor";
    EXPECT_EQ(result.exitStatus, 0) << result.errors;
    std::string const history = ReadFileBytes(StateFileIn(session.Config().Path(), "widget_history.txt"));
    EXPECT_NE(history.find("OutputWindowHidden = 1"), std::string::npos) << history;
}

} // namespace

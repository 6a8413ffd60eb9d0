// The menu bar as a user works it in the real window: Alt+F drops the File menu down under
// its title, Escape takes it away again; and the recent files the editor keeps survive a
// run of the real executable.
#include "tests/e2e/EditorTestSupport.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/Process.h"
#include "tests/support/UserFolders.h"
#include "tests/support/XvfbSession.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>

namespace {

// The popup drawn at the client's (x, y) onwards, found by walking from a point inside it
// to the first pixel that is not the menu's fill.
struct Popup {
    int left = -1;
    int top = -1;
    int bottom = -1;
};

Popup FindPopup(Screenshot const &shot, WindowGeometry const &window, int x, int y, unsigned fill)
{
    auto at = [&](int cx, int cy) { return shot.PixelAt(window.left + cx, window.top + cy); };
    Popup popup;
    if (at(x, y) != fill)
        return popup;
    for (popup.left = x; popup.left > 0 && at(popup.left, y) == fill;)
        --popup.left;
    // Up the column just inside the left edge, which the selected row does not reach.
    for (popup.top = y; popup.top > 0 && at(popup.left + 1, popup.top) == fill;)
        --popup.top;
    for (popup.bottom = y; popup.bottom < window.height && at(x, popup.bottom) == fill;)
        ++popup.bottom;
    return popup;
}

TEST(MenusOnXvfb, AltFOpensTheFileMenuUnderItsTitleAndEscapeClosesIt)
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

    // The band left of the document area has the frame colour, which menus are filled with.
    // A point of the File menu's popup left of its labels and below its selected first row:
    // the popup's drawn box starts 8 pixels left of the first title, which starts 6 pixels
    // into the bar at x 4.
    int const probeX = 6;
    int const probeY = 100;
    Screenshot shot;
    ASSERT_TRUE(session.TakeScreenshot("before", shot));
    unsigned const frame = shot.PixelAt(geometry.left + 2, geometry.top + 200);
    ASSERT_NE(shot.PixelAt(geometry.left + probeX, geometry.top + probeY), frame)
        << "the document area shows there before the menu opens; " << session.LastScreenshotPath();

    session.Xdotool({"key", "alt+f"});
    Popup popup;
    bool const opened = XvfbSession::WaitFor(
        [&] {
            Screenshot open;
            if (!session.TakeScreenshot("file-menu", open))
                return false;
            popup = FindPopup(open, geometry, probeX, probeY, frame);
            return popup.left >= 0;
        },
        10.0);
    ASSERT_TRUE(opened) << "Alt+F showed no popup; last screenshot " << session.LastScreenshotPath() << "\n"
                        << editor->ErrorsSoFar();
    EXPECT_EQ(popup.left, 2) << "the light left edge, 8 pixels left of the File title";
    EXPECT_GT(popup.top, 12) << "below the menu bar";
    EXPECT_LT(popup.top, 40) << "just below the menu bar";
    EXPECT_GT(popup.bottom - popup.top, 150) << "ten items and more";

    session.Xdotool({"key", "Escape"});
    bool const closed = XvfbSession::WaitFor(
        [&] {
            Screenshot after;
            return session.TakeScreenshot("closed", after) &&
                   after.PixelAt(geometry.left + probeX, geometry.top + probeY) != frame;
        },
        10.0);
    EXPECT_TRUE(closed) << "Escape left the menu open; " << session.LastScreenshotPath();

    ProcessResult result;
    ASSERT_TRUE(session.Quit(*editor, result, 15.0)) << "Ctrl+Q did not end the editor";
    EXPECT_EQ(result.exitStatus, 0) << result.errors;
}

TEST(RecentFilesAcrossRuns, TheListIsReadAtStartAndWrittenBackWholeAtTheEnd)
{
    TempDir config;
    TempDir data;
    CopyShippedData(data);
    std::string const longPath = "/" + std::string(4999, 'q');
    std::string const list = "/home/me/oldest.txt\n" + longPath + "\n/srv/newest file.c\n";
    std::string const file = config.Write("state/codeplinket/recent_files.txt", list);
    struct stat before {};
    ASSERT_EQ(stat(file.c_str(), &before), 0);
    // The run closes a file, which the list gains; an unchanged list would be left alone.
    TempDir work;
    std::string const closed = work.Write("closed.txt", "x\n");
    AppendToStartupScript(data, "editor.send_command('DocViewManager', 'Open', '" + closed + "')\n"
                                "editor.send_command('DocViewManager', 'Close')\n");

    ProcessOptions options = HeadlessOptions(config, data);
    options.environment["CODEPLINKET_TRACE_STARTUP"] = "1";
    ChildProcess editor({PLINKET_EXECUTABLE, "--new-instance"}, options);
    bool const started =
        XvfbSession::WaitFor([&] { return editor.ErrorsSoFar().find("first frame shown") != std::string::npos; }, 20.0);
    ASSERT_TRUE(editor.Signal(SIGTERM));
    ProcessResult result;
    ASSERT_TRUE(editor.Wait(result, 20)) << "the editor did not end after SIGTERM";
    ASSERT_TRUE(started) << result.errors;
    EXPECT_EQ(result.exitStatus, 0) << result.errors;

    struct stat after {};
    ASSERT_EQ(stat(file.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino) << "written anew at the end of the run";
    EXPECT_EQ(ReadFileBytes(file), list + closed + "\n")
        << "the same paths in the same order, the 5000-character one whole, and the closed file newest";
}

} // namespace

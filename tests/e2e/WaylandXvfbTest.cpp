// The editor under a Wayland compositor (weston inside Xvfb): its window is drawn, keys
// reach it, a menu works and Save writes the file.
#include "tests/support/BuildPaths.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"
#include "tests/support/XvfbSession.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// How many colours the compositor's output shows: one or two for an empty output, many
// once the editor's menu bar, text and frames are drawn.
size_t ColoursShown(Screenshot const &shot, int width, int height)
{
    std::set<unsigned> colours;
    for (int y = 0; y < height; y += 3)
        for (int x = 0; x < width; x += 3)
            colours.insert(shot.PixelAt(x, y));
    return colours.size();
}

TEST(WaylandOnXvfb, TheWindowIsDrawnTakesKeysAndAMenuAndSaves)
{
    XvfbSession session;
    std::string reason;
    if (!session.Prepare(reason))
        GTEST_SKIP() << reason;
    ASSERT_TRUE(session.StartWayland(reason)) << reason;
    session.InstallProbe();
    std::string const file = session.Work().Write("notes.txt", "first line\n");
    auto editor = session.StartEditor({file});
    session.Focus(session.CompositorWindow());

    // The compositor's window is at the screen's top left, the editor full size in it.
    Screenshot shot;
    bool const drawn = XvfbSession::WaitFor(
        [&] { return session.TakeScreenshot("wayland", shot) && ColoursShown(shot, 1024, 768) > 8; }, 20.0);
    ASSERT_TRUE(drawn) << "nothing drawn under Wayland\n" << session.Diagnostics(*editor);

    // Keys arrive: the probe answers, and typed text goes into the document.
    ASSERT_EQ(session.Probe("editor.send_command('CurrentDoc', 'GetFilename')"), file) << session.Diagnostics(*editor);
    session.Type("hello ");
    session.Keys({"ctrl+s"});
    ASSERT_TRUE(XvfbSession::WaitFor([&] { return ReadFileBytes(file) == "hello first line\n"; }, 15.0))
        << ReadFileBytes(file) << session.Diagnostics(*editor);

    // File > New from the menu by its keys makes a new document the current one.
    session.Keys({"alt+f", "n"});
    EXPECT_TRUE(session.WaitForProbe("editor.send_command('CurrentDoc', 'GetFilename') != " + std::string("'") + file +
                                         "'",
                                     "True"))
        << session.LastProbeAnswer() << session.Diagnostics(*editor);

    ProcessResult result;
    ASSERT_TRUE(session.Quit(*editor, result)) << session.Diagnostics(*editor);
    EXPECT_EQ(result.exitStatus, 0) << result.errors;
}

} // namespace

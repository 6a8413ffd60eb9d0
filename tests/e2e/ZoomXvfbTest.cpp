// The documents' zoom in the real window: Ctrl+= (with or without Shift) and Ctrl+keypad +
// make the text bigger a point at a time, Ctrl+- smaller, Ctrl+0 brings back the main
// font's size; the main font setting does not move, and the zoom is kept for the next run.
#include "tests/support/XvfbSession.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

TEST(ZoomOnXvfb, CtrlEqualsZoomsInAndCtrlZeroBringsTheMainSizeBack)
{
    XvfbSession session;
    std::string reason;
    if (!session.Prepare(reason))
        GTEST_SKIP() << reason;
    std::string const file = session.Work().Write("zoom.txt", "Some text to make bigger\n");
    session.InstallProbe();
    auto editor = session.StartEditor({file});
    unsigned long const window = session.WaitForWindow();
    ASSERT_NE(window, 0u) << session.Diagnostics(*editor);
    session.Focus(window);
    std::string const zoom = "editor.send_command('LocalSettings', 'GetInt', 'DocumentZoom')";
    std::string const mainSize = "editor.send_command('LocalSettings', 'GetInt', 'MainFontSize')";
    ASSERT_TRUE(session.WaitForProbe(zoom, "0")) << session.Diagnostics(*editor);
    ASSERT_TRUE(session.WaitForProbe(mainSize, "10")) << session.Diagnostics(*editor);

    session.Keys({"ctrl+equal", "ctrl+shift+equal", "ctrl+KP_Add"});
    EXPECT_TRUE(session.WaitForProbe(zoom, "13")) << "after three steps in\n" << session.Diagnostics(*editor);
    session.Keys({"ctrl+minus"});
    EXPECT_TRUE(session.WaitForProbe(zoom, "12")) << "after a step out\n" << session.Diagnostics(*editor);
    EXPECT_EQ(session.Probe(mainSize), "10");

    // Kept for the next run.
    ProcessResult result;
    ASSERT_TRUE(session.Quit(*editor, result)) << session.Diagnostics(*editor);
    EXPECT_EQ(result.exitStatus, 0) << result.errors;
    std::string const settings = ReadFileBytes(session.Config().File("CodePlinket/local_settings.txt"));
    EXPECT_TRUE(std::regex_search(settings, std::regex("(^|\n)DocumentZoom *= *12\n"))) << settings;

    editor = session.StartEditor({file});
    unsigned long const again = session.WaitForWindow();
    ASSERT_NE(again, 0u) << session.Diagnostics(*editor);
    session.Focus(again);
    ASSERT_TRUE(session.WaitForProbe(zoom, "12")) << session.Diagnostics(*editor);
    session.Keys({"ctrl+0"});
    EXPECT_TRUE(session.WaitForProbe(zoom, "0")) << "after Ctrl+0\n" << session.Diagnostics(*editor);
    ASSERT_TRUE(session.Quit(*editor, result)) << session.Diagnostics(*editor);
    EXPECT_EQ(result.exitStatus, 0) << result.errors;
}

} // namespace

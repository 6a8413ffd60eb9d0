// Two panes in the real window: a file opened from the tree, Ctrl+\ splits, what is typed
// in the second pane shows in the first, Ctrl+1 and Ctrl+2 move the keyboard, an undo in
// the first pane takes back what the second typed, both panes' typing reaches the saved
// file, and Ctrl+Shift+[ folds the function's body.
#include "tests/support/TempDir.h"
#include "tests/support/XvfbSession.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

namespace {

constexpr char const kPanes[] = "editor.send_command('DocViewManager', 'GetPanes')";

struct Rect {
    int left = 0, top = 0, width = 0, height = 0;
};

size_t ColoursIn(Screenshot const &shot, Rect const &band)
{
    std::set<unsigned> colours;
    for (int y = band.top; y < band.top + band.height; ++y)
        for (int x = band.left; x < band.left + band.width; ++x)
            colours.insert(shot.PixelAt(x, y));
    return colours.size();
}

TEST(SplitOnXvfb, TypedInOnePaneShowsInTheOtherAndTheKeysMoveTheFocus)
{
    XvfbSession session;
    std::string reason;
    if (!session.Prepare(reason))
        GTEST_SKIP() << reason;
    TempDir const &work = session.Work();
    std::string const project = work.Path() + "/project";
    // The first line is empty, so that typed text is all there is on it.
    std::string const main = work.Write("project/main.c", "\nint main(void) {\n    return 0;\n}\n");

    auto [editor, window] = session.StartFocusedEditor({project});
    ASSERT_NE(window, 0u) << session.Diagnostics(*editor);
    ASSERT_TRUE(session.WaitForProbe("editor.send_command('FileTree', 'GetRoot')", project))
        << session.Diagnostics(*editor);
    // project, then main.c: down and Enter.
    session.Keys({"Down", "Return"});
    ASSERT_TRUE(session.WaitForProbe("editor.send_command('CurrentDoc', 'GetFilename')", main))
        << session.Diagnostics(*editor);

    session.Keys({"ctrl+backslash"});
    ASSERT_TRUE(session.WaitForProbe(kPanes, "side 2\n" + main + "\n" + main + "\n")) << session.Diagnostics(*editor);

    // The first line of the first pane, right of the gutter and the cursor.
    WindowGeometry const geometry = session.Geometry(window);
    std::istringstream place(session.Probe("editor.send_command('DocViewManager', 'GetPaneRect', '1')"));
    Rect pane;
    place >> pane.left >> pane.top >> pane.width >> pane.height;
    ASSERT_GT(pane.width, 100) << session.LastProbeAnswer();
    int const gutter = std::stoi(session.Probe("editor.send_command('CurrentDoc', 'GetGutterWidth')"));
    Rect const firstLine{geometry.left + pane.left + gutter + 4, geometry.top + pane.top + 3,
                         pane.width - gutter - 40, 8};
    Screenshot shot;
    ASSERT_TRUE(session.TakeScreenshot("split", shot));
    ASSERT_LE(ColoursIn(shot, firstLine), 2u) << "the first line is empty at first: " << session.LastScreenshotPath();

    session.Type("hello");
    EXPECT_TRUE(XvfbSession::WaitFor(
        [&] { return session.TakeScreenshot("typed", shot) && ColoursIn(shot, firstLine) > 2; }, 15.0))
        << "the first pane never showed the text typed in the second: " << session.LastScreenshotPath();

    session.Keys({"ctrl+1"});
    ASSERT_TRUE(session.WaitForProbe(kPanes, "side 1\n" + main + "\n" + main + "\n")) << session.Diagnostics(*editor);
    // The first pane's cursor stayed where it was, before the typed word.
    EXPECT_TRUE(session.WaitForProbe("editor.send_command('CurrentDoc', 'GetCursorX')", "0"));
    session.Keys({"ctrl+z"});
    EXPECT_TRUE(XvfbSession::WaitFor(
        [&] { return session.TakeScreenshot("undone", shot) && ColoursIn(shot, firstLine) <= 2; }, 15.0))
        << "an undo in the first pane did not take back the second's typing: " << session.LastScreenshotPath();

    // Typed in the first pane at its cursor, then in the second at the end.
    session.Type("one");
    ASSERT_TRUE(session.WaitForProbe("editor.send_command('CurrentDoc', 'GetCursorX')", "3"))
        << session.Diagnostics(*editor);
    session.Keys({"ctrl+2"});
    ASSERT_TRUE(session.WaitForProbe(kPanes, "side 2\n" + main + "\n" + main + "\n")) << session.Diagnostics(*editor);
    session.Keys({"ctrl+End"});
    session.Type("// two");
    session.Keys({"ctrl+s"});
    std::string const saved = "one\nint main(void) {\n    return 0;\n}\n// two";
    EXPECT_TRUE(XvfbSession::WaitFor([&] { return ReadFileBytes(main) == saved; }, 15.0))
        << "the saved file: " << ReadFileBytes(main) << "\n"
        << session.Diagnostics(*editor);

    // On the function's first line: its body folds, the braces' line stays.
    std::string const folds = "editor.send_command('CurrentDoc', 'GetFolds')";
    ASSERT_TRUE(session.WaitForProbe(folds, "")) << session.Diagnostics(*editor);
    session.Keys({"ctrl+Home", "Down", "ctrl+shift+bracketleft"});
    EXPECT_TRUE(session.WaitForProbe(folds, "1 2\n")) << "after Ctrl+Shift+[ on line 1\n"
                                                      << session.Diagnostics(*editor);
    session.Keys({"Down"});
    EXPECT_TRUE(session.WaitForProbe("editor.send_command('CurrentDoc', 'GetCursorY')", "3"))
        << "Down from the folded line\n"
        << session.Diagnostics(*editor);

    ProcessResult result;
    ASSERT_TRUE(session.Quit(*editor, result)) << session.Diagnostics(*editor);
    EXPECT_EQ(result.exitStatus, 0) << result.errors;
}

} // namespace

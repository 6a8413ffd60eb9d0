// The document view in the real window: the editor started with a C file, text typed with
// the keyboard, a selection made by dragging the mouse and typed over, Ctrl+S, and the
// bytes on disk; then Ctrl+Q ends the editor.
#include "foundation/TextRenderer.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"
#include "tests/support/XvfbSession.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DocViewOnXvfb, TypeDragAndSaveACFile)
{
    XvfbSession session;
    std::string reason;
    if (!session.Prepare(reason))
        GTEST_SKIP() << reason;
    // The output window hidden, so that the document view has the window's height.
    session.Config().Write("CodePlinket/widget_history.txt", "OutputWindowHidden = 1\n");
    std::string const path = session.Work().Write("hello.c", "int main(void)\n{\n    return 0;\n}\n");

    auto editor = session.StartEditor({path});
    unsigned long const window = session.WaitForWindow();
    ASSERT_NE(window, 0u) << editor->ErrorsSoFar();
    std::string const id = std::to_string(window);
    session.Xdotool({"windowfocus", "--sync", id});

    session.Xdotool({"type", "--delay", "40", "// hi"});
    session.Xdotool({"key", "--delay", "40", "Return"});

    // The view's text starts below the menu bar and the document tabs (a strip 8 pixels
    // taller than the interface font, and a gap); lines are the main font's height. A drag
    // from far right of line 1 to far right of line 3 (both past their ends) selects from
    // the end of the one to the end of the other.
    int const lineHeight = CreateTextRenderer("DejaVu Sans Mono", 10)->GetCharHeight();
    int const interfaceHeight = CreateTextRenderer("DejaVu Sans", 8)->GetCharHeight();
    int const viewTop = 4 + interfaceHeight + 1 + 4 + interfaceHeight + 8 + 4;
    auto lineY = [&](int line) { return std::to_string(viewTop + line * lineHeight + lineHeight * 6 / 10); };
    std::string const farRight = "700";
    session.Xdotool({"mousemove", "--window", id, farRight, lineY(1)});
    session.Xdotool({"mousedown", "1"});
    session.Xdotool({"mousemove", "--window", id, "650", lineY(2)});
    session.Xdotool({"mousemove", "--window", id, farRight, lineY(3)});
    session.Xdotool({"mouseup", "1"});
    session.Xdotool({"type", "--delay", "40", "Z"});
    session.Xdotool({"key", "ctrl+s"});

    std::string const want = "// hi\nint main(void)Z\n}\n";
    bool const saved = XvfbSession::WaitFor([&] { return ReadFileBytes(path) == want; }, 15.0);
    Screenshot shot;
    session.TakeScreenshot("after-save", shot);
    EXPECT_TRUE(saved) << "on disk: \"" << ReadFileBytes(path) << "\"; last screenshot "
                       << session.LastScreenshotPath() << "\n"
                       << editor->ErrorsSoFar();

    ProcessResult result;
    ASSERT_TRUE(session.Quit(*editor, result, 15.0)) << "Ctrl+Q did not end the editor";
    EXPECT_EQ(result.exitStatus, 0) << result.errors;
}

} // namespace

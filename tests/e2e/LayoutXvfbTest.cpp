// The window's layout as a user sees it: the frame-coloured bands between the widgets are
// where the layout puts them, and a splitter dragged with the mouse stays where it was
// dropped, also after the editor is closed and started again.
#include "foundation/TextRenderer.h"
#include "gui/LineLayout.h"
#include "gui/WidgetTree.h"
#include "tests/support/Process.h"
#include "tests/support/UserFolders.h"
#include "tests/support/XvfbSession.h"

#include <gtest/gtest.h>


namespace {

// The frame colour of the built-in dark colour set: the neutral grey button face / 1.4.
constexpr unsigned kFrameColour = 0xababab;
constexpr int kBorder = 4;

// Where the layout puts the gap after the document list (x) and the gap between the
// document area and the output window (y), in client pixels, on a first run.
struct Gaps {
    int afterList = 0;
    int aboveOutput = 0;
};

Gaps FirstRunGaps(int width, int height)
{
    // The interface font as the program makes it by default: anti-aliased.
    int const lineHeight = CreateTextRenderer("DejaVu Sans", 8, true)->GetCharHeight();
    LineSlot const rows[] = {{lineHeight + 1, true, false}, {kDocumentAreaFirstHeight, true, true}, {kOutputWindowFirstHeight, true, true}, {lineHeight, true, false}};
    LineSpan rowSpans[4];
    LayOutLine(rows, kBorder, height - 2 * kBorder, 4, rowSpans);
    LineSlot const columns[] = {{120, true, true}, {600, true, true}};
    LineSpan columnSpans[2];
    LayOutLine(columns, kBorder, width - 2 * kBorder, 4, columnSpans);
    return {columnSpans[0].start + columnSpans[0].length, rowSpans[1].start + rowSpans[1].length};
}

class LayoutOnXvfb : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string reason;
        if (!m_session.Prepare(reason))
            GTEST_SKIP() << reason;
    }

    // The vertical band starts at client x: frame colour there and 3 pixels on, not before.
    bool VerticalBandAt(Screenshot const &shot, int x, int y) const
    {
        int const sx = m_window.left + x;
        int const sy = m_window.top + y;
        return shot.PixelAt(sx - 1, sy) != kFrameColour && shot.PixelAt(sx, sy) == kFrameColour &&
               shot.PixelAt(sx + 3, sy) == kFrameColour && shot.PixelAt(sx + 4, sy) != kFrameColour;
    }

    // The horizontal band starts at client y (its last rows may carry the focus box).
    bool HorizontalBandAt(Screenshot const &shot, int x, int y) const
    {
        int const sx = m_window.left + x;
        int const sy = m_window.top + y;
        return shot.PixelAt(sx, sy - 1) != kFrameColour && shot.PixelAt(sx, sy) == kFrameColour &&
               shot.PixelAt(sx, sy + 1) == kFrameColour;
    }

    // Waits until a screenshot shows the band; false after the time-out.
    bool WaitForBand(bool vertical, int x, int y)
    {
        return XvfbSession::WaitFor(
            [&] {
                Screenshot shot;
                return m_session.TakeScreenshot("layout", shot) &&
                       (vertical ? VerticalBandAt(shot, x, y) : HorizontalBandAt(shot, x, y));
            },
            10.0);
    }

    std::string Report(ChildProcess &editor)
    {
        return "editor said:\n" + editor.ErrorsSoFar() + "\nlast screenshot: " + m_session.LastScreenshotPath();
    }

    void Click(int x, int y)
    {
        m_session.Xdotool({"mousemove", std::to_string(m_window.left + x), std::to_string(m_window.top + y)});
        m_session.Xdotool({"click", "1"});
    }

    void Close(unsigned long window, ChildProcess &editor)
    {
        ASSERT_TRUE(m_session.SendCloseRequest(window));
        ProcessResult result;
        ASSERT_TRUE(editor.Wait(result, 15.0)) << "the editor did not end after its close button";
        EXPECT_EQ(result.exitStatus, 0) << result.errors;
    }

    XvfbSession m_session;
    WindowGeometry m_window;
};

TEST_F(LayoutOnXvfb, BandsAreWhereTheLayoutSaysAndADraggedSplitterStaysAfterARestart)
{
    std::unique_ptr<ChildProcess> editor = m_session.StartEditor();
    unsigned long window = m_session.WaitForWindow();
    ASSERT_NE(window, 0u) << Report(*editor);
    m_window = m_session.Geometry(window);
    ASSERT_GT(m_window.width, 0);
    Gaps const gaps = FirstRunGaps(m_window.width, m_window.height);
    int const listMiddleX = gaps.afterList / 2;
    int const areaMiddleY = (gaps.aboveOutput + 30) / 2;

    // Drawn: the top border is there. Then the focus goes to the output window, so that its
    // box is clear of the list's gap.
    ASSERT_TRUE(WaitForBand(false, listMiddleX, kBorder - 3)) << "no top border; " << Report(*editor);
    Click(m_window.width / 2, gaps.aboveOutput + 40);
    EXPECT_TRUE(WaitForBand(true, gaps.afterList, areaMiddleY))
        << "list gap not at x " << gaps.afterList << "; " << Report(*editor);
    EXPECT_TRUE(WaitForBand(false, listMiddleX, gaps.aboveOutput))
        << "output gap not at y " << gaps.aboveOutput << "; " << Report(*editor);

    // Drag the gap after the document list to x = 300 in a few steps, as fast as xdotool
    // goes, right after the click above: the press is no double click of it.
    int const dropX = 300;
    int const y = m_window.top + areaMiddleY;
    m_session.Xdotool({"mousemove", std::to_string(m_window.left + gaps.afterList + 1), std::to_string(y)});
    // Over the gap for a few frames before the press, and pressed for a few before it moves,
    // as a hand does: the press and a move in one frame would be a press beside the gap.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    m_session.Xdotool({"mousedown", "1"});
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    for (int step = 1; step <= 4; ++step) {
        int const x = gaps.afterList + 1 + (dropX - gaps.afterList - 1) * step / 4;
        m_session.Xdotool({"mousemove", std::to_string(m_window.left + x), std::to_string(y)});
    }
    m_session.Xdotool({"mouseup", "1"});
    EXPECT_TRUE(WaitForBand(true, dropX, areaMiddleY)) << "the gap is not where it was dropped; " << Report(*editor);
    Close(window, *editor);
    EXPECT_NE(ReadFileBytes(StateFileIn(m_session.Config().Path(), "widget_history.txt")).find("DocViewManagerWidth = 296"),
              std::string::npos);

    editor = m_session.StartEditor();
    window = m_session.WaitForWindow();
    ASSERT_NE(window, 0u) << Report(*editor);
    m_window = m_session.Geometry(window);
    ASSERT_TRUE(WaitForBand(false, listMiddleX, kBorder - 3)) << "no top border; " << Report(*editor);
    Click(m_window.width / 2, m_window.height - 60);
    EXPECT_TRUE(WaitForBand(true, dropX, areaMiddleY)) << "not remembered after a restart; " << Report(*editor);
    Close(window, *editor);
}

} // namespace

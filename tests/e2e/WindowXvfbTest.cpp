// The real executable on a real X display (Xvfb): the window appears with its title, a
// drawn frame is on the screen, a key typed with xdotool reaches the input state, and
// closing the window (or SIGTERM) ends the program with exit status 0.
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"
#include "tests/support/XvfbSession.h"

#include <gtest/gtest.h>

#include <csignal>
#include <set>
#include <sstream>

namespace {

// A frame shown after the given place in the editor's standard error: everything that had
// arrived by then has been through a whole frame.
bool FrameShownAfter(std::string const &errors, std::size_t from)
{
    return from != std::string::npos && errors.find("Frame: ", from) != std::string::npos;
}

class WindowOnXvfb : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string reason;
        if (!m_session.Prepare(reason))
            GTEST_SKIP() << reason;
    }

    std::unique_ptr<ChildProcess> StartEditor()
    {
        return m_session.StartEditor({}, {{"CODEPLINKET_TRACE_INPUT", "1"}, {"CODEPLINKET_TRACE_FRAMES", "1"}});
    }

    XvfbSession m_session;
};

TEST_F(WindowOnXvfb, WindowShowsFramesTakesKeysAndClosesWithStatusZero)
{
    std::unique_ptr<ChildProcess> editor = StartEditor();
    unsigned long const window = m_session.WaitForWindow();
    if (window == 0) {
        ProcessResult result;
        editor->Wait(result, 0.1);
        FAIL() << "no window titled \"Code Plinket\" appeared; editor said:\n" << result.errors;
    }
    std::string const id = std::to_string(window);
    EXPECT_EQ(m_session.Xdotool({"getwindowname", id}), "Code Plinket - [untitled 1]\n");

    // Where the window is, then a screenshot of the whole screen once frames were drawn.
    WindowGeometry const geometry = m_session.Geometry(window);
    int const width = geometry.width;
    int const height = geometry.height;
    ASSERT_GT(width, 0);
    // A first run: four fifths of the 1280 x 1024 screen each way.
    EXPECT_NEAR(width, 1024, 4);
    EXPECT_NEAR(height, 819, 4);
    // The screen once it shows a frame the editor says it drew.
    Screenshot shot;
    unsigned onScreen = 0;
    bool const shown = XvfbSession::WaitFor(
        [&] {
            if (!m_session.TakeScreenshot("screen", shot))
                return false;
            onScreen = shot.PixelAt(geometry.left + width / 2, geometry.top + height / 2);
            for (TracedFrame const &frame : TracedFrames(editor->ErrorsSoFar()))
                if (frame.centre == onScreen)
                    return true;
            return false;
        },
        15.0);
    EXPECT_TRUE(shown) << "the screen never showed a drawn frame; last " << m_session.LastScreenshotPath();

    // A key typed into the focused window.
    m_session.Xdotool({"windowfocus", "--sync", id});
    // Ctrl+Z takes the typed "q" out of the document again, so closing asks nothing.
    m_session.Xdotool({"key", "--delay", "50", "q", "F1", "ctrl+z"});
    EXPECT_TRUE(XvfbSession::WaitFor(
        [&] {
            std::string const &errors = editor->ErrorsSoFar();
            return FrameShownAfter(errors, errors.find("Input: key pressed 90 (Z)"));
        },
        15.0))
        << "Ctrl+Z never went through a frame:\n" << editor->ErrorsSoFar();

    ASSERT_TRUE(m_session.SendCloseRequest(window));
    ProcessResult result;
    ASSERT_TRUE(editor->Wait(result, 15.0)) << "the editor did not end after its close button";
    EXPECT_EQ(result.exitStatus, 0) << result.errors;

    EXPECT_NE(result.errors.find("Input: key pressed 81 (Q)"), std::string::npos) << result.errors;
    EXPECT_NE(result.errors.find("Input: text \"q\""), std::string::npos) << result.errors;
    EXPECT_NE(result.errors.find("Input: key pressed 112 (F1)"), std::string::npos) << result.errors;

    // The colour at the frame's centre, as drawn, is what the screen shows there.
    std::set<unsigned> drawnCentres;
    bool sizeMatches = false;
    for (TracedFrame const &frame : TracedFrames(result.errors)) {
        drawnCentres.insert(frame.centre);
        sizeMatches |= frame.width == width && frame.height == height;
    }
    ASSERT_FALSE(drawnCentres.empty()) << "no frame was drawn: " << result.errors;
    EXPECT_TRUE(sizeMatches) << "no frame had the window's size " << width << "x" << height;
    EXPECT_TRUE(drawnCentres.count(onScreen)) << std::hex << "screen shows " << onScreen;
}

TEST_F(WindowOnXvfb, SigtermClosesTheWindowWithStatusZero)
{
    std::unique_ptr<ChildProcess> editor = StartEditor();
    ASSERT_NE(m_session.WaitForWindow(), 0u);
    ASSERT_TRUE(editor->Signal(SIGTERM));
    ProcessResult result;
    ASSERT_TRUE(editor->Wait(result, 15.0)) << "the editor did not end after SIGTERM";
    EXPECT_EQ(result.exitStatus, 0) << result.errors;
}

} // namespace

// Start-up on a real display: the window shows its first frame before the start-up script
// has run, and keys pressed while the script runs are kept and handled after it.
#include "tests/e2e/EditorTestSupport.h"
#include "tests/support/XvfbSession.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>

namespace {

TEST(StartupOnXvfb, TheFirstFrameIsShownBeforeTheStartupScriptAndKeysPressedMeanwhileWaitForIt)
{
    XvfbSession session;
    std::string reason;
    if (!session.Prepare(reason))
        GTEST_SKIP() << reason;
    TempDir output;
    // The script holds start-up until the test has looked at the screen and pressed a key.
    std::ofstream(session.DataDirectory() + "/startup.py", std::ios::app)
        << "\nimport os as _os, sys as _sys, time as _time\n"
           "open('" << output.File("running") << "', 'w').close()\n"
           "_deadline = _time.time() + 20\n"
           "while not _os.path.exists('" << output.File("go") << "') and _time.time() < _deadline:\n"
           "    _time.sleep(0.02)\n"
           "_sys.__stderr__.write('Test: start-up script finished\\n')\n"
           "_sys.__stderr__.flush()\n"
           "open('" << output.File("finished") << "', 'w').close()\n";
    std::unique_ptr<ChildProcess> editor =
        session.StartEditor({}, {{"CODEPLINKET_TRACE_INPUT", "1"}, {"CODEPLINKET_TRACE_FRAMES", "1"}});
    auto stopWithReport = [&](char const *what) {
        editor->Signal(SIGTERM);
        ProcessResult result;
        editor->Wait(result, 10.0);
        return std::string(what) + "; editor said:\n" + result.errors;
    };
    if (!WaitForFile(output.File("running"), 20.0))
        FAIL() << stopWithReport("the start-up script did not start");
    unsigned long const window = session.WaitForWindow();
    if (window == 0)
        FAIL() << stopWithReport("no window appeared");

    WindowGeometry const geometry = session.Geometry(window);
    Screenshot shot;
    if (geometry.width <= 0 || !session.TakeScreenshot("while-script-runs", shot))
        FAIL() << stopWithReport("no screenshot of the window");
    unsigned const whileScriptRuns =
        shot.PixelAt(geometry.left + geometry.width / 2, geometry.top + geometry.height / 2);

    session.Xdotool({"windowfocus", "--sync", std::to_string(window)});
    session.Xdotool({"key", "x"});
    WriteFileBytes(output.File("go"), "");
    // The "x" went into the untitled document; Ctrl+Z takes it out again once the script
    // is done, so the close needs no question about unsaved work.
    if (!WaitForFile(output.File("finished"), 20.0))
        FAIL() << stopWithReport("the start-up script did not finish");
    session.Xdotool({"key", "ctrl+z"});

    // The close request queues behind the key, so the key is handled before the editor ends.
    ASSERT_TRUE(session.SendCloseRequest(window));
    ProcessResult result;
    ASSERT_TRUE(editor->Wait(result, 15.0)) << "the editor did not end after its close button";
    EXPECT_EQ(result.exitStatus, 0) << result.errors;

    std::vector<TracedFrame> const frames = TracedFrames(result.errors);
    ASSERT_FALSE(frames.empty()) << result.errors;
    EXPECT_EQ(whileScriptRuns, frames.front().centre)
        << std::hex << "while the start-up script ran the screen showed " << whileScriptRuns
        << " where the first frame has " << frames.front().centre;

    std::size_t const finished = result.errors.find("Test: start-up script finished");
    std::size_t const key = result.errors.find("Input: key pressed 88 (X)");
    ASSERT_NE(finished, std::string::npos) << result.errors;
    ASSERT_NE(key, std::string::npos) << "the key pressed during start-up was lost:\n" << result.errors;
    EXPECT_LT(finished, key) << "the key was handled before the start-up script finished:\n" << result.errors;
}

} // namespace

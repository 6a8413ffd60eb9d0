// The harness of the tests that run the real executable on a real X display (Xvfb): a private
// display, a private home and runtime directory, the editor started on it, the tools that
// drive it as a user does (xdotool) and screenshots read back (ImageMagick's import).
#pragma once

#include "tests/e2e/EditorTestSupport.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <sys/types.h>
#include <memory>
#include <string>
#include <vector>

// The program's full path on PATH (or /usr/bin, /usr/local/bin), or "".
std::string FindProgram(std::string const &name);

// An Xvfb server on a display number nobody uses.
class VirtualDisplay {
public:
    VirtualDisplay() = default;
    VirtualDisplay(VirtualDisplay const &) = delete;
    VirtualDisplay &operator=(VirtualDisplay const &) = delete;
    ~VirtualDisplay();
    bool Start(std::string const &xvfb);
    std::string const &Name() const { return m_name; }

private:
    std::string m_name;
    pid_t m_pid = -1;
};

// Asks a window to close as a window manager does: WM_PROTOCOLS / WM_DELETE_WINDOW.
bool SendCloseRequest(std::string const &display, unsigned long window);

struct Screenshot {
    int width = 0;
    int height = 0;
    std::string rgb; // 3 bytes per pixel, rows top to bottom

    unsigned PixelAt(int x, int y) const;
};

// Reads a binary PPM as ImageMagick writes it.
bool ReadPpm(std::string const &bytes, Screenshot &shot);

struct WindowGeometry {
    int left = -1;
    int top = -1;
    int width = 0;
    int height = 0;
};

// The centre colours of the frames the editor drew, in order, from its standard error with
// CODEPLINKET_TRACE_FRAMES=1 ("Frame: WxH centre RRGGBB").
struct TracedFrame {
    int width = 0;
    int height = 0;
    unsigned centre = 0;
};
std::vector<TracedFrame> TracedFrames(std::string const &errors);

class EditorOnXvfb : public ::testing::Test {
protected:
    void SetUp() override;

    ProcessOptions X11Options() const;
    // The editor on the display, in the private home, tracing its input and frames; the
    // extra variables are added (e.g. CODEPLINKET_DATA).
    std::unique_ptr<ChildProcess> StartEditor(std::map<std::string, std::string> const &extra = {});
    // A tool's standard output, or "" when it failed.
    std::string Tool(std::vector<std::string> const &arguments);
    // The editor's top-level window once it is mapped, or 0.
    unsigned long WaitForWindow();
    WindowGeometry Geometry(unsigned long window);
    // A screenshot of the whole screen; false when it could not be taken.
    bool TakeScreenshot(Screenshot &shot);

    VirtualDisplay m_display;
    TempDir m_config;
    TempDir m_runtime;
    std::string m_xdotool;
    std::string m_import;
};

// The shared harness of the windowed end-to-end tests: the real executable on its own Xvfb
// display, in a private world (configuration, runtime and working folders, a copy of the
// data directory), driven with xdotool and read back through screenshots.
//
//     XvfbSession session;
//     if (!session.Prepare(reason)) GTEST_SKIP() << reason;
//     auto editor = session.StartEditor();
//     unsigned long window = session.WaitForWindow(*editor);
//     session.Xdotool({"mousemove", "100", "200"});
//
// A probe asks the running editor what is not on disk: InstallProbe() before StartEditor
// adds a function to the copy's startup.py and binds it to a key; Probe(expression) then
// presses that key and answers the Python expression's value, evaluated in startup.py's
// module (where `editor` is imported).
#pragma once

#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The full path of a program on PATH (or in /usr/bin, /usr/local/bin); empty if none.
std::string FindProgram(std::string const &name);

struct Screenshot {
    int width = 0;
    int height = 0;
    std::string rgb; // 3 bytes per pixel, rows top to bottom

    // 0xRRGGBB; 0 outside the picture.
    unsigned PixelAt(int x, int y) const;
};

struct WindowGeometry {
    int left = -1;
    int top = -1;
    int width = 0;
    int height = 0;
};

// The frames the editor drew, in order, from its standard error with
// CODEPLINKET_TRACE_FRAMES=1 ("Frame: WxH centre RRGGBB").
struct TracedFrame {
    int width = 0;
    int height = 0;
    unsigned centre = 0; // 0xRRGGBB at the frame's centre
};
std::vector<TracedFrame> TracedFrames(std::string const &errors);

// An editor started with its window up: window is 0 when none came in time.
struct StartedEditor {
    std::unique_ptr<ChildProcess> process;
    unsigned long window = 0;
};

class XvfbSession {
public:
    XvfbSession() = default;
    ~XvfbSession();
    XvfbSession(XvfbSession const &) = delete;
    XvfbSession &operator=(XvfbSession const &) = delete;

    // Finds Xvfb, xdotool and ImageMagick's import, starts a display of its own and copies
    // the data directory. False, with the reason, when the tools are missing or the display
    // does not start.
    bool Prepare(std::string &reason);

    // Runs a Wayland compositor (weston's X11 backend, its kiosk shell showing one window
    // full size) in a window of the display, before the editor starts; editors started
    // after it draw through Wayland, and input goes to the compositor's window
    // (CompositorWindow). False, with the reason, when weston is missing or does not start.
    bool StartWayland(std::string &reason);
    unsigned long CompositorWindow() const { return m_compositorWindow; }

    // Starts the editor with "--new-instance" and the arguments, in the private world.
    std::unique_ptr<ChildProcess> StartEditor(std::vector<std::string> const &arguments = {},
                                              std::vector<std::pair<std::string, std::string>> const &environment = {});
    // The start most tests share: the probe installed (on F12), the editor started as
    // StartEditor does, its window waited for and focused.
    StartedEditor StartFocusedEditor(std::vector<std::string> const &arguments = {},
                                     std::vector<std::pair<std::string, std::string>> const &environment = {});
    // Starts the program as a shell would, without "--new-instance", in the same private
    // world: the first one listens for the others, which hand their file to it and end.
    std::unique_ptr<ChildProcess> StartShared(std::vector<std::string> const &arguments);

    // The test's own data directory, before the editor starts: a line added to
    // config_keys.txt, code added to startup.py.
    void AddKeyBinding(std::string const &line);
    void AppendToStartupScript(std::string const &code);
    // The probe, bound to the key (a name of config_keys.txt; F1 is free, F12 is taken by
    // go to definition in a document). Its expressions
    // may call DocumentText(), the current document's whole text (the cursor stays, a
    // selection is dropped).
    void InstallProbe(std::string const &key = "F1");
    // Presses the probe's key and waits for the answer: the value of the Python expression
    // as str, "error: ..." when it raised, or "(no answer)" after the time-out.
    std::string Probe(std::string const &expression, double timeoutSeconds = 15.0);
    // Probes until the answer is the one expected; false after the time-out.
    bool WaitForProbe(std::string const &expression, std::string const &expected, double timeoutSeconds = 15.0);
    std::string const &LastProbeAnswer() const { return m_lastProbeAnswer; }

    // Input as a user gives it, to the focused window.
    void Focus(unsigned long window);
    // Each a key or chord as xdotool names it ("ctrl+s", "Return"), pressed in turn.
    void Keys(std::vector<std::string> const &keys);
    void Type(std::string const &text);
    // Types each line and presses Return after it.
    void TypeLines(std::vector<std::string> const &lines);
    // Ctrl+Q, then waits for the editor to end.
    bool Quit(ChildProcess &editor, ProcessResult &result, double timeoutSeconds = 20.0);
    // The id ("0x...") of a window of exactly this title from the whole window tree (SDL's
    // message boxes among them); empty when there is none.
    std::string WindowIdTitled(std::string const &title);
    // Waits for the editor's question box (an SDL message box of this title, "Code Plinket"
    // for the document questions, beside the main window whose title names a document) and
    // presses the key in it ("Return" answers with the first button, "Escape" with the
    // safest); false when none came.
    bool AnswerQuestionBox(std::string const &key, double timeoutSeconds = 15.0,
                           std::string const &title = "Code Plinket");

    // What a failed test prints: the editor's standard error, a screenshot taken now (kept
    // outside the temporary folders) and the probe's last answer.
    std::string Diagnostics(ChildProcess &editor);
    // The editor's mapped top-level window, or 0 after the time-out.
    unsigned long WaitForWindow(double timeoutSeconds = 15.0);
    // The first visible window that xdotool search finds with these criteria (e.g.
    // {"--pid", "123"}) and still finds a moment later, or 0 after the time-out.
    unsigned long WaitForSteadyWindow(std::vector<std::string> const &criteria, double timeoutSeconds = 15.0);
    // The window's place and size on the screen (width 0 when it cannot be had).
    WindowGeometry Geometry(unsigned long window);
    // A screenshot of the whole screen, kept as "<name>.ppm" in the working folder.
    bool TakeScreenshot(std::string const &name, Screenshot &shot);
    // How many pixels of such a screenshot have the colour (0xRRGGBB); -1 without one.
    int CountPixelsOnScreen(std::string const &name, unsigned colour);
    // Polls until the condition holds; false after the time-out.
    static bool WaitFor(std::function<bool()> const &condition, double timeoutSeconds);

    // Runs xdotool on the display; its standard output, or empty on failure.
    std::string Xdotool(std::vector<std::string> const &arguments);
    // The same, left running while the test goes on (keys typed while something else
    // happens to the editor).
    std::unique_ptr<ChildProcess> StartXdotool(std::vector<std::string> const &arguments);
    // Whether a window of exactly this title exists on the display, mapped or not and
    // whoever made it (xdotool does not see every client's windows, e.g. SDL's boxes).
    bool HasWindowTitled(std::string const &title);
    // Asks the window to close as a window manager does (WM_DELETE_WINDOW).
    bool SendCloseRequest(unsigned long window);
    // Ends the X server under the running editor, as the end of a desktop session does
    // (SIGTERM, so that Xvfb still removes its lock file and socket).
    bool StopDisplay();
    // Starts the X server again on the same display after StopDisplay.
    bool StartDisplayAgain();

    // Merges resource lines ("Xft.dpi: 192") into the display's X resources, as a desktop
    // session sets them, for editors started afterwards. False, with the reason, when xrdb
    // is missing or refuses them.
    bool MergeXResources(std::string const &lines, std::string &reason);

    std::string const &DisplayName() const { return m_displayName; }
    TempDir const &Config() const { return m_config; }
    TempDir const &Work() const { return m_work; }
    std::string DataDirectory() const { return m_data.File("data"); }
    std::string LastScreenshotPath() const { return m_lastScreenshot; }

    // Options that run another X client (xclip, say) on this display.
    ProcessOptions DisplayOptions() const;

private:
    ProcessOptions EditorOptions(std::vector<std::pair<std::string, std::string>> const &environment) const;

    std::string m_xdotool;
    std::string m_import;
    std::unique_ptr<ChildProcess> m_server;
    std::unique_ptr<ChildProcess> m_compositor;
    std::string m_waylandSocket;
    unsigned long m_compositorWindow = 0;
    std::string m_displayName;
    std::string m_lastScreenshot;
    std::string m_probeKey;
    int m_probeCount = 0;
    std::string m_lastProbeAnswer;
    TempDir m_config;
    TempDir m_runtime;
    TempDir m_work;
    TempDir m_data;
    TempDir m_probe;
};

/*
 * Runs a private X server, starts the editor on it and observes the result through external tools
 * and the editor's own trace. SetUp finds the programs and starts the display; its name then
 * reaches the editor and each tool through X11Options, so SetUp must succeed before anything else
 * is used. Window ids from WaitForWindow feed Geometry, whose screen coordinates index the pixels
 * of a root-window screenshot. TracedFrames supplies the colours the editor says it drew, in the
 * same 0xRRGGBB form as PixelAt, so the two can be compared directly.
 */
#include "tests/e2e/XvfbHarness.h"

#include <X11/Xlib.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

void Sleep(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace

std::string FindProgram(std::string const &name)
{
    char const *path = std::getenv("PATH");
    // The fallback directories come last, so a program found on PATH wins. With PATH unset the
    // list begins with an empty item, which the loop skips rather than trying "/" plus the name.
    std::stringstream directories(std::string(path ? path : "") + ":/usr/bin:/usr/local/bin");
    std::string directory;
    while (std::getline(directories, directory, ':')) {
        std::string const candidate = directory + "/" + name;
        if (!directory.empty() && access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return std::string();
}

VirtualDisplay::~VirtualDisplay()
{
    // Without a child there must be no kill: pid -1 would signal every process the user may
    // signal, and 0 the whole process group.
    if (m_pid <= 0)
        return;
    // SIGTERM lets Xvfb remove its lock file and socket; SIGKILL only if it does not end.
    kill(m_pid, SIGTERM);
    // Polls up to 100 times, 50 ms apart, about five seconds. A matching waitpid also reaps the
    // child, so no zombie is left.
    for (int i = 0; i < 100; ++i) {
        if (waitpid(m_pid, nullptr, WNOHANG) == m_pid)
            return;
        Sleep(50);
    }
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
}

// Xvfb picks a free display number itself and writes it to descriptor 3, so that parallel
// tests (and other people's displays) never collide.
bool VirtualDisplay::Start(std::string const &xvfb)
{
    int numberPipe[2];
    // Close-on-exec keeps both original pipe ends out of the Xvfb program; it gets only the copy
    // on descriptor 3.
    if (pipe2(numberPipe, O_CLOEXEC) != 0)
        return false;
    m_pid = fork();
    if (m_pid == 0) {
        dup2(numberPipe[1], 3); // the copy is not closed on exec
        int const null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execl(xvfb.c_str(), "Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
              static_cast<char *>(nullptr));
        // Reached only if execl fails. _exit skips the exit handlers and stdio buffers inherited
        // from the test process.
        _exit(127);
    }
    // The parent must drop its write end, or an Xvfb that dies early would never produce end of
    // file on the pipe.
    close(numberPipe[1]);
    std::string number;
    pollfd waiting{numberPipe[0], POLLIN, 0};
    char digit;
    // Reads byte by byte up to the newline, waiting at most ten seconds for each byte. "99" and a
    // newline give the name ":99"; a failed fork, a timeout or end of file before any digit leaves
    // the number empty and Start returns false. The destructor still ends a child that was
    // started.
    while (m_pid > 0 && poll(&waiting, 1, 10000) == 1 && read(numberPipe[0], &digit, 1) == 1 && digit != '\n')
        number += digit;
    close(numberPipe[0]);
    if (number.empty())
        return false;
    m_name = ":" + number;
    return true;
}

// Xlib is loaded at run time so the tests need no X11 link.
bool SendCloseRequest(std::string const &display, unsigned long window)
{
    void *library = dlopen("libX11.so.6", RTLD_NOW);
    if (!library)
        return false;
    // The X11 header serves only for the function types here; the addresses come from the loaded
    // library.
    auto openDisplay = reinterpret_cast<decltype(&XOpenDisplay)>(dlsym(library, "XOpenDisplay"));
    auto internAtom = reinterpret_cast<decltype(&XInternAtom)>(dlsym(library, "XInternAtom"));
    auto sendEvent = reinterpret_cast<decltype(&XSendEvent)>(dlsym(library, "XSendEvent"));
    auto flush = reinterpret_cast<decltype(&XFlush)>(dlsym(library, "XFlush"));
    auto closeDisplay = reinterpret_cast<decltype(&XCloseDisplay)>(dlsym(library, "XCloseDisplay"));
    if (!openDisplay || !internAtom || !sendEvent || !flush || !closeDisplay)
        return false;
    Display *connection = openDisplay(display.c_str());
    if (!connection)
        return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = internAtom(connection, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(internAtom(connection, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window. A true result means the request was sent, not that the window has closed.
    bool const sent = sendEvent(connection, window, False, NoEventMask, &event) != 0;
    flush(connection);
    closeDisplay(connection);
    return sent;
}

unsigned Screenshot::PixelAt(int x, int y) const
{
    // Rows are packed without padding: in a 1280-wide shot, x=2, y=1 starts at byte (1280+2)*3 =
    // 3846. The caller keeps x and y inside the image. The uint8_t casts stop bytes above 127 from
    // being sign-extended into the other channels.
    std::size_t const at = (std::size_t(y) * width + x) * 3;
    return (unsigned(std::uint8_t(rgb[at])) << 16) | (unsigned(std::uint8_t(rgb[at + 1])) << 8) |
           unsigned(std::uint8_t(rgb[at + 2]));
}

bool ReadPpm(std::string const &bytes, Screenshot &shot)
{
    std::istringstream in(bytes);
    std::string magic;
    int maximum = 0;
    in >> magic >> shot.width >> shot.height >> maximum;
    // Exactly one whitespace byte ends the header. Skipping more could swallow pixel bytes that
    // happen to look like whitespace.
    in.get();
    if (magic != "P6" || maximum != 255 || shot.width <= 0 || shot.height <= 0)
        return false;
    shot.rgb = bytes.substr(static_cast<std::size_t>(in.tellg()));
    // Extra bytes after the pixels are accepted, too few are not.
    return shot.rgb.size() >= std::size_t(shot.width) * shot.height * 3;
}

std::vector<TracedFrame> TracedFrames(std::string const &errors)
{
    std::vector<TracedFrame> frames;
    std::istringstream trace(errors);
    for (std::string line; std::getline(trace, line);) {
        TracedFrame frame;
        // Other output may be mixed in, since a line counts only if all three values parse.
        // "Frame: 800x600 centre ff8000" yields 800, 600 and 0xff8000.
        if (std::sscanf(line.c_str(), "Frame: %dx%d centre %x", &frame.width, &frame.height, &frame.centre) == 3)
            frames.push_back(frame);
    }
    return frames;
}

void EditorOnXvfb::SetUp()
{
    std::string const xvfb = FindProgram("Xvfb");
    // A missing Xvfb skips the test, but once it is there, missing tools or a failed start are
    // failures.
    if (xvfb.empty())
        GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps.sh installs it)";
    m_xdotool = FindProgram("xdotool");
    m_import = FindProgram("import");
    ASSERT_FALSE(m_xdotool.empty()) << "xdotool is not installed";
    ASSERT_FALSE(m_import.empty()) << "ImageMagick's import is not installed";
    ASSERT_TRUE(m_display.Start(xvfb)) << "Xvfb did not start";
}

ProcessOptions EditorOnXvfb::X11Options() const
{
    ProcessOptions options;
    options.environment = {{"DISPLAY", m_display.Name()}};
    options.unsetEnvironment = {"WAYLAND_DISPLAY"};
    options.timeoutSeconds = 20;
    return options;
}

std::unique_ptr<ChildProcess> EditorOnXvfb::StartEditor(std::map<std::string, std::string> const &extra)
{
    ProcessOptions options = X11Options();
    options.environment["SDL_VIDEODRIVER"] = "x11";
    options.environment["XDG_CONFIG_HOME"] = m_config.Path();
    options.environment["XDG_RUNTIME_DIR"] = m_runtime.Path();
    options.environment["CODEPLINKET_TRACE_INPUT"] = "1";
    options.environment["CODEPLINKET_TRACE_FRAMES"] = "1";
    // Applied last, so a caller's value replaces a default of the same name.
    for (auto const &[name, value] : extra)
        options.environment[name] = value;
    options.workingDirectory = m_config.Path();
    return std::make_unique<ChildProcess>(std::vector<std::string>{PLINKET_EXECUTABLE}, options);
}

std::string EditorOnXvfb::Tool(std::vector<std::string> const &arguments)
{
    ProcessResult const result = RunProcess(arguments, X11Options());
    return result.exitStatus == 0 ? result.output : std::string();
}

unsigned long EditorOnXvfb::WaitForWindow()
{
    for (int i = 0; i < 150; ++i) {
        std::string const found = Tool({m_xdotool, "search", "--onlyvisible", "--name", "^Code Plinket$"});
        // The search may print several ids, one per line; stoul stops at the first newline and so
        // takes the first.
        if (!found.empty())
            return std::stoul(found);
        Sleep(100);
    }
    return 0;
}

WindowGeometry EditorOnXvfb::Geometry(unsigned long window)
{
    std::string const geometry = Tool({m_xdotool, "getwindowgeometry", "--shell", std::to_string(window)});
    WindowGeometry result;
    std::istringstream lines(geometry);
    // Each line is tried against all four patterns. A pattern that does not match leaves its field
    // alone, so a failed tool call returns the defaults: -1, -1, 0, 0.
    for (std::string line; std::getline(lines, line);) {
        std::sscanf(line.c_str(), "X=%d", &result.left);
        std::sscanf(line.c_str(), "Y=%d", &result.top);
        std::sscanf(line.c_str(), "WIDTH=%d", &result.width);
        std::sscanf(line.c_str(), "HEIGHT=%d", &result.height);
    }
    return result;
}

bool EditorOnXvfb::TakeScreenshot(Screenshot &shot)
{
    std::string const path = m_config.File("screen.ppm");
    // Eight bits per channel gives the maximum of 255 that ReadPpm insists on.
    if (RunProcess({m_import, "-window", "root", "-depth", "8", path}, X11Options()).exitStatus != 0)
        return false;
    return ReadPpm(ReadFileBytes(path), shot);
}

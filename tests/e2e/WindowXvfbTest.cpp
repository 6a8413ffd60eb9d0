// The real executable on a real X display (Xvfb): the window appears with its title, a
// drawn frame is on the screen, a key typed with xdotool reaches the input state, and
// closing the window (or SIGTERM) ends the program with exit status 0.
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <dlfcn.h>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

std::string FindProgram(std::string const &name)
{
    char const *path = std::getenv("PATH");
    std::stringstream directories(std::string(path ? path : "") + ":/usr/bin:/usr/local/bin");
    std::string directory;
    while (std::getline(directories, directory, ':')) {
        std::string const candidate = directory + "/" + name;
        if (!directory.empty() && access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return std::string();
}

bool Exists(std::string const &path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

void Sleep(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// An Xvfb server on a display number nobody uses.
class VirtualDisplay {
public:
    ~VirtualDisplay()
    {
        // SIGTERM lets Xvfb remove its lock file and socket; SIGKILL would leave them.
        if (m_server && m_server->Signal(SIGTERM)) {
            ProcessResult ignored;
            m_server->Wait(ignored, 5.0);
        }
    }

    bool Start(std::string const &xvfb)
    {
        for (int number = 70 + getpid() % 50; number < 200; ++number) {
            std::string const socket = "/tmp/.X11-unix/X" + std::to_string(number);
            if (Exists(socket) || Exists("/tmp/.X" + std::to_string(number) + "-lock"))
                continue;
            m_name = ":" + std::to_string(number);
            m_server = std::make_unique<ChildProcess>(
                std::vector<std::string>{xvfb, m_name, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
            for (int i = 0; i < 100 && !Exists(socket); ++i)
                Sleep(50);
            if (Exists(socket))
                return true;
            m_server.reset();
        }
        return false;
    }

    std::string const &Name() const { return m_name; }

private:
    std::string m_name;
    std::unique_ptr<ChildProcess> m_server;
};

// Asks a window to close as a window manager does: WM_PROTOCOLS / WM_DELETE_WINDOW. Xlib is
// loaded at run time so the tests need no X11 link.
bool SendCloseRequest(std::string const &display, unsigned long window)
{
    void *library = dlopen("libX11.so.6", RTLD_NOW);
    if (!library)
        return false;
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
    bool const sent = sendEvent(connection, window, False, NoEventMask, &event) != 0;
    flush(connection);
    closeDisplay(connection);
    return sent;
}

struct Screenshot {
    int width = 0;
    int height = 0;
    std::string rgb; // 3 bytes per pixel, rows top to bottom

    unsigned PixelAt(int x, int y) const
    {
        std::size_t const at = (std::size_t(y) * width + x) * 3;
        return (unsigned(std::uint8_t(rgb[at])) << 16) | (unsigned(std::uint8_t(rgb[at + 1])) << 8) |
               unsigned(std::uint8_t(rgb[at + 2]));
    }
};

// Reads a binary PPM as ImageMagick writes it.
bool ReadPpm(std::string const &bytes, Screenshot &shot)
{
    std::istringstream in(bytes);
    std::string magic;
    int maximum = 0;
    in >> magic >> shot.width >> shot.height >> maximum;
    in.get();
    if (magic != "P6" || maximum != 255 || shot.width <= 0 || shot.height <= 0)
        return false;
    shot.rgb = bytes.substr(static_cast<std::size_t>(in.tellg()));
    return shot.rgb.size() >= std::size_t(shot.width) * shot.height * 3;
}

class WindowOnXvfb : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string const xvfb = FindProgram("Xvfb");
        if (xvfb.empty())
            GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps.sh installs it)";
        m_xdotool = FindProgram("xdotool");
        m_import = FindProgram("import");
        ASSERT_FALSE(m_xdotool.empty()) << "xdotool is not installed";
        ASSERT_FALSE(m_import.empty()) << "ImageMagick's import is not installed";
        ASSERT_TRUE(m_display.Start(xvfb)) << "Xvfb did not start";
    }

    ProcessOptions X11Options() const
    {
        ProcessOptions options;
        options.environment = {{"DISPLAY", m_display.Name()}};
        options.unsetEnvironment = {"WAYLAND_DISPLAY"};
        options.timeoutSeconds = 20;
        return options;
    }

    std::unique_ptr<ChildProcess> StartEditor()
    {
        ProcessOptions options = X11Options();
        options.environment["SDL_VIDEODRIVER"] = "x11";
        options.environment["XDG_CONFIG_HOME"] = m_config.Path();
        options.environment["XDG_RUNTIME_DIR"] = m_runtime.Path();
        options.environment["CODEPLINKET_TRACE_INPUT"] = "1";
        options.environment["CODEPLINKET_TRACE_FRAMES"] = "1";
        options.workingDirectory = m_config.Path();
        return std::make_unique<ChildProcess>(std::vector<std::string>{PLINKET_EXECUTABLE}, options);
    }

    std::string Tool(std::vector<std::string> const &arguments)
    {
        ProcessResult const result = RunProcess(arguments, X11Options());
        return result.exitStatus == 0 ? result.output : std::string();
    }

    // The editor's top-level window, once it is mapped.
    unsigned long WaitForWindow()
    {
        for (int i = 0; i < 150; ++i) {
            std::string const found = Tool({m_xdotool, "search", "--onlyvisible", "--name", "^Code Plinket$"});
            if (!found.empty())
                return std::stoul(found);
            Sleep(100);
        }
        return 0;
    }

    VirtualDisplay m_display;
    TempDir m_config;
    TempDir m_runtime;
    std::string m_xdotool;
    std::string m_import;
};

TEST_F(WindowOnXvfb, WindowShowsFramesTakesKeysAndClosesWithStatusZero)
{
    std::unique_ptr<ChildProcess> editor = StartEditor();
    unsigned long const window = WaitForWindow();
    if (window == 0) {
        ProcessResult result;
        editor->Wait(result, 0.1);
        FAIL() << "no window titled \"Code Plinket\" appeared; editor said:\n" << result.errors;
    }
    std::string const id = std::to_string(window);
    EXPECT_EQ(Tool({m_xdotool, "getwindowname", id}), "Code Plinket\n");

    // Where the window is, then a screenshot of the whole screen once frames were drawn.
    std::string const geometry = Tool({m_xdotool, "getwindowgeometry", "--shell", id});
    int left = -1, top = -1, width = 0, height = 0;
    std::istringstream lines(geometry);
    for (std::string line; std::getline(lines, line);) {
        std::sscanf(line.c_str(), "X=%d", &left);
        std::sscanf(line.c_str(), "Y=%d", &top);
        std::sscanf(line.c_str(), "WIDTH=%d", &width);
        std::sscanf(line.c_str(), "HEIGHT=%d", &height);
    }
    ASSERT_GT(width, 0) << geometry;
    Sleep(1000);
    std::string const shotPath = m_config.File("screen.ppm");
    ASSERT_EQ(RunProcess({m_import, "-window", "root", "-depth", "8", shotPath}, X11Options()).exitStatus, 0);
    Screenshot shot;
    ASSERT_TRUE(ReadPpm(ReadFileBytes(shotPath), shot));
    unsigned const onScreen = shot.PixelAt(left + width / 2, top + height / 2);

    // A key typed into the focused window.
    Tool({m_xdotool, "windowfocus", "--sync", id});
    Sleep(200);
    Tool({m_xdotool, "key", "--delay", "50", "q", "F5"});
    Sleep(500);

    ASSERT_TRUE(SendCloseRequest(m_display.Name(), window));
    ProcessResult result;
    ASSERT_TRUE(editor->Wait(result, 15.0)) << "the editor did not end after its close button";
    EXPECT_EQ(result.exitStatus, 0) << result.errors;

    EXPECT_NE(result.errors.find("Input: key pressed 81 (Q)"), std::string::npos) << result.errors;
    EXPECT_NE(result.errors.find("Input: text \"q\""), std::string::npos) << result.errors;
    EXPECT_NE(result.errors.find("Input: key pressed 116 (F5)"), std::string::npos) << result.errors;

    // The colour at the frame's centre, as drawn, is what the screen shows there.
    std::set<unsigned> drawnCentres;
    std::istringstream trace(result.errors);
    bool sizeMatches = false;
    for (std::string line; std::getline(trace, line);) {
        int frameWidth = 0, frameHeight = 0;
        unsigned centre = 0;
        if (std::sscanf(line.c_str(), "Frame: %dx%d centre %x", &frameWidth, &frameHeight, &centre) == 3) {
            drawnCentres.insert(centre);
            sizeMatches |= frameWidth == width && frameHeight == height;
        }
    }
    ASSERT_FALSE(drawnCentres.empty()) << "no frame was drawn: " << result.errors;
    EXPECT_TRUE(sizeMatches) << "no frame had the window's size " << width << "x" << height;
    EXPECT_TRUE(drawnCentres.count(onScreen)) << std::hex << "screen shows " << onScreen;
}

TEST_F(WindowOnXvfb, SigtermClosesTheWindowWithStatusZero)
{
    std::unique_ptr<ChildProcess> editor = StartEditor();
    ASSERT_NE(WaitForWindow(), 0u);
    ASSERT_TRUE(editor->Signal(SIGTERM));
    ProcessResult result;
    ASSERT_TRUE(editor->Wait(result, 15.0)) << "the editor did not end after SIGTERM";
    EXPECT_EQ(result.exitStatus, 0) << result.errors;
}

} // namespace

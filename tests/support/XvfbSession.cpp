/*
 * Runs the editor on a virtual X display and works it from outside. Prepare comes first: it finds
 * the tools, starts Xvfb and copies the data directory. The tools and editors started later get
 * their environment from DisplayOptions, which EditorOptions extends with private user folders.
 * Tests act through xdotool's key strokes and observe through window searches, screenshots and the
 * probe, a Python function in the editor that answers questions through files. Most waiting goes
 * through WaitFor, which polls a condition until a deadline.
 */
#include "tests/support/BuildPaths.h"
#include "tests/support/UserFolders.h"
#include "tests/support/XvfbSession.h"

#include <X11/Xlib.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

// Looks through PATH first and then two usual directories, so a sparse PATH still finds installed
// tools. The first executable match wins, and empty PATH entries are skipped. An empty result
// means not found, which callers turn into their reason.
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

unsigned Screenshot::PixelAt(int x, int y) const
{
    // Outside the picture the result is 0, the same value as a black pixel.
    if (x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    // Rows follow each other without padding, three bytes a pixel: in a picture 100 wide, pixel
    // (5, 2) starts at (2 * 100 + 5) * 3 = 615. The casts to uint8_t matter where char is signed,
    // since a byte of 0xFF would otherwise widen to 0xFFFFFFFF and spoil the other channels.
    std::size_t const at = (std::size_t(y) * width + x) * 3;
    return (unsigned(std::uint8_t(rgb[at])) << 16) | (unsigned(std::uint8_t(rgb[at + 1])) << 8) |
           unsigned(std::uint8_t(rgb[at + 2]));
}

namespace {

// A binary PPM as ImageMagick writes it.
bool ReadPpm(std::string const &bytes, Screenshot &shot)
{
    std::istringstream in(bytes);
    std::string magic;
    int maximum = 0;
    in >> magic >> shot.width >> shot.height >> maximum;
    // Exactly one whitespace byte separates the header from the pixels. Skipping whitespace with
    // >> could swallow pixel bytes that happen to look like it.
    in.get();
    if (magic != "P6" || maximum != 255 || shot.width <= 0 || shot.height <= 0)
        return false;
    shot.rgb = bytes.substr(static_cast<std::size_t>(in.tellg()));
    // Guards PixelAt against a truncated file: 1280x1024 needs 3932160 bytes. Extra bytes at the
    // end do no harm.
    return shot.rgb.size() >= std::size_t(shot.width) * shot.height * 3;
}

} // namespace

XvfbSession::~XvfbSession()
{
    // The compositor is a client of the X server, so it ends while the server still runs.
    if (m_compositor && m_compositor->Signal(SIGTERM)) {
        ProcessResult ignored;
        m_compositor->Wait(ignored, 5.0);
    }
    // SIGTERM lets Xvfb remove its lock file and socket; SIGKILL would leave them.
    if (m_server && m_server->Signal(SIGTERM)) {
        ProcessResult ignored;
        m_server->Wait(ignored, 5.0);
    }
}

bool XvfbSession::Prepare(std::string &reason)
{
    std::string const xvfb = FindProgram("Xvfb");
    m_xdotool = FindProgram("xdotool");
    m_import = FindProgram("import");
    if (xvfb.empty() || m_xdotool.empty() || m_import.empty()) {
        reason = "Xvfb, xdotool or ImageMagick's import is not installed (scripts/install-deps.sh installs them)";
        return false;
    }
    // Xvfb picks a free display itself and prints its number on the descriptor given. Without
    // -noreset it resets whenever its last client leaves (an editor that quit, the last
    // xdotool), and a client connecting meanwhile is refused: on a busy machine the next
    // editor then fails to open the display.
    m_server = std::make_unique<ChildProcess>(std::vector<std::string>{
        xvfb, "-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"});
    std::string number;
    if (!m_server->ReadFirstOutputLine(number, 10.0) || number.empty()) {
        reason = "Xvfb did not report a display: " + m_server->ErrorsSoFar();
        return false;
    }
    // Xvfb prints the bare number: "5" becomes the display name ":5".
    m_displayName = ":" + number;

    std::error_code error;
    // A copy, so that key bindings and startup code added for a test do not end up in the build's
    // own data.
    std::filesystem::copy(PLINKET_DATA_DIR, m_data.File("data"), std::filesystem::copy_options::recursive, error);
    if (error) {
        reason = "could not copy the data directory: " + error.message();
        return false;
    }
    return true;
}

ProcessOptions XvfbSession::DisplayOptions() const
{
    ProcessOptions options;
    options.environment = {{"DISPLAY", m_displayName}};
    // Taken out so that a child does not inherit the compositor or session bus of the desktop the
    // tests are run from.
    options.unsetEnvironment = {"WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS"};
    options.timeoutSeconds = 20;
    return options;
}

ProcessOptions XvfbSession::EditorOptions(std::vector<std::pair<std::string, std::string>> const &environment) const
{
    ProcessOptions options = DisplayOptions();
    // m_waylandSocket is filled only once StartWayland has succeeded, so it decides which video
    // driver the editors started from then on use.
    options.environment["SDL_VIDEODRIVER"] = m_waylandSocket.empty() ? "x11" : "wayland";
    if (!m_waylandSocket.empty())
        options.environment["WAYLAND_DISPLAY"] = m_waylandSocket;
    SetUserFolders(options.environment, m_config.Path());
    // The same directory weston was given. A Wayland client looks up a socket name in its runtime
    // directory, so the two must agree.
    options.environment["XDG_RUNTIME_DIR"] = m_runtime.Path();
    options.environment["CODEPLINKET_DATA"] = DataDirectory();
    // The caller's pairs come last and so can replace any default above; of two pairs with the
    // same name the later one counts.
    for (auto const &[name, value] : environment)
        options.environment[name] = value;
    options.workingDirectory = m_work.Path();
    return options;
}

bool XvfbSession::StartWayland(std::string &reason)
{
    std::string const weston = FindProgram("weston");
    if (weston.empty()) {
        reason = "weston is not installed (scripts/install-deps.sh installs it)";
        return false;
    }
    std::string const socket = "wayland-plinket";
    ProcessOptions options = DisplayOptions();
    options.environment["XDG_RUNTIME_DIR"] = m_runtime.Path();
    options.timeoutSeconds = 600;
    // weston runs as an X client inside Xvfb, so xdotool and root-window screenshots work for
    // Wayland editors too. The kiosk shell gives the editor the whole output, an idle time of 0
    // keeps the screen from blanking, and --no-config shuts out the user's weston.ini.
    m_compositor = std::make_unique<ChildProcess>(
        std::vector<std::string>{weston, "--backend=x11-backend.so", "--shell=kiosk-shell.so", "--socket=" + socket,
                                 "--width=1024", "--height=768", "--idle-time=0", "--no-config"},
        options);
    // weston names its window only in _NET_WM_NAME, which xdotool does not search.
    m_compositorWindow = WaitForSteadyWindow({"--class", "^Weston Compositor$"}, 20.0);
    // Both are needed: the window shows that weston draws on the display, the socket that Wayland
    // clients can connect.
    if (m_compositorWindow == 0 || !std::filesystem::exists(m_runtime.File(socket))) {
        reason = "weston did not start: " + m_compositor->ErrorsSoFar();
        return false;
    }
    m_waylandSocket = socket;
    return true;
}

std::unique_ptr<ChildProcess> XvfbSession::StartEditor(std::vector<std::string> const &arguments,
                                                       std::vector<std::pair<std::string, std::string>> const &environment)
{
    std::vector<std::string> argv = {PLINKET_EXECUTABLE, "--new-instance"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return std::make_unique<ChildProcess>(argv, EditorOptions(environment));
}

StartedEditor XvfbSession::StartFocusedEditor(std::vector<std::string> const &arguments,
                                              std::vector<std::pair<std::string, std::string>> const &environment)
{
    // Before the start, because the probe consists of a key binding and startup code in the data
    // directory that the new editor is pointed to.
    InstallProbe();
    StartedEditor started{StartEditor(arguments, environment)};
    started.window = WaitForWindow();
    // Keys go to whichever window has the focus, so the editor is given it here. A window of 0
    // means that none appeared in time; the child is returned all the same, so that the caller can
    // read its errors.
    if (started.window != 0)
        Focus(started.window);
    return started;
}

// Leaves out the --new-instance that StartEditor passes; user folders, runtime directory and data
// are those of the session's other editors.
std::unique_ptr<ChildProcess> XvfbSession::StartShared(std::vector<std::string> const &arguments)
{
    std::vector<std::string> argv = {PLINKET_EXECUTABLE};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return std::make_unique<ChildProcess>(argv, EditorOptions({}));
}

void XvfbSession::AddKeyBinding(std::string const &line)
{
    // The leading line break keeps the binding on a line of its own even if the file does not end
    // with one. The temporary stream closes at the end of the statement, so the text is written
    // out before the method returns.
    std::ofstream(DataDirectory() + "/config_keys.txt", std::ios::app) << "\n" << line << "\n";
}

void XvfbSession::AppendToStartupScript(std::string const &code)
{
    std::ofstream(DataDirectory() + "/startup.py", std::ios::app) << "\n" << code << "\n";
}

// The question and the answer are files: the test writes a number and the expression, the
// probe writes the number and its answer beside it and renames that into place, so neither
// a half-written answer nor a late one to an earlier question is ever read.
void XvfbSession::InstallProbe(std::string const &key)
{
    m_probeKey = key;
    AddKeyBinding("key=" + key + " object=Script command=TestProbe focus=global");
    // The code relies on startup.py having os and editor in scope. Evaluating with globals() lets
    // a question use whatever the script defines, DocumentText included, and an exception comes
    // back as text beginning with "error: ". DocumentText reads by selecting everything and then
    // moves the cursor back to where it was.
    AppendToStartupScript("def TestProbe():\n"
                          "    import traceback\n"
                          "    folder = '" + m_probe.Path() + "'\n"
                          "    with open(os.path.join(folder, 'question')) as f:\n"
                          "        number, _, expression = f.read().partition('\\n')\n"
                          "    try:\n"
                          "        answer = str(eval(expression, globals()))\n"
                          "    except Exception:\n"
                          "        answer = 'error: ' + traceback.format_exc()\n"
                          "    with open(os.path.join(folder, 'answer.part'), 'w') as f:\n"
                          "        f.write(number + '\\n' + answer)\n"
                          "    os.replace(os.path.join(folder, 'answer.part'), os.path.join(folder, 'answer'))\n"
                          "\n"
                          "def DocumentText():\n"
                          "    x = editor.send_command('CurrentDoc', 'GetCursorX')\n"
                          "    y = editor.send_command('CurrentDoc', 'GetCursorY')\n"
                          "    editor.send_command('CurrentDoc', 'SelectAll')\n"
                          "    text = editor.send_command('CurrentDoc', 'GetSelectionBlock') or ''\n"
                          "    editor.send_command('CurrentDoc', 'SetCursorPos', 'x=%s y=%s' % (x, y))\n"
                          "    return text\n");
}

std::string XvfbSession::Probe(std::string const &expression, double timeoutSeconds)
{
    // The line break belongs to the number: without it, question 1 would also accept the answer to
    // question 12, as "1" begins both.
    std::string const number = std::to_string(++m_probeCount) + "\n";
    // Written before the key is pressed, because the key press is what makes the editor read it.
    WriteFileBytes(m_probe.File("question"), number + expression);
    Keys({m_probeKey});
    std::string answer;
    // rfind with position 0 is a prefix test. For question 3 the answer file must begin with "3"
    // and a line break; until then it is missing or still holds an earlier answer, and polling
    // goes on.
    if (!WaitFor([&] { return (answer = ReadFileBytes(m_probe.File("answer"))).rfind(number, 0) == 0; },
                 timeoutSeconds))
        return m_lastProbeAnswer = "(no answer)";
    return m_lastProbeAnswer = answer.substr(number.size());
}

bool XvfbSession::WaitForProbe(std::string const &expression, std::string const &expected, double timeoutSeconds)
{
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    return WaitFor(
        [&] {
            // Each round asks anew and may wait only for the time left, but at least half a
            // second, so that a question asked just before the deadline still has a chance. The
            // whole wait can therefore run a little past timeoutSeconds.
            double const left =
                std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
            return Probe(expression, std::max(left, 0.5)) == expected;
        },
        timeoutSeconds);
}

void XvfbSession::Focus(unsigned long window)
{
    Xdotool({"windowfocus", "--sync", std::to_string(window)});
}

void XvfbSession::Keys(std::vector<std::string> const &keys)
{
    // Without --window, xdotool sends the keys to the focused window, so Focus has to come before
    // this. The delay is in milliseconds.
    std::vector<std::string> arguments = {"key", "--delay", "40"};
    arguments.insert(arguments.end(), keys.begin(), keys.end());
    Xdotool(arguments);
}

void XvfbSession::Type(std::string const &text)
{
    // Empty text is passed over, so TypeLines can be given blank lines and just presses Return for
    // them.
    if (!text.empty())
        Xdotool({"type", "--delay", "30", "--", text}); // "--": text may begin with "-"
}

void XvfbSession::TypeLines(std::vector<std::string> const &lines)
{
    for (std::string const &line : lines) {
        Type(line);
        Keys({"Return"});
    }
}

bool XvfbSession::Quit(ChildProcess &editor, ProcessResult &result, double timeoutSeconds)
{
    Keys({"ctrl+q"});
    // False means that the editor was still running at the time-out, for instance because it had a
    // question open; Wait has then killed it.
    return editor.Wait(result, timeoutSeconds);
}

std::string XvfbSession::WindowIdTitled(std::string const &title)
{
    ProcessResult const tree = RunProcess({FindProgram("xwininfo"), "-root", "-tree"}, DisplayOptions());
    // xwininfo prints a line such as 0x400007 "Title": for each window. The search finds the space
    // before the quoted title and goes back to the nearest "0x", which leaves "0x400007". Both
    // quotes are part of the search, so a longer title does not match.
    size_t const at = tree.output.find(" \"" + title + "\"");
    if (at == std::string::npos)
        return "";
    size_t const start = tree.output.rfind("0x", at);
    return start == std::string::npos ? "" : tree.output.substr(start, at - start);
}

bool XvfbSession::AnswerQuestionBox(std::string const &key, double timeoutSeconds, std::string const &title)
{
    std::string box;
    // The condition also stores the id, so box holds the window found when the wait succeeds.
    if (!WaitFor([&] { return !(box = WindowIdTitled(title)).empty(); }, timeoutSeconds))
        return false;
    Xdotool({"windowfocus", "--sync", box});
    Xdotool({"key", "--window", box, key});
    // True says that the box was found and the key sent, not that the box has closed.
    return true;
}

std::string XvfbSession::Diagnostics(ChildProcess &editor)
{
    std::ostringstream out;
    Screenshot shot;
    if (TakeScreenshot("failure", shot)) {
        // Kept beside the temporary folders, which go with the test.
        static std::atomic<int> counter{0};
        // The process id keeps test programs running side by side apart, the counter several
        // failures within one of them.
        std::filesystem::path const kept = std::filesystem::temp_directory_path() /
            ("plinket-e2e-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".ppm");
        std::error_code error;
        std::filesystem::copy_file(m_lastScreenshot, kept, std::filesystem::copy_options::overwrite_existing, error);
        if (!error)
            m_lastScreenshot = kept.string();
    }
    out << "last screenshot: " << (m_lastScreenshot.empty() ? "(none)" : m_lastScreenshot) << "\n"
        << "probe's last answer: " << (m_lastProbeAnswer.empty() ? "(none)" : m_lastProbeAnswer) << "\n"
        << "editor's standard error:\n" << editor.ErrorsSoFar();
    return out.str();
}

std::string XvfbSession::Xdotool(std::vector<std::string> const &arguments)
{
    std::vector<std::string> argv = {m_xdotool};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    ProcessResult const result = RunProcess(argv, DisplayOptions());
    // A failed command and one that prints nothing look the same. The window searches depend on
    // this: xdotool fails when nothing matches, and they read the empty string as "not there yet".
    return result.exitStatus == 0 ? result.output : std::string();
}

bool XvfbSession::MergeXResources(std::string const &lines, std::string &reason)
{
    std::string const xrdb = FindProgram("xrdb");
    if (xrdb.empty()) {
        reason = "xrdb is not installed (x11-xserver-utils)";
        return false;
    }
    std::string const file = m_work.Write("x-resources.txt", lines + "\n");
    // With -nocpp the lines are taken as written, and no C preprocessor has to be installed.
    ProcessResult const result = RunProcess({xrdb, "-nocpp", "-merge", file}, DisplayOptions());
    if (result.exitStatus != 0) {
        reason = "xrdb -merge failed: " + result.errors;
        return false;
    }
    return true;
}

// Unlike Xdotool this does not wait for the command, so a test can act while it runs; the caller
// owns the child.
std::unique_ptr<ChildProcess> XvfbSession::StartXdotool(std::vector<std::string> const &arguments)
{
    std::vector<std::string> argv = {m_xdotool};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return std::make_unique<ChildProcess>(argv, DisplayOptions());
}

bool XvfbSession::HasWindowTitled(std::string const &title)
{
    return !WindowIdTitled(title).empty();
}

bool XvfbSession::WaitFor(std::function<bool()> const &condition, double timeoutSeconds)
{
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    // The condition is tested before the clock, so it runs at least once even with a time-out of
    // 0, and once more after the last sleep. A slow condition is not interrupted.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// "Code Plinket" and "Code Plinket - [notes.txt]" match, while a window with any other ending to
// its title does not. Returns 0 on time-out.
unsigned long XvfbSession::WaitForWindow(double timeoutSeconds)
{
    // The title names the current document after the program's name.
    return WaitForSteadyWindow({"--name", "^Code Plinket( - \\[.*\\])?$"}, timeoutSeconds);
}

unsigned long XvfbSession::WaitForSteadyWindow(std::vector<std::string> const &criteria, double timeoutSeconds)
{
    // The same window in two searches a moment apart: SDL may replace the first window it
    // maps while it sets up drawing.
    std::vector<std::string> arguments{"search", "--onlyvisible"};
    arguments.insert(arguments.end(), criteria.begin(), criteria.end());
    unsigned long window = 0;
    unsigned long previous = 0;
    WaitFor(
        [&] {
            std::string const found = Xdotool(arguments);
            // The search prints one id a line, and stoul reads just the first.
            unsigned long const now = found.empty() ? 0 : std::stoul(found);
            // Searches that give 0, 71, 85, 85 end with 85: window 71 was seen only once, and two
            // empty results in a row do not count as a window.
            if (now != 0 && now == previous)
                window = now;
            previous = now;
            // Together with WaitFor's own 50 ms this puts about 200 ms between two searches, time
            // enough for a short-lived window to be replaced.
            if (!window)
                std::this_thread::sleep_for(std::chrono::milliseconds(150));
            return window != 0;
        },
        timeoutSeconds);
    return window;
}

WindowGeometry XvfbSession::Geometry(unsigned long window)
{
    // Asked again while a just-mapped window cannot answer yet.
    WindowGeometry geometry;
    WaitFor(
        [&] {
            std::istringstream lines(Xdotool({"getwindowgeometry", "--shell", std::to_string(window)}));
            for (std::string line; std::getline(lines, line);) {
                // The output has one KEY=number a line. A pattern that does not match leaves its
                // field alone, so all four can be tried on each line: "WIDTH=1024" changes only
                // the width.
                std::sscanf(line.c_str(), "X=%d", &geometry.left);
                std::sscanf(line.c_str(), "Y=%d", &geometry.top);
                std::sscanf(line.c_str(), "WIDTH=%d", &geometry.width);
                std::sscanf(line.c_str(), "HEIGHT=%d", &geometry.height);
            }
            return geometry.width > 0;
        },
        5.0);
    return geometry;
}

bool XvfbSession::TakeScreenshot(std::string const &name, Screenshot &shot)
{
    m_lastScreenshot = m_work.File(name + ".ppm");
    // The root window takes in the whole screen, question boxes included. The .ppm ending selects
    // the format, and a depth of 8 gives the maximum value of 255 that ReadPpm insists on.
    ProcessResult const result =
        RunProcess({m_import, "-window", "root", "-depth", "8", m_lastScreenshot}, DisplayOptions());
    return result.exitStatus == 0 && ReadPpm(ReadFileBytes(m_lastScreenshot), shot);
}

int XvfbSession::CountPixelsOnScreen(std::string const &name, unsigned colour)
{
    Screenshot shot;
    // -1 sets a failed screenshot apart from a colour that does not occur, which gives 0. The
    // colour is written 0xRRGGBB, as PixelAt returns it.
    if (!TakeScreenshot(name, shot))
        return -1;
    int count = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            count += shot.PixelAt(x, y) == colour;
    return count;
}

// Xlib is loaded at run time so that the tests need no X11 link.
bool XvfbSession::SendCloseRequest(unsigned long window)
{
    void *library = dlopen("libX11.so.6", RTLD_NOW);
    if (!library)
        return false;
    // decltype takes the function's type from the header without referring to the symbol, so
    // nothing has to be linked.
    auto openDisplay = reinterpret_cast<decltype(&XOpenDisplay)>(dlsym(library, "XOpenDisplay"));
    auto internAtom = reinterpret_cast<decltype(&XInternAtom)>(dlsym(library, "XInternAtom"));
    auto sendEvent = reinterpret_cast<decltype(&XSendEvent)>(dlsym(library, "XSendEvent"));
    auto flush = reinterpret_cast<decltype(&XFlush)>(dlsym(library, "XFlush"));
    auto closeDisplay = reinterpret_cast<decltype(&XCloseDisplay)>(dlsym(library, "XCloseDisplay"));
    if (!openDisplay || !internAtom || !sendEvent || !flush || !closeDisplay)
        return false;
    Display *connection = openDisplay(m_displayName.c_str());
    if (!connection)
        return false;
    XEvent event{};
    // The message a window manager sends when the user clicks the close button: WM_PROTOCOLS
    // carrying WM_DELETE_WINDOW. It asks the program to close and leaves it free to put a question
    // first, where destroying the window would not.
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = internAtom(connection, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(internAtom(connection, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window. A true result means that the request went out, not that the window closed.
    bool const sent = sendEvent(connection, window, False, NoEventMask, &event) != 0;
    flush(connection);
    closeDisplay(connection);
    return sent;
}

bool XvfbSession::StopDisplay()
{
    if (!m_server || !m_server->Signal(SIGTERM))
        return false;
    ProcessResult ignored;
    // Waiting lets Xvfb remove its lock file and socket, so that StartDisplayAgain can take the
    // same display number. That method also needs the pointer to be null, hence the reset.
    m_server->Wait(ignored, 5.0);
    m_server.reset();
    return true;
}

bool XvfbSession::StartDisplayAgain()
{
    if (m_server)
        return false;
    // Asks for the earlier display by name instead of letting Xvfb choose, so the DISPLAY value
    // already handed out leads to the new server.
    m_server = std::make_unique<ChildProcess>(std::vector<std::string>{FindProgram("Xvfb"), m_displayName, "-screen", "0",
                                                                       "1280x1024x24", "-nolisten", "tcp"});
    // No number is printed this time, so the server's socket shows when it is up: for ":5" that is
    // /tmp/.X11-unix/X5.
    std::string const socket = "/tmp/.X11-unix/X" + m_displayName.substr(1);
    return WaitFor([&] { return std::filesystem::exists(socket); }, 20.0);
}

std::vector<TracedFrame> TracedFrames(std::string const &errors)
{
    std::vector<TracedFrame> frames;
    std::istringstream trace(errors);
    for (std::string line; std::getline(trace, line);) {
        TracedFrame frame;
        // All three values must be read, which skips the other lines on standard error. "Frame:
        // 800x600 centre ff8040" gives width 800, height 600 and centre 0xff8040.
        if (std::sscanf(line.c_str(), "Frame: %dx%d centre %x", &frame.width, &frame.height, &frame.centre) == 3)
            frames.push_back(frame);
    }
    return frames;
}

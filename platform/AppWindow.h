// The program's one top-level window: its placement, the back buffer the widgets draw
// into, and the files that reach it (dropped on it, or handed over by a second instance).
//
// The window-system work goes through the platform (platform/Platform.h), so the same class
// runs on SDL, on the headless platform and on the tests' fake.
#pragma once

#include "foundation/Bitmap.h"
#include "platform/Platform.h"

#include <memory>
#include <string>

// Receives files dropped on the window and files handed over by another instance. The
// document manager installs itself when it is made.
class FileOpenEventHandler {
public:
    virtual ~FileOpenEventHandler() = default;
    virtual void HandleFileOpenEvent(std::string const &path) = 0;
};

// Size limits of a new window's client area.
constexpr int kMinWindowWidth = 320;
constexpr int kMaxWindowWidth = 3000;
constexpr int kMinWindowHeight = 240;
constexpr int kMaxWindowHeight = 2300;

// The placement a new window gets: the size cut to the limits above; with known desktop
// bounds, at least 100 pixels stay on the desktop horizontally and the top stays between
// the desktop's top and 240 pixels above its bottom.
ScreenRect ClampWindowPlacement(ScreenRect requested, ScreenRect const *desktop);

// Where the window opens when no earlier run placed it: four fifths of the display each
// way, in its middle; 800 x 600 near the top left when the display is not known.
ScreenRect FirstRunPlacement(ScreenRect const *display);

class AppWindow {
public:
    explicit AppWindow(ScreenRect const &client);
    AppWindow(AppWindow const &) = delete;
    AppWindow &operator=(AppWindow const &) = delete;
    ~AppWindow();

    // Copies the back buffer into the window.
    // The whole back buffer to the window, or only the area that changed since the last.
    void Flip(ScreenRect const *changed = nullptr);
    // The image the widgets draw into, the size of the client area.
    Bitmap &GetBackBuffer() { return *m_backBuffer; }

    int GetLeft() const { return m_client.left; }
    int GetTop() const { return m_client.top; }
    int GetWidth() const { return m_client.width; }
    int GetHeight() const { return m_client.height; }
    bool IsMaximised() const;
    // The window has the keyboard focus.
    bool IsActive() const;
    // Restores and raises the window (a second instance handed a file over).
    void Raise();

    void SetFileOpenEventHandler(FileOpenEventHandler *handler) { m_fileOpenHandler = handler; }
    // Passes a dropped or handed-over file to the handler; ignored while there is none.
    void HandleFileOpenEvent(std::string const &path);

    // Notifications from the window-system layer.
    void OnClientResized(int width, int height);
    void OnMoved(int left, int top);
    // The window's contents must be drawn again (exposed, shown, restored).
    void OnExposed();

private:
    void ReplaceBackBuffer(int width, int height);

    ScreenRect m_client;
    std::unique_ptr<Bitmap> m_backBuffer;
    FileOpenEventHandler *m_fileOpenHandler = nullptr;
};

// Opens the window ("Code Plinket", resizable, with the icon from the resource manager) at
// the clamped placement, creates the back buffer at its client size and tells the input
// manager that size. Returns nullptr when the window system cannot make a window. The
// application installs it as Service<AppWindow>.
std::unique_ptr<AppWindow> CreateAppWindow(int left, int top, int width, int height, bool maximised);

// The window's title.
constexpr char const *kWindowTitle = "Code Plinket";

/*
 * Keeps the window's client rectangle, its back buffer and the rest of the program in step.
 * CreateAppWindow clamps the requested placement, opens the platform window and only then makes
 * the AppWindow, whose constructor installs the back buffer that Flip later presents. Afterwards
 * the notifications carry changes inward: a new size replaces the buffer and reaches the input
 * manager, a move updates the refresh rate, and a resize or exposure resets the frame pacer's
 * counter.
 */
#include "platform/AppWindow.h"

#include "foundation/Diagnostics.h"
#include "foundation/ResourceManager.h"
#include "foundation/Service.h"
#include "platform/FramePacer.h"
#include "platform/InputManager.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// value cut to low..high; low wins when the range is empty (a tiny desktop).
int ClampLowFirst(int value, int low, int high)
{
    // std::clamp is undefined when low exceeds high, so the outer max settles that case. For a
    // desktop 200 pixels high at top 0, the range for the window's top is 0 to -40, and the result
    // is 0.
    return std::max(low, std::min(value, high));
}

// The icon comes from the resource manager, which loaded it at start-up with its magenta
// made transparent; without one (tests) the window keeps the system's icon.
void LoadWindowIcon()
{
    if (ResourceManager *resources = Service<ResourceManager>::Get())
        GetPlatform().SetWindowIcon(resources->GetImage(kWindowIcon)->GetBitmap());
}

} // namespace

ScreenRect FirstRunPlacement(ScreenRect const *display)
{
    // A display that reports an empty size is treated like an unknown one.
    if (!display || display->width <= 0 || display->height <= 0)
        return {90, 50, 800, 600};
    // Multiplying before dividing keeps the precision: 1920 x 1080 gives 1536 x 864, placed 192
    // from the left and 108 from the top.
    int const width = display->width * 4 / 5;
    int const height = display->height * 4 / 5;
    return {display->left + (display->width - width) / 2, display->top + (display->height - height) / 2, width,
            height};
}

ScreenRect ClampWindowPlacement(ScreenRect requested, ScreenRect const *desktop)
{
    ScreenRect placement = requested;
    placement.width = std::clamp(requested.width, kMinWindowWidth, kMaxWindowWidth);
    placement.height = std::clamp(requested.height, kMinWindowHeight, kMaxWindowHeight);
    if (desktop) {
        int const right = desktop->left + desktop->width;
        int const bottom = desktop->top + desktop->height;
        // Uses the width already clamped above, so the size must be settled first. On a desktop
        // from 0 to 1920, a window 800 wide may have its left edge from -700 to 1820; a requested
        // 2500 becomes 1820.
        placement.left = ClampLowFirst(requested.left, desktop->left + 100 - placement.width, right - 100);
        placement.top = ClampLowFirst(requested.top, desktop->top, bottom - 240);
    }
    return placement;
}

AppWindow::AppWindow(ScreenRect const &client) : m_client(client)
{
    ReplaceBackBuffer(client.width, client.height);
}

AppWindow::~AppWindow()
{
    // Clears the global back buffer only if it is still this window's, so a buffer installed by
    // someone else stays in place. The :: picks the global function over the member of the same
    // name.
    if (::GetBackBuffer() == m_backBuffer.get())
        SetBackBuffer(nullptr);
}

void AppWindow::ReplaceBackBuffer(int width, int height)
{
    auto replacement = std::make_unique<Bitmap>(std::max(width, 0), std::max(height, 0));
    // The new bitmap is installed before the move below frees the old one, so the global pointer
    // never refers to a destroyed bitmap. References taken earlier from GetBackBuffer end here.
    SetBackBuffer(replacement.get());
    m_backBuffer = std::move(replacement);
}

void AppWindow::Flip(ScreenRect const *changed)
{
    // CODEPLINKET_TRACE_FRAMES=1: each shown frame's size and centre colour go to DebugOut,
    // so a test can find the frame on the screen.
    static bool const trace = [] {
        char const *value = std::getenv("CODEPLINKET_TRACE_FRAMES");
        return value && std::strcmp(value, "1") == 0;
    }();
    // An empty buffer has no centre pixel to read, so it is not traced.
    if (trace && m_backBuffer->Width() > 0 && m_backBuffer->Height() > 0) {
        Pixel const centre = m_backBuffer->Row(m_backBuffer->Height() / 2)[m_backBuffer->Width() / 2];
        DebugOut("Frame: %dx%d centre %06x\n", m_backBuffer->Width(), m_backBuffer->Height(),
                 static_cast<unsigned>(centre & 0xffffffu));
    }
    if (changed)
        GetPlatform().PresentFrameArea(*m_backBuffer, *changed);
    else
        GetPlatform().PresentFrame(*m_backBuffer);
}

bool AppWindow::IsMaximised() const
{
    return GetPlatform().IsWindowMaximised();
}

bool AppWindow::IsActive() const
{
    // Without an input manager the window counts as active.
    InputManager const *input = Service<InputManager>::Get();
    return input ? input->IsWindowActive() : true;
}

void AppWindow::Raise()
{
    GetPlatform().RaiseWindow();
}

void AppWindow::HandleFileOpenEvent(std::string const &path)
{
    if (m_fileOpenHandler)
        m_fileOpenHandler->HandleFileOpenEvent(path);
}

void AppWindow::OnClientResized(int width, int height)
{
    // Comes before the early return, so the counter is reset even when the size turns out
    // unchanged.
    GetFramePacer().ResetCounter();
    width = std::max(width, 0);
    height = std::max(height, 0);
    // An unchanged size keeps the existing buffer together with what is drawn in it.
    if (width == m_client.width && height == m_client.height)
        return;
    m_client.width = width;
    m_client.height = height;
    ReplaceBackBuffer(width, height);
    if (InputManager *input = Service<InputManager>::Get())
        input->SetClientSize(width, height);
}

void AppWindow::OnMoved(int left, int top)
{
    m_client.left = left;
    m_client.top = top;
    // Moved onto another screen, the window may be shown at another rate.
    GetFramePacer().SetRefreshRate(GetPlatform().GetRefreshRate());
}

void AppWindow::OnExposed()
{
    GetFramePacer().ResetCounter();
}

std::unique_ptr<AppWindow> CreateAppWindow(int left, int top, int width, int height, bool maximised)
{
    Platform &platform = GetPlatform();
    ScreenRect desktop;
    bool const knowDesktop = platform.GetDesktopBounds(desktop);
    ScreenRect client = ClampWindowPlacement({left, top, width, height}, knowDesktop ? &desktop : nullptr);

    // On failure nothing has been installed yet, so there is nothing to undo.
    if (!platform.OpenWindow(client, maximised))
        return nullptr;
    auto window = std::make_unique<AppWindow>(client);
    platform.SetWindowTitle(kWindowTitle);
    LoadWindowIcon();

    // The constructor does not tell the input manager the size, and OnClientResized does so only
    // on a change, so the first size is passed here.
    if (InputManager *input = Service<InputManager>::Get())
        input->SetClientSize(client.width, client.height);
    GetFramePacer().SetRefreshRate(platform.GetRefreshRate());
    GetFramePacer().ResetCounter();
    return window;
}

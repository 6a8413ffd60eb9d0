#include "platform/SdlPlatform.h"

#include "foundation/Bitmap.h"
#include "foundation/Diagnostics.h"
#include "foundation/Service.h"
#include "platform/AppWindow.h"
#include "platform/BlockingQuestion.h"
#include "platform/CloseSignals.h"
#include "platform/DisplayLoss.h"
#include "platform/InputManager.h"
#include "platform/MessageBoxText.h"
#include "platform/SdlInput.h"
#include "platform/SdlInputAltGr.h"
#include "platform/XSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

#ifdef MADV_POPULATE_WRITE
constexpr int kPopulateWrite = MADV_POPULATE_WRITE;
#else
constexpr int kPopulateWrite = 23; // Linux 5.14 and later; older kernels refuse it harmlessly
#endif

bool DriverHasDisplay()
{
    char const *driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0;
}

MessageBoxAnswer AnswerOnStandardError(std::string_view title, std::string_view text, MessageBoxButtons buttons)
{
    std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(title.size()), title.data(),
                 static_cast<int>(text.size()), text.data());
    return SafestAnswer(buttons);
}

struct ButtonSet {
    std::vector<SDL_MessageBoxButtonData> buttons;
    std::vector<MessageBoxAnswer> answers; // by button id
};

// Enter picks the first button; Escape the safest one.
ButtonSet MakeButtons(MessageBoxButtons kind)
{
    ButtonSet set;
    auto add = [&](MessageBoxAnswer answer, char const *label) {
        Uint32 flags = 0;
        if (set.buttons.empty())
            flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (answer == SafestAnswer(kind))
            flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        set.buttons.push_back({flags, static_cast<int>(set.answers.size()), label});
        set.answers.push_back(answer);
    };
    switch (kind) {
    case MessageBoxButtons::Ok:
        add(MessageBoxAnswer::Ok, "OK");
        break;
    case MessageBoxButtons::OkCancel:
        add(MessageBoxAnswer::Ok, "OK");
        add(MessageBoxAnswer::Cancel, "Cancel");
        break;
    case MessageBoxButtons::YesNo:
        add(MessageBoxAnswer::Yes, "Yes");
        add(MessageBoxAnswer::No, "No");
        break;
    case MessageBoxButtons::YesNoCancel:
        add(MessageBoxAnswer::Yes, "Yes");
        add(MessageBoxAnswer::No, "No");
        add(MessageBoxAnswer::Cancel, "Cancel");
        break;
    }
    return set;
}

Uint32 MessageBoxIcon(std::string_view title)
{
    if (title == "Serious Error")
        return SDL_MESSAGEBOX_ERROR;
    if (title == "Warning")
        return SDL_MESSAGEBOX_WARNING;
    return SDL_MESSAGEBOX_INFORMATION;
}

// Copies an area of the frame (already cut to both) into a 32-bit window surface. Alpha
// never reaches the screen: blended pixels carry alpha 0, which a surface with an alpha
// channel would show as holes.
void CopyFrame(Bitmap const &frame, SDL_Surface &surface, SDL_Rect const &area)
{
    Uint32 const format = surface.format->format;
    int const bytesPerPixel = surface.format->BytesPerPixel;
    auto *target = static_cast<Uint8 *>(surface.pixels) + std::size_t(area.y) * surface.pitch +
                   std::size_t(area.x) * bytesPerPixel;
    if (format == SDL_PIXELFORMAT_RGB888) {
        for (int y = 0; y < area.h; ++y)
            std::memcpy(target + std::size_t(y) * surface.pitch, frame.Row(area.y + y) + area.x, std::size_t(area.w) * 4);
    } else if (format == SDL_PIXELFORMAT_ARGB8888) {
        for (int y = 0; y < area.h; ++y) {
            Pixel const *source = frame.Row(area.y + y) + area.x;
            auto *row = reinterpret_cast<Uint32 *>(target + std::size_t(y) * surface.pitch);
            for (int x = 0; x < area.w; ++x)
                row[x] = source[x] | 0xff000000u;
        }
    } else {
        // Read as RGB888 so that SDL ignores the alpha byte.
        SDL_ConvertPixels(area.w, area.h, SDL_PIXELFORMAT_RGB888, frame.Row(area.y) + area.x, frame.Pitch(), format,
                          target, surface.pitch);
    }
}

// A new window surface (shared memory with the X server) is mapped in one call instead of a
// page fault at a time during the first copy into it, which costs several milliseconds at
// start-up. Only a hint: without support the copy faults the pages in as before.
void PopulatePages(void *start, std::size_t bytes)
{
    if (!start || bytes == 0)
        return;
    std::uintptr_t const pageSize = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    std::uintptr_t const first = reinterpret_cast<std::uintptr_t>(start) & ~(pageSize - 1);
    std::uintptr_t const end = reinterpret_cast<std::uintptr_t>(start) + bytes;
    madvise(reinterpret_cast<void *>(first), end - first, kPopulateWrite);
}

Uint32 RegisterWakeEvent()
{
    Uint32 const type = SDL_RegisterEvents(1);
    return type == static_cast<Uint32>(-1) ? static_cast<Uint32>(SDL_USEREVENT) : type;
}

} // namespace

SdlPlatform::SdlPlatform()
    : m_mainThread(std::this_thread::get_id()), m_hasDisplay(DriverHasDisplay()), m_wakeEventType(RegisterWakeEvent())
{
}

SdlPlatform::~SdlPlatform()
{
    if (m_window)
        SDL_DestroyWindow(m_window);
    SDL_Quit();
}

MessageBoxAnswer SdlPlatform::ShowMessageBox(std::string_view title, std::string_view text, MessageBoxButtons buttons)
{
    // SDL is not to be called off the main thread; a worker's box goes to standard error,
    // and so does every box once a close signal has come (the program is ending unasked).
    if (!m_hasDisplay || !OnMainThread() || HasCloseSignalArrived())
        return AnswerOnStandardError(title, text, buttons);
    std::string const titleText(title);
    std::string const messageText = ExpandTabsForMessageBox(text);
    ButtonSet const set = MakeButtons(buttons);
    SDL_MessageBoxData const data = {MessageBoxIcon(title) | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT,
                                     m_window,
                                     titleText.c_str(),
                                     messageText.c_str(),
                                     static_cast<int>(set.buttons.size()),
                                     set.buttons.data(),
                                     nullptr};
    int chosen = -1;
    int shown = 0;
    {
        BlockingQuestion const waiting;
        shown = SDL_ShowMessageBox(&data, &chosen);
    }
    if (shown != 0) {
        DebugOut("SDL could not show a message box: %s\n", SDL_GetError());
        return AnswerOnStandardError(title, text, buttons);
    }
    // Closed without a button: the safest answer.
    if (chosen < 0 || chosen >= static_cast<int>(set.answers.size()))
        return SafestAnswer(buttons);
    return set.answers[static_cast<std::size_t>(chosen)];
}

bool SdlPlatform::GetClipboardText(std::string &text)
{
    if (!m_hasDisplay || !OnMainThread()) {
        std::lock_guard lock(m_clipboardMutex);
        text = m_clipboard;
        return true;
    }
    char *clipboard = SDL_GetClipboardText();
    if (!clipboard)
        return false;
    text = clipboard;
    SDL_free(clipboard);
    return true;
}

bool SdlPlatform::SetClipboardText(std::string_view text)
{
    if (!m_hasDisplay || !OnMainThread()) {
        std::lock_guard lock(m_clipboardMutex);
        m_clipboard.assign(text);
        return true;
    }
    return SDL_SetClipboardText(std::string(text).c_str()) == 0;
}

bool SdlPlatform::GetPrimarySelectionText(std::string &text)
{
    if (!m_hasDisplay || !OnMainThread())
        return Platform::GetPrimarySelectionText(text);
    char *selection = SDL_GetPrimarySelectionText();
    if (!selection)
        return false;
    text = selection;
    SDL_free(selection);
    return true;
}

bool SdlPlatform::SetPrimarySelectionText(std::string_view text)
{
    if (!m_hasDisplay || !OnMainThread())
        return Platform::SetPrimarySelectionText(text);
    return SDL_SetPrimarySelectionText(std::string(text).c_str()) == 0;
}

DoubleClickLimits SdlPlatform::GetDoubleClickLimits()
{
    return m_doubleClick;
}

// The desktop's settings (XSETTINGS) when a settings manager runs, else GTK's defaults of
// 400 ms and 5 pixels; SDL's hints, when the user sets them (SDL_MOUSE_DOUBLE_CLICK_TIME in
// milliseconds, SDL_MOUSE_DOUBLE_CLICK_RADIUS in pixels), before either.
void SdlPlatform::ReadDoubleClickLimits()
{
    m_doubleClick = DoubleClickLimits{};
    ProbeDesktopDoubleClick(m_window, m_doubleClick);
    if (char const *time = SDL_GetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_TIME); time && std::atoi(time) > 0)
        m_doubleClick.seconds = std::atoi(time) / 1000.0;
    if (char const *radius = SDL_GetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_RADIUS); radius && *radius && std::atoi(radius) >= 0)
        m_doubleClick.distance = std::atoi(radius);
}

void SdlPlatform::PumpEvents()
{
    if (!OnMainThread())
        return;
    SDL_Event event;
    SDL_PumpEvents();
    bool typed = false;
    while (SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
        // Within a frame the keys are handled before the text, so a key pressed after text
        // typed in this frame waits for the next one: "x" then Ctrl+Z must undo the "x".
        if (typed && event.type == SDL_KEYDOWN)
            break;
        SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
        typed = typed || event.type == SDL_TEXTINPUT;
        if (event.type == m_wakeEventType) {
            m_wakeEventQueued.store(false);
            continue;
        }
        if (event.type == SDL_KEYMAPCHANGED)
            SetRightAltIsAltGr(ProbeRightAltIsAltGr(m_window));
        DispatchSdlEvent(event, Service<InputManager>::Get(), Service<AppWindow>::Get());
    }
}

bool SdlPlatform::TakeCloseRequest()
{
    InputManager *input = Service<InputManager>::Get();
    return input && input->TakeCloseRequest();
}

bool SdlPlatform::WaitForEvents(double seconds)
{
    // SDL waits on the display connection only while it has a window; without one (or on the
    // dummy driver) it would poll every millisecond.
    if (!m_hasDisplay || !m_window || !OnMainThread())
        return m_wakeUp.Wait(seconds);
    // Rounded up: waking a moment before the deadline would only cost a second rest.
    int const milliseconds = static_cast<int>(std::ceil(std::clamp(seconds, 0.0, 3600.0) * 1000.0));
    return SDL_WaitEventTimeout(nullptr, milliseconds) == 1;
}

void SdlPlatform::WakeUp()
{
    m_wakeUp.Wake();
    if (!m_hasDisplay || m_wakeEventQueued.exchange(true))
        return;
    SDL_Event event{};
    event.type = m_wakeEventType;
    if (SDL_PushEvent(&event) != 1)
        m_wakeEventQueued.store(false);
}

bool SdlPlatform::OpenWindow(ScreenRect &client, bool maximised)
{
    if (m_window) {
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN;
    if (maximised)
        flags |= SDL_WINDOW_MAXIMIZED;
    m_window = SDL_CreateWindow(kWindowTitle, client.left, client.top, client.width, client.height, flags);
    if (!m_window) {
        DebugOut("The window could not be created: %s\n", SDL_GetError());
        return false;
    }
    // Layouts below this size have no room for their widgets.
    SDL_SetWindowMinimumSize(m_window, kMinWindowWidth, kMinWindowHeight);
    SDL_StartTextInput();
    SetRightAltIsAltGr(ProbeRightAltIsAltGr(m_window));
    ReadDoubleClickLimits();
    SDL_GetWindowPosition(m_window, &client.left, &client.top);
    SDL_GetWindowSize(m_window, &client.width, &client.height);
    return true;
}

void SdlPlatform::PresentFrame(Bitmap const &frame)
{
    Present(frame, {0, 0, frame.Width(), frame.Height()});
}

void SdlPlatform::PresentFrameArea(Bitmap const &frame, ScreenRect const &area)
{
    Present(frame, area);
}

void SdlPlatform::Present(Bitmap const &frame, ScreenRect area)
{
    if (!m_window)
        return;
    SDL_Surface *surface = SDL_GetWindowSurface(m_window);
    if (!surface)
        return;
    if (surface->pixels != m_populatedPixels) {
        PopulatePages(surface->pixels, std::size_t(surface->pitch) * std::size_t(surface->h));
        m_populatedPixels = surface->pixels;
    }
    // The area cut to the frame and to the surface; the rest of the surface keeps what the
    // last frames put there.
    int const left = std::max(area.left, 0);
    int const top = std::max(area.top, 0);
    int const right = std::min({area.left + area.width, frame.Width(), surface->w});
    int const bottom = std::min({area.top + area.height, frame.Height(), surface->h});
    if (right <= left || bottom <= top)
        return;
    SDL_Rect const cut{left, top, right - left, bottom - top};
    bool const locked = SDL_MUSTLOCK(surface);
    if (locked && SDL_LockSurface(surface) != 0)
        return;
    CopyFrame(frame, *surface, cut);
    if (locked)
        SDL_UnlockSurface(surface);
    SDL_UpdateWindowSurfaceRects(m_window, &cut, 1);
}

void SdlPlatform::SetTextInputRect(ScreenRect const &rect)
{
    Platform::SetTextInputRect(rect);
    SDL_Rect place{rect.left, rect.top, rect.width, rect.height};
    SDL_SetTextInputRect(&place);
}

void SdlPlatform::RaiseWindow()
{
    if (!m_window)
        return;
    if (SDL_GetWindowFlags(m_window) & SDL_WINDOW_MINIMIZED)
        SDL_RestoreWindow(m_window);
    SDL_RaiseWindow(m_window);
}

bool SdlPlatform::IsWindowMaximised()
{
    return m_window && (SDL_GetWindowFlags(m_window) & SDL_WINDOW_MAXIMIZED) != 0;
}

void SdlPlatform::SetWindowTitle(std::string_view title)
{
    if (m_window)
        SDL_SetWindowTitle(m_window, std::string(title).c_str());
}

void SdlPlatform::SetWindowIcon(Bitmap const &icon)
{
    if (!m_window || icon.Width() <= 0 || icon.Height() <= 0)
        return;
    // SDL copies the pixels; the surface only borrows them for this call.
    SDL_Surface *surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Pixel *>(icon.Pixels()), icon.Width(),
                                                              icon.Height(), 32, icon.Pitch(),
                                                              SDL_PIXELFORMAT_ARGB8888);
    if (!surface)
        return;
    SDL_SetWindowIcon(m_window, surface);
    SDL_FreeSurface(surface);
}

bool SdlPlatform::GetDesktopBounds(ScreenRect &bounds)
{
    int const displays = SDL_GetNumVideoDisplays();
    bool found = false;
    int left = 0, top = 0, right = 0, bottom = 0;
    for (int i = 0; i < displays; ++i) {
        SDL_Rect rect;
        if (SDL_GetDisplayBounds(i, &rect) != 0 || rect.w <= 0 || rect.h <= 0)
            continue;
        left = found ? std::min(left, rect.x) : rect.x;
        top = found ? std::min(top, rect.y) : rect.y;
        right = found ? std::max(right, rect.x + rect.w) : rect.x + rect.w;
        bottom = found ? std::max(bottom, rect.y + rect.h) : rect.y + rect.h;
        found = true;
    }
    if (found)
        bounds = {left, top, right - left, bottom - top};
    return found;
}

double SdlPlatform::GetRefreshRate()
{
    // The window's display, else the first one; SDL answers 0 when the mode does not say.
    int display = m_window ? SDL_GetWindowDisplayIndex(m_window) : 0;
    if (display < 0)
        display = 0;
    SDL_DisplayMode mode{};
    if (SDL_GetCurrentDisplayMode(display, &mode) != 0)
        return 0.0;
    return mode.refresh_rate;
}

bool SdlPlatform::GetPrimaryDisplayBounds(ScreenRect &bounds)
{
    SDL_Rect rect;
    if (SDL_GetNumVideoDisplays() < 1 || SDL_GetDisplayUsableBounds(0, &rect) != 0 || rect.w <= 0 || rect.h <= 0)
        return false;
    bounds = {rect.x, rect.y, rect.w, rect.h};
    return true;
}

void SdlPlatform::SetCursorShape(CursorShape shape)
{
    if (m_hasDisplay && OnMainThread())
        m_cursors.Show(shape);
}

namespace {

// The frame is a software bitmap copied into the window. Where the window system takes such
// a bitmap itself (X11's shared memory images), SDL is told not to put a GL texture in
// between, which would load the whole GL driver stack for nothing (memory and start-up
// time). Wayland has no such path: there SDL's window surface is a streaming texture of a
// renderer, and refusing it leaves the window without a surface, so nothing is drawn.
void ChooseWindowSurfaceKind(char const *videoDriver)
{
    bool const nativeFramebuffer = videoDriver && (std::strcmp(videoDriver, "x11") == 0 ||
                                                   std::strcmp(videoDriver, "dummy") == 0 ||
                                                   std::strcmp(videoDriver, "offscreen") == 0);
    if (nativeFramebuffer)
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

// A display server short of processor time (a loaded machine, a session still starting)
// can refuse a connection for a moment. When a display is named, try again for a few
// seconds before the editor runs without a window.
bool StartVideo()
{
    bool const displayNamed = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    int const attempts = displayNamed ? 8 : 1;
    for (int attempt = 1;; ++attempt) {
        if (SDL_Init(SDL_INIT_VIDEO) == 0)
            return true;
        if (attempt == attempts) {
            DebugOut("SDL could not start: %s\n", SDL_GetError());
            return false;
        }
        DebugOut("SDL could not start (%s); trying again\n", SDL_GetError());
        SDL_Delay(Uint32(100 * attempt)); // 3.6 s in all
    }
}

} // namespace

std::unique_ptr<SdlPlatform> CreateSdlPlatform()
{
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");         // SIGINT and SIGTERM are ours
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");     // an editor must not keep the screen on
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");    // the click that activates also counts
    SDL_SetHint(SDL_HINT_APP_NAME, "Code Plinket");
    // Input methods' compositions come whole, however long (Japanese sentences pass the
    // plain event's 32 bytes).
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    if (!StartVideo())
        return nullptr;
    ChooseWindowSurfaceKind(SDL_GetCurrentVideoDriver());
    // After SDL's own set-up, so that the program's handler is the one Xlib calls.
    InstallDisplayLossHandler();
    return std::make_unique<SdlPlatform>();
}

// The product's platform: SDL 2 for the window, input, cursors, clipboard and message boxes.
//
// Events are pumped on the main thread only (PumpEvents, called by InputManager::Advance)
// and handed to the translation layer (platform/SdlInput.*). Message boxes are SDL's, on the
// main thread; with no display (SDL's dummy or offscreen driver), from another thread or
// after a close signal, their text goes to standard error and the safest button is the
// answer.
#pragma once

#include "platform/Cursors.h"
#include "platform/Platform.h"
#include "platform/WakeUpSignal.h"

#include <SDL.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class SdlPlatform final : public Platform {
public:
    // SDL's video subsystem must be initialised (CreateSdlPlatform does both).
    SdlPlatform();
    SdlPlatform(SdlPlatform const &) = delete;
    SdlPlatform &operator=(SdlPlatform const &) = delete;
    ~SdlPlatform() override;

    MessageBoxAnswer ShowMessageBox(std::string_view title, std::string_view text,
                                    MessageBoxButtons buttons) override;
    bool GetClipboardText(std::string &text) override;
    bool SetClipboardText(std::string_view text) override;
    bool GetPrimarySelectionText(std::string &text) override;
    bool SetPrimarySelectionText(std::string_view text) override;
    DoubleClickLimits GetDoubleClickLimits() override;
    void PumpEvents() override;
    bool TakeCloseRequest() override;
    bool WaitForEvents(double seconds) override;
    void WakeUp() override;

    bool OpenWindow(ScreenRect &client, bool maximised) override;
    void PresentFrame(Bitmap const &frame) override;
    void PresentFrameArea(Bitmap const &frame, ScreenRect const &area) override;
    void RaiseWindow() override;
    void SetTextInputRect(ScreenRect const &rect) override;
    bool IsWindowMaximised() override;
    void SetWindowTitle(std::string_view title) override;
    void SetWindowIcon(Bitmap const &icon) override;
    bool GetDesktopBounds(ScreenRect &bounds) override;
    double GetRefreshRate() override;
    bool GetPrimaryDisplayBounds(ScreenRect &bounds) override;
    void SetCursorShape(CursorShape shape) override;

    // A real display: not SDL's dummy or offscreen driver.
    bool HasDisplay() const { return m_hasDisplay; }
    bool CanAskUser() override { return m_hasDisplay; }

private:
    bool OnMainThread() const { return std::this_thread::get_id() == m_mainThread; }
    void ReadDoubleClickLimits();
    void Present(Bitmap const &frame, ScreenRect area);

    std::thread::id const m_mainThread;
    bool const m_hasDisplay;
    SDL_Window *m_window = nullptr;
    // With a window on a display the rest is SDL's wait and a wake-up is an event of this
    // type (at most one queued at a time); otherwise SDL would poll, and the signal serves.
    Uint32 const m_wakeEventType;
    std::atomic<bool> m_wakeEventQueued{false};
    WakeUpSignal m_wakeUp;
    SdlCursors m_cursors;
    DoubleClickLimits m_doubleClick; // read when the window opens
    void *m_populatedPixels = nullptr; // the window surface whose pages are mapped in
    // The clipboard without a display.
    std::mutex m_clipboardMutex;
    std::string m_clipboard;
};

// Initialises SDL's video (with SDL's own signal handlers off: SIGINT and SIGTERM are the
// program's) and makes the SDL platform, which shuts SDL down when destroyed. nullptr when
// SDL cannot start at all (the headless platform then answers).
std::unique_ptr<SdlPlatform> CreateSdlPlatform();

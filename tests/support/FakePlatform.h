// The platform seam's fake: message boxes answered from a queue and recorded, an
// in-memory clipboard, scripted close requests and input, a wait for events that only a
// wake-up or scripted input ends early, and a window that records what it was asked to do.
// Installs itself for its lifetime.
#pragma once

#include "foundation/FrameLoopWaker.h"
#include "foundation/Service.h"
#include "platform/Platform.h"
#include "platform/WakeUpSignal.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class FakePlatform : public Platform {
public:
    struct ShownBox {
        std::string title;
        std::string text;
        MessageBoxButtons buttons;
    };

    // Installed as the platform and as the message-box handler until destroyed.
    FakePlatform() = default;

    MessageBoxAnswer ShowMessageBox(std::string_view title, std::string_view text,
                                    MessageBoxButtons buttons) override
    {
        m_boxes.push_back({std::string(title), std::string(text), buttons});
        if (m_answers.empty())
            return SafestAnswer(buttons);
        MessageBoxAnswer const answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }

    bool GetClipboardText(std::string &text) override
    {
        if (m_clipboardFails)
            return false;
        text = m_clipboard;
        return true;
    }

    bool SetClipboardText(std::string_view text) override
    {
        if (m_clipboardFails)
            return false;
        m_clipboard.assign(text);
        return true;
    }

    void PumpEvents() override
    {
        ++m_pumps;
        // Scripted input arrives in the pump, as real events do.
        while (!m_scriptedInput.empty()) {
            std::function<void()> const event = std::move(m_scriptedInput.front());
            m_scriptedInput.pop_front();
            event();
        }
        if (m_eachPump)
            m_eachPump();
    }

    bool TakeCloseRequest() override
    {
        bool const requested = m_closeRequested;
        m_closeRequested = false;
        return requested;
    }

    // Scripted input is an event waiting: the wait ends at once, as a real one would. With
    // a rest hook the time is handed to it (a fake clock moves on) instead of waited for.
    bool WaitForEvents(double seconds) override
    {
        m_waits.push_back(seconds);
        if (!m_scriptedInput.empty() || m_closeRequested)
            return true;
        if (m_restInstead) {
            m_restInstead(seconds);
            return m_wakeUp.Wait(0.0);
        }
        return m_wakeUp.Wait(seconds);
    }

    void WakeUp() override { m_wakeUp.Wake(); }

    bool OpenWindow(ScreenRect &client, bool maximised) override
    {
        if (m_openWindowFails)
            return false;
        if (maximised && m_desktop) {
            client = *m_desktop;
            m_maximised = true;
        }
        m_openedWindow = client;
        return true;
    }

    void PresentFrame(Bitmap const &) override { ++m_framesPresented; }
    void RaiseWindow() override { ++m_raises; }
    bool IsWindowMaximised() override { return m_maximised; }
    void SetWindowTitle(std::string_view title) override { m_windowTitle.assign(title); }
    void SetWindowIcon(Bitmap const &) override { m_iconSet = true; }

    bool GetDesktopBounds(ScreenRect &bounds) override
    {
        if (!m_desktop)
            return false;
        bounds = *m_desktop;
        return true;
    }

    double GetRefreshRate() override { return m_refreshRate; }
    bool GetPrimaryDisplayBounds(ScreenRect &bounds) override { return GetDesktopBounds(bounds); }

    void SetCursorShape(CursorShape shape) override { m_cursor = shape; }
    DoubleClickLimits GetDoubleClickLimits() override { return m_doubleClickLimits; }
    bool CanAskUser() override { return m_canAsk; }

    // Scripting the fake.
    void QueueAnswer(MessageBoxAnswer answer) { m_answers.push_back(answer); }
    void RequestClose() { m_closeRequested = true; }
    // Runs at the next PumpEvents (e.g. calls on the InputManager's event handlers).
    void QueueInput(std::function<void()> event) { m_scriptedInput.push_back(std::move(event)); }
    // Runs at every PumpEvents, after the queued input (one step of a scripted sequence).
    std::function<void()> m_eachPump;

    std::vector<ShownBox> m_boxes;
    std::deque<MessageBoxAnswer> m_answers;
    bool m_canAsk = true; // false: a program without a display
    std::string m_clipboard;
    bool m_clipboardFails = false;
    bool m_closeRequested = false;
    int m_pumps = 0;
    std::deque<std::function<void()>> m_scriptedInput;
    std::vector<double> m_waits; // the seconds each WaitForEvents was given
    std::function<void(double)> m_restInstead; // set: rests take no time but call this

    // The window.
    bool m_openWindowFails = false;
    std::optional<ScreenRect> m_desktop;         // none: the desktop size is unknown
    std::optional<ScreenRect> m_openedWindow;    // the client rectangle the window got
    bool m_maximised = false;
    double m_refreshRate = 0.0; // hertz; 0: the display does not say
    int m_framesPresented = 0;
    int m_raises = 0;
    std::string m_windowTitle;
    bool m_iconSet = false;
    CursorShape m_cursor = CursorShape::Arrow;
    DoubleClickLimits m_doubleClickLimits; // what an InputManager counts presses by

private:
    WakeUpSignal m_wakeUp;
    ScopedService<Platform> m_asPlatform{*this};
    ScopedService<MessageBoxHandler> m_asMessageBoxes{*this};
    ScopedService<FrameLoopWaker> m_asWaker{InstalledPlatformWaker()};
};

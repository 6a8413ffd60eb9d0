/*
 * Finds the platform that the rest of the program talks to, and supplies a headless one when none
 * is installed. The lookup is repeated on each GetPlatform call, and the frame-loop waker goes
 * through it too, so a wake-up reaches whichever platform is current.
 */
#include "platform/Platform.h"

#include "foundation/FrameLoopWaker.h"
#include "foundation/Service.h"
#include "platform/WakeUpSignal.h"

#include <cstdio>
#include <mutex>

namespace {

// Answers when no window system is installed: start-up errors before the window exists,
// command-line tools, and tests that do not install a fake.
class HeadlessPlatform final : public Platform {
public:
    MessageBoxAnswer ShowMessageBox(std::string_view title, std::string_view text,
                                    MessageBoxButtons buttons) override
    {
        // String views need not end in a zero byte, so their lengths are passed along.
        std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(title.size()), title.data(),
                     static_cast<int>(text.size()), text.data());
        return SafestAnswer(buttons);
    }

    bool GetClipboardText(std::string &text) override
    {
        std::lock_guard lock(m_mutex);
        // Copied out under the lock, so a concurrent SetClipboardText cannot change the string
        // halfway.
        text = m_clipboard;
        return true;
    }

    bool SetClipboardText(std::string_view text) override
    {
        std::lock_guard lock(m_mutex);
        m_clipboard.assign(text);
        return true;
    }

    void PumpEvents() override {}
    bool TakeCloseRequest() override { return false; }
    bool WaitForEvents(double seconds) override { return m_wakeUp.Wait(seconds); }
    void WakeUp() override { m_wakeUp.Wake(); }

private:
    WakeUpSignal m_wakeUp;
    std::mutex m_mutex;
    std::string m_clipboard;
};

// Created on first use and kept until the program ends, so references to it stay valid while the
// program runs.
HeadlessPlatform &Headless()
{
    static HeadlessPlatform headless;
    return headless;
}

// Lower layers (posted commands) wake the frame loop without knowing the platform.
class PlatformWaker final : public FrameLoopWaker {
public:
    void WakeFrameLoop() override { GetPlatform().WakeUp(); }
};

} // namespace

Platform &GetPlatform()
{
    Platform *platform = Service<Platform>::Get();
    return platform ? *platform : Headless();
}

FrameLoopWaker &InstalledPlatformWaker()
{
    static PlatformWaker waker;
    return waker;
}

void AddPlatformService(ServiceStack &services, std::unique_ptr<Platform> platform)
{
    // The stack takes ownership here; the message box entry below refers to the same object
    // without owning it.
    Platform *installed = services.Add<Platform>(std::move(platform));
    if (installed)
        services.AddUnowned<MessageBoxHandler>(*installed);
    services.AddUnowned<FrameLoopWaker>(InstalledPlatformWaker());
}

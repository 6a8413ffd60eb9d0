// Start-up in a fixed order (each service may be absent; every later step copes), the
// frame loop, which rests while nothing happens, and the writes of the per-user state at
// shut-down.
#include "app/AppMain.h"

#include "platform/AppWindow.h"
#include "app/CloseSignals.h"
#include "foundation/Diagnostics.h"
#include "platform/ExitRequest.h"
#include "platform/FramePacer.h"
#include "foundation/HighResTime.h"
#include "platform/InputManager.h"
#include "platform/Platform.h"
#include "commands/PostedCommands.h"
#include "foundation/Profiler.h"
#include "platform/SingleInstance.h"
#include "docmanager/FileUpdateWatcher.h"
#include "document/DocumentServices.h"
#include "foundation/ResourceManager.h"
#include "foundation/TextRenderer.h"
#include "scripting/PythonInterface.h"
#include "settings/PrefsManager.h"
#include "settings/SettingsServices.h"
#include "settings/WidgetHistory.h"
#include "syntax/LanguageList.h"
#include "syntax/LanguageSettings.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

struct FrameLoopState {
    double startTime = 0.0;
    bool inputHeld = false; // the first frame leaves input queued for after the start-up script
    double frameDuration = 0.0;
    double previousFrameTime = -1.0;
    double nextProfilerFlush = 0.0;
    double profilerPeriod = 1.0;
    bool exitLatched = false;
    bool windowActive = true; // as last seen; the file watcher rests while inactive
};

FrameLoopState &Loop()
{
    static FrameLoopState state;
    return state;
}

void CreateFonts()
{
    PrefsManager *prefs = GetPrefsManager();
    if (!prefs)
        return;
    SetPropFont(CreateTextRenderer(prefs->GetStringValue("PropFontName"), prefs->GetInt("PropFontSize")));
    SetMainFont(CreateTextRenderer(prefs->GetStringValue("MainFontName"), prefs->GetInt("MainFontSize")));
}

// The window opens where it was at the end of the previous run.
void CreateMainWindow()
{
    WidgetHistory *history = GetWidgetHistory();
    auto remembered = [history](char const *name, int defaultValue) {
        return history ? history->GetInt(name, defaultValue) : defaultValue;
    };
    CreateAppWindow(remembered("MainWindowLeft", 90), remembered("MainWindowTop", 50),
                    remembered("MainWindowWidth", 800), remembered("MainWindowHeight", 600),
                    remembered("MainWindowMaximised", 0) != 0);
}

void RememberWindowPlacement()
{
    AppWindow *window = GetAppWindow();
    WidgetHistory *history = GetWidgetHistory();
    if (!window || !history)
        return;
    history->SetInt("MainWindowMaximised", window->IsMaximised() ? 1 : 0);
    if (!window->IsMaximised()) {
        history->SetInt("MainWindowLeft", window->GetLeft());
        history->SetInt("MainWindowTop", window->GetTop());
        history->SetInt("MainWindowWidth", window->GetWidth());
        history->SetInt("MainWindowHeight", window->GetHeight());
    }
}

// The window-system half of a frame: input, close requests, activation, hand-overs.
void AdvanceWindow()
{
    ProfileScope section("InputManagerAdvance");
    InputManager *input = GetInputManager();
    if (input)
        input->Advance();
    else
        GetPlatform().PumpEvents();
    if (GetPlatform().TakeCloseRequest() || TakeCloseSignal())
        RequestAppExit();

    bool const active = input ? input->IsWindowActive() : true;
    if (active != Loop().windowActive) {
        Loop().windowActive = active;
        FileUpdateWatcher::SetSuspended(!active);
    }

    PollInstanceListener([](std::string const &path) {
        if (AppWindow *window = GetAppWindow())
            window->HandleFileOpenEvent(path);
    });
}

// Until the widget tree draws the window, the frame is the window's background with the
// program's name, so that the window is never left undrawn.
void DrawEmptyFrame(Bitmap &frame)
{
    frame.RectFill(0, 0, frame.Width(), frame.Height(), MakePixel(0x40, 0x48, 0x50));
    if (TextRenderer const *font = GetPropFont()) {
        char const *title = "Code Plinket";
        int const x = (frame.Width() - TextWidth(font, title)) / 2;
        int const y = (frame.Height() - font->GetCharHeight()) / 2;
        DrawTextInBitmap(font, frame, MakePixel(0xd0, 0xd8, 0xe0), x, y, title, 9999);
    }
}

// Documents take their language and its settings from the loaded language definitions.
void LoadLanguagesForDocuments()
{
    LoadLanguages();
    SetLanguageChooser([](std::string const &path) { return LanguageForPath(path); });
    SetDocumentSettingLookup([](char const *name, HighlighterLanguage const *language) {
        return GetLanguageSettingInt(name, language, DefaultDocumentSetting(name));
    });
}

void StartUp(std::string const &)
{
    Loop().startTime = GetHighResTime();
    GetFramePacer().ResetCounter();
    CreateSettingsServices();
    InitialiseResourceManager();
    CreateMainWindow();
    CreateFonts();
    LoadLanguagesForDocuments();
    ReleaseAssert(FileUpdateWatcher::Initialise(), "FileUpdateWatcher::Initialise couldn't create thread");
    Loop().nextProfilerFlush = GetHighResTime() + 1.0;
}

// The interpreter and the start-up script take longer than the rest of start-up together,
// so they come once the first frame is on screen. Last: the script may send commands to
// everything made above.
void StartScripting()
{
    CreatePythonInterface();
    DebugOut("StartTime was %.3f\n", GetHighResTime() - Loop().startTime);
}

// CODEPLINKET_TRACE_STARTUP=1: the wall-clock time at which the first frame was shown goes to
// standard error, so that a script can measure exec -> first frame from outside, with the
// processor time used until then (which a busy machine inflates less than the wall time).
void TraceFirstFrameShown()
{
    char const *value = std::getenv("CODEPLINKET_TRACE_STARTUP");
    if (!value || std::strcmp(value, "1") != 0)
        return;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    timespec used{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    DebugOut("Startup: first frame shown at %lld.%06ld after %.1f ms of processor time\n",
             static_cast<long long>(now.tv_sec), now.tv_nsec / 1000, used.tv_sec * 1e3 + used.tv_nsec / 1e6);
}

// The first frame takes no input: what the user types while the start-up script runs stays
// in the window system's queue and is handled after the script, in order.
void ShowFirstFrame()
{
    Loop().inputHeld = true;
    AdvanceFrame();
    Loop().inputHeld = false;
    RenderFrame();
    TraceFirstFrameShown();
}

// Until the next frame is due, or an event or a wake-up from another thread arrives.
void RestUntilNextFrame()
{
    double const rest = GetFramePacer().TakeRestSeconds(GetHighResTime());
    if (rest <= 0.0)
        return;
    ProfileScope sleep("Sleep");
    GetPlatform().WaitForEvents(rest);
}

void ShutDown()
{
    RememberWindowPlacement();
    SaveSettingsServices();
    FileUpdateWatcher::Shutdown();
    StopInstanceListener();
}

void MeasureFrameDuration()
{
    FrameLoopState &loop = Loop();
    double const now = GetHighResTime();
    if (loop.previousFrameTime < 0.0)
        loop.previousFrameTime = now;
    loop.frameDuration = now - loop.previousFrameTime;
    if (loop.frameDuration < 0.0)
        loop.frameDuration = 0.0;
    loop.previousFrameTime = now;
}

void FlushProfilerEachSecond()
{
    FrameLoopState &loop = Loop();
    double const now = GetHighResTime();
    if (now > loop.nextProfilerFlush) {
        loop.profilerPeriod = now - (loop.nextProfilerFlush - 1.0);
        loop.nextProfilerFlush = now + 1.0;
        ProfileFlush(GetProfileRoot());
    }
}

} // namespace

void AdvanceFrame()
{
    if (!Loop().inputHeld)
        AdvanceWindow();
    DispatchPostedCommands();
    MeasureFrameDuration();
    // Without a GUI to ask about unsaved work, an exit request ends the loop at once.
    if (TakeAppExitRequest())
        Loop().exitLatched = true;
    FlushProfilerEachSecond();
}

void RenderFrame()
{
    FramePacer &pacer = GetFramePacer();
    SetProfilerRendering(true);
    ProfileBegin("Render");
    double const now = GetHighResTime();
    InputManager const *input = GetInputManager();
    AppWindow *window = GetAppWindow();
    if (pacer.ShouldDraw(now, input && input->IsLeftButtonHeld())) {
        // Counted as drawn without a window too, so that the loop still rests between frames.
        pacer.FrameDrawn(now);
        if (window) {
            DrawEmptyFrame(window->GetBackBuffer());
            ProfileScope flip("Flip");
            window->Flip();
        }
    }
    pacer.FrameEnded();
    SetProfilerRendering(false);
    ProfileEnd();
}

double GetFrameDuration()
{
    return Loop().frameDuration;
}

double GetProfilerPeriod()
{
    return Loop().profilerPeriod;
}

int AppMain(std::string const &file)
{
    StartUp(file);
    ShowFirstFrame();
    StartScripting();
    while (!Loop().exitLatched) {
        AdvanceFrame();
        RenderFrame();
        if (!Loop().exitLatched)
            RestUntilNextFrame();
    }
    ShutDown();
    return 0;
}

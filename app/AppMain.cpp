// Start-up in a fixed order (each service may be absent; every later step copes), the
// polling frame loop, and the writes of the per-user state at shut-down.
#include "app/AppMain.h"

#include "app/CloseSignals.h"
#include "commands/CommandSender.h"
#include "commands/PostedCommands.h"
#include "docmanager/FileUpdateWatcher.h"
#include "foundation/Diagnostics.h"
#include "foundation/HighResTime.h"
#include "foundation/Profiler.h"
#include "foundation/ProgramPaths.h"
#include "foundation/ResourceManager.h"
#include "foundation/Service.h"
#include "foundation/TextRenderer.h"
#include "gui/GuiManager.h"
#include "gui/WidgetTree.h"
#include "platform/AppWindow.h"
#include "platform/ExitRequest.h"
#include "platform/FramePacer.h"
#include "platform/InputManager.h"
#include "platform/Platform.h"
#include "platform/SingleInstance.h"
#include "scripting/PythonInterface.h"
#include "settings/PrefsManager.h"
#include "settings/SettingsServices.h"
#include "settings/WidgetHistory.h"
#include "syntax/LanguageList.h"

#include <chrono>
#include <thread>

namespace {

struct FrameLoopState {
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

std::unique_ptr<Fonts> CreateFonts(PrefsManager const &prefs)
{
    auto fonts = std::make_unique<Fonts>();
    bool const antiAliased = prefs.GetInt("FontAntiAliasing") != 0;
    fonts->prop = CreateTextRenderer(prefs.GetStringValue("PropFontName"), prefs.GetInt("PropFontSize"), antiAliased);
    fonts->main = CreateTextRenderer(prefs.GetStringValue("MainFontName"), prefs.GetInt("MainFontSize"), antiAliased);
    return fonts;
}

// The window opens where it was at the end of the previous run.
std::unique_ptr<AppWindow> CreateMainWindow(WidgetHistory const &history)
{
    return CreateAppWindow(history.GetInt("MainWindowLeft", 90), history.GetInt("MainWindowTop", 50),
                           history.GetInt("MainWindowWidth", 800), history.GetInt("MainWindowHeight", 600),
                           history.GetInt("MainWindowMaximised", 0) != 0);
}

void RememberWindowPlacement()
{
    AppWindow *window = Service<AppWindow>::Get();
    WidgetHistory *history = Service<WidgetHistory>::Get();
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
    InputManager *input = Service<InputManager>::Get();
    if (input)
        input->Advance();
    else
        GetPlatform().PumpEvents();
    if (GetPlatform().TakeCloseRequest() || TakeCloseSignal())
        RequestAppExit();

    bool const active = input ? input->IsWindowActive() : true;
    if (active != Loop().windowActive) {
        Loop().windowActive = active;
        if (FileUpdateWatcher *watcher = Service<FileUpdateWatcher>::Get())
            watcher->SetSuspended(!active);
    }

    PollInstanceListener([](std::string const &path) {
        if (AppWindow *window = Service<AppWindow>::Get())
            window->HandleFileOpenEvent(path);
    });
}

// The services in the order they are made; each may be absent, and every later step copes.
// The stack tears them down in the reverse order when the program ends.
void StartUp(ServiceStack &services)
{
    double const startTime = GetHighResTime();
    GetFramePacer().ResetCounter();
    PrefsManager *prefs = services.Add<PrefsManager>(CreateLocalSettings(HomePath("local_settings.txt")));
    WidgetHistory *history = services.Add<WidgetHistory>(CreateWidgetHistory(HomePath("widget_history.txt")));
    services.Add<ResourceManager>(CreateStartupResourceManager(GetProgramPaths().dataDirectory));
    services.Add<InputManager>(std::make_unique<InputManager>());
    services.Add<AppWindow>(CreateMainWindow(*history));
    services.Add<Fonts>(CreateFonts(*prefs));
    GuiManager *gui = services.Add<GuiManager>(std::make_unique<GuiManager>());
    services.Add<LanguageList>(LoadProgramLanguages());
    FileUpdateWatcher *watcher = services.Add<FileUpdateWatcher>(std::make_unique<FileUpdateWatcher>());
    services.AddUnowned<FileWatch>(*watcher);
    ReleaseAssert(watcher->Start(), "FileUpdateWatcher::Start couldn't create thread");
    BuildWidgetTree(*gui);
    services.AddUnowned<WidgetTreeLookup>(*gui); // commands reach the widgets from here on
    Loop().nextProfilerFlush = GetHighResTime() + 1.0;
    // Last: the start-up script may send commands to everything made above.
    services.Add<PythonInterface>(CreatePythonInterface());
    DebugOut("StartTime was %.3f\n", GetHighResTime() - startTime);
}

// The per-user state is written while every service is still there; the services
// themselves go when the caller's stack is cleared.
void ShutDown()
{
    RememberWindowPlacement();
    SaveSettingsServices();
    if (FileUpdateWatcher *watcher = Service<FileUpdateWatcher>::Get())
        watcher->Stop();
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
    AdvanceWindow();
    DispatchPostedCommands();
    MeasureFrameDuration();
    // The GUI manager latches an exit request once nothing holds it back; without one the
    // request ends the loop at once.
    if (GuiManager *gui = Service<GuiManager>::Get()) {
        gui->Advance();
        Loop().exitLatched = gui->IsExitLatched();
    } else if (TakeAppExitRequest()) {
        Loop().exitLatched = true;
    }
    FlushProfilerEachSecond();
}

void RenderFrame()
{
    FramePacer &pacer = GetFramePacer();
    SetProfilerRendering(true);
    ProfileBegin("Render");
    double const now = GetHighResTime();
    InputManager const *input = Service<InputManager>::Get();
    AppWindow *window = Service<AppWindow>::Get();
    if (pacer.ShouldDraw(now, input && input->IsLeftButtonHeld()) && window) {
        if (GuiManager *gui = Service<GuiManager>::Get())
            gui->Render();
        pacer.FrameDrawn(now);
        ProfileScope flip("Flip");
        window->Flip();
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

int AppMain(std::string const &file, ServiceStack &services)
{
    (void)file; // opened by the document manager once it exists
    StartUp(services);
    while (!Loop().exitLatched) {
        AdvanceFrame();
        RenderFrame();
        if (GetFramePacer().IsIdle()) {
            ProfileScope sleep("Sleep");
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ShutDown();
    return 0;
}

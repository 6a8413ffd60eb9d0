// Start-up in a fixed order (each service may be absent; every later step copes), the
// frame loop, which rests while nothing happens, and the writes of the per-user state at
// shut-down.
#include "app/AppMain.h"

#include "app/AllCommands.h"
#include "bindings/KeyboardShortcuts.h"
#include "commands/CommandSender.h"
#include "commands/PostedCommands.h"
#include "docmanager/DocViewManager.h"
#include "docmanager/DocumentTabs.h"
#include "docmanager/FileUpdateWatcher.h"
#include "docmanager/LanguageServers.h"
#include "docview/FoldMemory.h"
#include "docview/LanguageMenu.h"
#include "document/DocumentServices.h"
#include "document/MarksManagers.h"
#include "foundation/Diagnostics.h"
#include "foundation/HighResTime.h"
#include "foundation/FileSystem.h"
#include "foundation/Profiler.h"
#include "foundation/ProgramPaths.h"
#include "foundation/ResourceManager.h"
#include "foundation/Service.h"
#include "foundation/TextRenderer.h"
#include "foundation/UiScale.h"
#include "gui/DocumentZoom.h"
#include "gui/GuiManager.h"
#include "gui/InterfaceScale.h"
#include "gui/OpenDocumentList.h"
#include "gui/SettingsView.h"
#include "gui/Themes.h"
#include "gui/WidgetTree.h"
#include "platform/AppWindow.h"
#include "platform/BlockingQuestion.h"
#include "platform/CloseSignals.h"
#include "platform/ExitRequest.h"
#include "platform/FramePacer.h"
#include "platform/InputManager.h"
#include "platform/Platform.h"
#include "platform/SingleInstance.h"
#include "search/FileTree.h"
#include "search/SearchWidgets.h"
#include "scripting/Debugger.h"
#include "scripting/PythonConsole.h"
#include "scripting/PythonInterface.h"
#include "search/CommandPalette.h"
#include "search/GoAnywhereBox.h"
#include "settings/PrefsManager.h"
#include "settings/RecentFiles.h"
#include "settings/SettingsServices.h"
#include "settings/WidgetHistory.h"
#include "syntax/HighlighterLanguage.h"
#include "syntax/LanguageList.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>

namespace {

struct FrameLoopState {
    double startTime = 0.0;
    bool inputHeld = false; // the first frame leaves input queued for after the start-up script
    double frameDuration = 0.0;
    double previousFrameTime = -1.0;
    double nextProfilerFlush = 0.0;
    bool exitLatched = false;
    bool windowActive = true; // as last seen; the file watcher rests while inactive
    std::function<double()> clock = GetHighResTime;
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
    fonts->prop = CreateTextRenderer(prefs.GetStringValue("PropFontName"), ScaledFontSize(prefs.GetInt("PropFontSize")),
                                     antiAliased);
    fonts->main = CreateTextRenderer(prefs.GetStringValue("MainFontName"), ScaledFontSize(prefs.GetInt("MainFontSize")),
                                     antiAliased);
    return fonts;
}

// The settings view (below the syntax layer) learns the languages' names and own values.
void ListLanguagesInSettingsView(GuiManager &gui, LanguageList const &languages)
{
    auto *view = dynamic_cast<SettingsView *>(gui.GetWidgetByName("SettingsView"));
    if (!view)
        return;
    SettingsLanguages listed;
    for (auto const &language : languages.All())
        listed.push_back({language->GetName(), &language->GetSettings()});
    view->SetLanguages(std::move(listed));
}

// The window opens where it was at the end of the previous run; the first time, over most
// of the display.
std::unique_ptr<AppWindow> CreateMainWindow(WidgetHistory const &history)
{
    ScreenRect display;
    bool const knowDisplay = GetPlatform().GetPrimaryDisplayBounds(display);
    ScreenRect const first = FirstRunPlacement(knowDisplay ? &display : nullptr);
    return CreateAppWindow(history.GetInt("MainWindowLeft", first.left), history.GetInt("MainWindowTop", first.top),
                           history.GetInt("MainWindowWidth", first.width),
                           history.GetInt("MainWindowHeight", first.height),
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
    if (GetPlatform().TakeCloseRequest())
        RequestAppExit();
    if (TakeCloseSignal())
        RequestAppExitKeepingWork();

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
void StartUp(ServiceStack &services, std::string const &file)
{
    Loop().startTime = GetHighResTime();
    // The key and menu files are checked against the receivers' tables.
    CatalogueAllCommands();
    services.Add<KeyboardShortcuts>(
        LoadKeyboardShortcuts(DataPath("config_keys.txt"), HomePath(kUserKeysFileName)));
    GetFramePacer().ResetCounter();
    PrefsManager *prefs = services.Add<PrefsManager>(CreateLocalSettings(HomePath("local_settings.txt")));
    WidgetHistory *history = services.Add<WidgetHistory>(CreateWidgetHistory(StatePath("widget_history.txt")));
    services.Add<ResourceManager>(CreateStartupResourceManager(GetProgramPaths().dataDirectory));
    services.Add<InputManager>(std::make_unique<InputManager>());
    services.Add<AppWindow>(CreateMainWindow(*history));
    FollowDesktopScale();
    services.Add<Fonts>(CreateFonts(*prefs));
    RemakeDocumentFont(); // a zoom kept from the previous run
    Themes *themes = services.Add<Themes>(std::make_unique<Themes>(
        std::vector<std::string>{UserDataPath("themes"), DataPath("themes")}));
    ReportThemeProblems(themes->Catalogue());
    themes->StartFollowingDesktop();
    GuiManager *gui = services.Add<GuiManager>(std::make_unique<GuiManager>());
    LanguageList const *languages = services.Add<LanguageList>(LoadProgramLanguages());
    services.Add<BookmarksManager>(std::make_unique<BookmarksManager>(StatePath("bookmarks.txt")));
    BreakpointsManager *breakpoints =
        services.Add<BreakpointsManager>(std::make_unique<BreakpointsManager>(StatePath("breakpoints.txt")));
    Debugger *debugger = services.Add<Debugger>(std::make_unique<Debugger>(*breakpoints));
    services.AddUnowned<DebugState>(*debugger); // the status bar and the views show its state
    FileUpdateWatcher *watcher = services.Add<FileUpdateWatcher>(std::make_unique<FileUpdateWatcher>());
    services.AddUnowned<FileWatch>(*watcher);
    ReleaseAssert(watcher->Start(), "FileUpdateWatcher::Start couldn't create thread");
    services.Add<RecentFiles>(CreateRecentFiles(StatePath("recent_files.txt")));
    services.Add<FoldMemory>(std::make_unique<FoldMemory>(StatePath("folds.txt")));
    BuildWidgetTree(*gui);
    if (languages) {
        ListLanguagesInSettingsView(*gui, *languages);
        ListLanguagesInLanguageMenu(*languages);
    }
    InstallSearchWidgets(*gui);
    services.AddUnowned<WidgetTreeLookup>(*gui); // commands reach the widgets from here on
    // A folder named on the command line goes to the file tree, a file to the documents.
    bool const folderGiven = !file.empty() && IsDirectory(file);
    if (DocViewManager *manager = InstallDocViewManager(*gui, folderGiven ? "" : file)) {
        services.AddUnowned<OpenDocumentList>(*manager); // the go-anywhere box lists its documents
        InstallDocumentTabs(*gui, *manager);
        // Before a box holds the main thread, and when the display is lost.
        SetUnsavedWorkKeeper([] {
            if (DocViewManager *kept = FindDocViewManager())
                kept->KeepAllUnsavedWorkNow();
        });
    }
    // Servers start as documents want them; "GotoDefinition" asks them first.
    if (LanguageServers *servers = services.Add<LanguageServers>(CreateLanguageServers()))
        services.AddUnowned<DefinitionFinder>(*servers);
    InstallFileTree(*gui, folderGiven ? file : "");
    InstallGoAnywhereBox(*gui);
    InstallCommandPalette(*gui);
    InstallPythonConsole(*gui);
    Loop().nextProfilerFlush = GetHighResTime() + 1.0;
}

// The interpreter and the start-up script take longer than the rest of start-up together,
// so they come once the first frame is on screen. Last: the script may send commands to
// everything made above.
void StartScripting(ServiceStack &services)
{
    services.Add<PythonInterface>(CreatePythonInterface());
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

double Now()
{
    return Loop().clock();
}

// Until the next frame is due, or an event or a wake-up from another thread arrives. With
// nothing due the loop still looks round once a second (drawing nothing), so that work
// polled by the frame goes on even where it forgot to ask for a wake-up.
void RestUntilNextFrame()
{
    constexpr double kLongestRest = 1.0;
    FramePacer &pacer = GetFramePacer();
    double const rest = pacer.TakeRestSeconds(Now());
    if (rest <= 0.0)
        return;
    ProfileScope sleep("Sleep");
    bool const woken = GetPlatform().WaitForEvents(std::min(rest, kLongestRest));
    pacer.RestEnded(woken, Now());
}

// Marks that cannot be written are a warning: the rest of the shut-down goes on.
void SaveMarks(LineMarks const *marks)
{
    std::string error;
    if (marks && !marks->Save(&error))
        ReleaseWarning(false, "Couldn't write %s:\n%s", marks->GetFilePath().c_str(), error.c_str());
}

// The per-user state is written while every service is still there; the services
// themselves go when the caller's stack is cleared.
void ShutDown()
{
    SetUnsavedWorkKeeper(nullptr); // the documents go with the services from here on
    RememberWindowPlacement();
    SaveSettingsServices();
    SaveMarks(Service<BookmarksManager>::Get());
    SaveMarks(Service<BreakpointsManager>::Get());
    SaveRecentFiles();
    if (FileUpdateWatcher *watcher = Service<FileUpdateWatcher>::Get())
        watcher->Stop();
    StopInstanceListener();
}

void MeasureFrameDuration()
{
    FrameLoopState &loop = Loop();
    double const now = Now();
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
    double const now = Now();
    if (now > loop.nextProfilerFlush) {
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
    CloseCommandUndoGroupsLeftOpen();
    MeasureFrameDuration();
    // The GUI manager latches an exit request once nothing holds it back; without one the
    // request ends the loop at once.
    if (GuiManager *gui = Service<GuiManager>::Get()) {
        gui->Advance();
        Loop().exitLatched = gui->IsExitLatched();
    } else if (TakeAppExitRequest()) {
        Loop().exitLatched = true;
    }
    // Here rather than in the manager's own Advance, which a hidden panel or a modal widget
    // skips: unsaved work reaches the disk whatever holds the frame.
    if (DocViewManager *manager = FindDocViewManager(); manager && !Loop().exitLatched)
        manager->KeepUnsavedWork(Now());
    if (Debugger *debugger = Service<Debugger>::Get())
        debugger->Poll(Now());
    if (LanguageServers *servers = Service<LanguageServers>::Get())
        servers->Poll(Now(), FindDocViewManager());
    FlushProfilerEachSecond();
}

void RenderFrame()
{
    FramePacer &pacer = GetFramePacer();
    SetProfilerRendering(true);
    ProfileBegin("Render");
    double const now = Now();
    InputManager const *input = Service<InputManager>::Get();
    AppWindow *window = Service<AppWindow>::Get();
    if (pacer.ShouldDraw(now, input && input->IsLeftButtonHeld())) {
        // Only the widget that changed when nothing else did (a document view's glide).
        auto *only = static_cast<Widget *>(pacer.GetPartialFrameWidget());
        // Counted as drawn without a window too, so that the loop still rests between frames.
        pacer.FrameDrawn(now);
        if (window) {
            GuiManager *gui = Service<GuiManager>::Get();
            bool const partial = gui && only && gui->RenderOnly(*only);
            if (gui && !partial)
                gui->Render();
            ProfileScope flip("Flip");
            ScreenRect const area = partial ? ScreenRect{only->Left(), only->Top(), only->Width(), only->Height()}
                                            : ScreenRect{};
            window->Flip(partial ? &area : nullptr);
        }
    }
    pacer.FrameEnded();
    SetProfilerRendering(false);
    ProfileEnd();
}

void RunFrame()
{
    AdvanceFrame();
    RenderFrame();
    if (!Loop().exitLatched)
        RestUntilNextFrame();
}

void SetFrameClock(std::function<double()> clock)
{
    Loop().clock = clock ? std::move(clock) : std::function<double()>(GetHighResTime);
    Loop().previousFrameTime = -1.0;
}

double GetFrameDuration()
{
    return Loop().frameDuration;
}

int AppMain(std::string const &file, ServiceStack &services)
{
    StartUp(services, file);
    ShowFirstFrame();
    StartScripting(services);
    while (!Loop().exitLatched)
        RunFrame();
    ShutDown();
    return 0;
}

#include "app/AppMain.h"

#include "app/CloseSignals.h"
#include "app/Diagnostics.h"
#include "app/ExitRequest.h"
#include "app/FramePacer.h"
#include "app/HighResTime.h"
#include "app/Platform.h"
#include "app/PostedCommands.h"
#include "app/Profiler.h"
#include "document/DocumentServices.h"
#include "foundation/ResourceManager.h"
#include "foundation/TextRenderer.h"
#include "scripting/PythonInterface.h"
#include "settings/PrefsManager.h"
#include "settings/SettingsServices.h"
#include "settings/WidgetHistory.h"
#include "syntax/LanguageList.h"
#include "syntax/LanguageSettings.h"

#include <chrono>
#include <thread>

namespace {

struct FrameLoopState {
    double frameDuration = 0.0;
    double previousFrameTime = -1.0;
    double nextProfilerFlush = 0.0;
    double profilerPeriod = 1.0;
    bool exitLatched = false;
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
    double const startTime = GetHighResTime();
    GetFramePacer().ResetCounter();
    CreateSettingsServices();
    InitialiseResourceManager();
    CreateFonts();
    LoadLanguagesForDocuments();
    Loop().nextProfilerFlush = GetHighResTime() + 1.0;
    // Last: the start-up script may send commands to everything made above.
    CreatePythonInterface();
    DebugOut("StartTime was %.3f\n", GetHighResTime() - startTime);
}

void ShutDown()
{
    SaveSettingsServices();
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
    {
        ProfileScope section("InputManagerAdvance");
        GetPlatform().PumpEvents();
        if (GetPlatform().TakeCloseRequest() || TakeCloseSignal())
            RequestAppExit();
    }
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
    if (pacer.ShouldDraw(now, false)) {
        ProfileScope flip("Flip");
        pacer.FrameDrawn(now);
    }
    pacer.FrameEnded();
    SetProfilerRendering(false);
    ProfileEnd();
}

double GetFrameDuration()
{
    return Loop().frameDuration;
}

int AppMain(std::string const &file)
{
    StartUp(file);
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

// A document view at full HD (1920 x 1080) with the services it needs, driven one frame
// at a time on a clock of its own, and the timing of frames in processor and wall time.
#pragma once

#include "bench/CSource.h"

#include "document/Document.h"
#include "docview/DocView.h"
#include "foundation/Bitmap.h"
#include "foundation/HighResTime.h"
#include "foundation/Service.h"
#include "foundation/TextRenderer.h"
#include "gui/GuiManager.h"
#include "platform/InputManager.h"
#include "settings/DefaultSettings.h"
#include "settings/PrefsManager.h"
#include "syntax/SyntaxFileReader.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <memory>
#include <string>

namespace bench {
constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;

// Member order matters: each service wrapper is declared after the object it refers to, so it is
// destroyed before that object. The document gets a bare pointer to language, which was itself
// read with prefs, so both have to outlast the view.
struct Screen {
    Fonts fonts;
    InputManager input;
    Bitmap backBuffer{kScreenWidth, kScreenHeight};
    std::unique_ptr<PrefsManager> prefs = std::make_unique<PrefsManager>();
    std::unique_ptr<HighlighterLanguage> language;
    std::unique_ptr<ScopedService<Fonts>> fontService;
    std::unique_ptr<ScopedService<InputManager>> inputService;
    std::unique_ptr<ScopedService<PrefsManager>> prefsService;
    std::unique_ptr<GuiManager> gui;
    std::unique_ptr<ScopedService<GuiManager>> guiService;
    std::unique_ptr<DocView> view;
    double now = 1000.0;

    explicit Screen(char const *languageName = "c")
    {
        fonts.prop = CreateTextRenderer("DejaVu Sans", 8);
        fonts.main = CreateTextRenderer("DejaVu Sans Mono", 10);
        // Fonts, settings and input are installed before the GuiManager and the view are built, so
        // that they are already in place for the constructors.
        fontService = std::make_unique<ScopedService<Fonts>>(fonts);
        RegisterDefaultSettings(*prefs);
        prefsService = std::make_unique<ScopedService<PrefsManager>>(*prefs);
        input.SetClientSize(kScreenWidth, kScreenHeight);
        inputService = std::make_unique<ScopedService<InputManager>>(input);
        SetBackBuffer(&backBuffer);
        gui = std::make_unique<GuiManager>();
        guiService = std::make_unique<ScopedService<GuiManager>>(*gui);
        language = ReadSyntaxFile(BenchSourceDirectory() + "/../data/syntax/" + languageName + ".syntax", prefs.get());
        view = std::make_unique<DocView>(gui.get());
        // The view's time moves only when Frame adds to now, however long a frame really takes.
        view->SetClock([this] { return now; });
        view->SetRect(0, 0, kScreenWidth, kScreenHeight);
        gui->SetFocus(view.get());
    }
    ~Screen()
    {
        // The view goes first, while all it was given still exists; the back buffer is then
        // unregistered before the bitmap is destroyed with the members.
        view.reset();
        SetBackBuffer(nullptr);
    }
    bool Load(std::string const &path)
    {
        bool const loaded = view->GetDocument().Load(path);
        // Done even when loading failed; the Screen keeps the ownership of language.
        view->GetDocument().SetLanguage(language.get());
        return loaded;
    }
    // One frame: input, the view's step, its drawing.
    void Frame()
    {
        // A fixed step: 60 calls take now from 1000 to about 1001 on any machine. It comes first,
        // so that input and view share the new time.
        now += 1.0 / 60.0;
        input.Publish(now);
        view->Advance();
        view->Render();
        benchmark::DoNotOptimize(backBuffer.Pixels());
    }
};

// Counts the calling thread alone: work done on other threads is not in this figure.
inline double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The slowest frame, in wall time and in processor time.
struct Slowest {
    double wall = 0.0;
    double cpu = 0.0;
    double wallStart = 0.0;
    double cpuStart = 0.0;
    void Start()
    {
        wallStart = GetHighResTime();
        cpuStart = ThreadCpuSeconds();
    }
    // Needs a Start before it. The two maxima are kept apart and may come from different frames: 3
    // ms wall with 1 ms cpu, then 2 ms with 2 ms, leaves 3 and 2.
    void Stop()
    {
        wall = std::max(wall, GetHighResTime() - wallStart);
        cpu = std::max(cpu, ThreadCpuSeconds() - cpuStart);
    }
    void Report(benchmark::State &state, char const *name) const
    {
        state.counters[std::string(name) + "_wall_ms"] = wall * 1e3;
        state.counters[std::string(name) + "_cpu_ms"] = cpu * 1e3;
    }
};

} // namespace bench

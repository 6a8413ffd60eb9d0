// What a key costs the whole program: the real frame loop (input, the GUI manager's
// update, drawing and the pacer's rests) over the main window's widget tree at its first
// size, 800 x 600, and at full HD, on the fake platform. A rest takes no time here: the clock is the real
// one plus every rest skipped, so a frame costs what it really costs and the loop's pacing
// is what it would be. Processor time is the whole process's, every frame included.
//
// Targets: 20 Page Downs through a document of 2 million lines, each followed by the
// frames of its glide, at most 100 ms in all; a character typed at the end of a line
// wider than the view, with every frame it causes, at most 3 ms.
#include "app/AppMain.h"
#include "bindings/KeyboardShortcuts.h"
#include "docmanager/DocViewManager.h"
#include "document/Document.h"
#include "docview/DocView.h"
#include "foundation/HighResTime.h"
#include "foundation/ProgramPaths.h"
#include "foundation/ResourceManager.h"
#include "foundation/Service.h"
#include "foundation/TextRenderer.h"
#include "gui/GuiManager.h"
#include "gui/WidgetTree.h"
#include "platform/AppWindow.h"
#include "platform/FramePacer.h"
#include "platform/InputManager.h"
#include "settings/PrefsManager.h"
#include "settings/SettingsServices.h"
#include "settings/WidgetHistory.h"
#include "syntax/LanguageList.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/TempDir.h"

#include "bench/CSource.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

constexpr int kPageDownKey = 34;

class Program {
public:
    Program(std::string const &file, int width, int height)
    {
        m_paths.homeDirectory = m_home.Path();
        m_paths.dataDirectory = BenchSourceDirectory() + "/../data";
        m_paths.programDirectory = m_home.Path();
        GetFramePacer() = FramePacer(); // nothing drawn yet on this program's clock
        SetFrameClock([this] { return Now(); });
        m_fonts.prop = CreateTextRenderer("DejaVu Sans", 8);
        m_fonts.main = CreateTextRenderer("DejaVu Sans Mono", 10);
        m_services.AddUnowned<Fonts>(m_fonts);
        m_services.Add<KeyboardShortcuts>(LoadKeyboardShortcuts(DataPath("config_keys.txt")));
        m_services.Add<PrefsManager>(CreateLocalSettings(HomePath("local_settings.txt")));
        m_services.Add<WidgetHistory>(CreateWidgetHistory(HomePath("widget_history.txt")));
        m_services.Add<ResourceManager>(CreateStartupResourceManager(m_paths.dataDirectory));
        m_input = m_services.Add<InputManager>(std::make_unique<InputManager>());
        m_input->SetClock([this] { return Now(); });
        m_services.Add<AppWindow>(CreateAppWindow(0, 0, width, height, false));
        m_gui = m_services.Add<GuiManager>(std::make_unique<GuiManager>());
        m_services.Add<LanguageList>(LoadProgramLanguages());
        BuildWidgetTree(*m_gui);
        m_services.AddUnowned<WidgetTreeLookup>(*m_gui);
        m_manager = InstallDocViewManager(*m_gui, file);
        if (DocView *view = View()) {
            view->SetClock([this] { return Now(); });
            m_gui->SetFocus(view);
        }
        m_platform.m_restInstead = [this](double seconds) { m_skipped += seconds; };
        FramesUntilRest(); // laid out, drawn and the syntax states warmed
    }
    ~Program()
    {
        m_services.Clear();
        SetFrameClock({});
    }

    DocView *View() { return m_manager ? m_manager->ViewAt(m_manager->Current()) : nullptr; }
    int FramesPresented() const { return m_platform.m_framesPresented; }

    // The key goes down and up between two frames, as a quick press does.
    void PressKey(int code)
    {
        m_platform.QueueInput([this, code] {
            m_input->OnKeyDown(code);
            m_input->OnKeyUp(code);
        });
    }
    void Type(char const *text)
    {
        m_platform.QueueInput([this, text] { m_input->OnText(text); });
    }

    // The frame loop until it rests for longer than a frame: what was asked is drawn and
    // nothing moves any more (the cursor's blink may still come due later).
    void FramesUntilRest()
    {
        for (int frame = 0; frame < 100000; ++frame) {
            size_t const waits = m_platform.m_waits.size();
            RunFrame();
            if (m_platform.m_waits.size() > waits && m_platform.m_waits.back() > 0.1)
                return;
        }
    }

private:
    double Now() const { return GetHighResTime() + m_skipped; }

    FakePlatform m_platform;
    TempDir m_home{"plinket-bench"};
    ProgramPaths m_paths;
    ScopedService<ProgramPaths> m_pathsService{m_paths};
    double m_skipped = 0.0;
    Fonts m_fonts;
    ServiceStack m_services;
    InputManager *m_input = nullptr;
    GuiManager *m_gui = nullptr;
    DocViewManager *m_manager = nullptr;
};

void BM_TwentyPageDownsThroughTwoMillionLines(benchmark::State &state)
{
    Program program(BigCFile(), static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    DocView *view = program.View();
    if (!view || view->GetDocument().LineCount() < 2000000) {
        state.SkipWithError("could not load the 2 million lines");
        return;
    }
    int const before = program.FramesPresented();
    int pageDowns = 0;
    for (auto _ : state) {
        for (int i = 0; i < 20; ++i, ++pageDowns) {
            program.PressKey(kPageDownKey);
            program.FramesUntilRest();
        }
    }
    double const frames = program.FramesPresented() - before;
    state.counters["frames_per_page_down"] = frames / std::max(pageDowns, 1);
    state.counters["cursor_line"] = view->GetDocument().CursorY();
}
BENCHMARK(BM_TwentyPageDownsThroughTwoMillionLines)
    ->Args({800, 600})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(5);

void BM_TypeAtTheEndOfALineWiderThanTheView(benchmark::State &state)
{
    TempDir directory("plinket-bench");
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += CLine(i) + (i == 100 ? " " + std::string(400, 'w') : "") + "\n";
    Program program(directory.Write("wide.c", text), static_cast<int>(state.range(0)),
                    static_cast<int>(state.range(1)));
    DocView *view = program.View();
    if (!view) {
        state.SkipWithError("no document view");
        return;
    }
    Document &doc = view->GetDocument();
    doc.SetCursor(doc.LineLength(100), 100, false);
    program.FramesUntilRest();
    int const before = program.FramesPresented();
    int typed = 0;
    for (auto _ : state) {
        program.Type("x");
        program.FramesUntilRest();
        ++typed;
    }
    double const frames = program.FramesPresented() - before;
    state.counters["frames_per_character"] = frames / std::max(typed, 1);
}
BENCHMARK(BM_TypeAtTheEndOfALineWiderThanTheView)
    ->Args({800, 600})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

} // namespace

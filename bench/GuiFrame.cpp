// One frame of the GUI at full HD: the whole widget tree laid out, advanced and drawn,
// every placeholder filled with a screen of code-like text in the main font (as the
// document, list and output views will be). Target: under 2 ms per frame.
#include "foundation/Bitmap.h"
#include "foundation/Service.h"
#include "foundation/TextRenderer.h"
#include "gui/GuiManager.h"
#include "gui/PlaceholderWidget.h"
#include "gui/WidgetTree.h"
#include "platform/InputManager.h"

#include "bench/ScreenOfText.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;

void FillPlaceholders(GuiManager &gui, std::vector<std::string> const &text)
{
    for (char const *name : {"DocViewManager", "BLANK_FOR_DOCVIEW_MANAGER", "SearchResultsView", "PythonOutput",
                             "SettingsView", "CommandHistory"})
        if (auto *placeholder = dynamic_cast<PlaceholderWidget *>(gui.GetWidgetByName(name)))
            placeholder->SetLines(text);
}

void BM_GuiAdvanceAndRender(benchmark::State &state)
{
    Fonts fonts;
    fonts.prop = CreateTextRenderer("DejaVu Sans", 8);
    fonts.main = CreateTextRenderer("DejaVu Sans Mono", 10);
    ScopedService<Fonts> installedFonts(fonts);
    InputManager input;
    ScopedService<InputManager> installedInput(input);
    input.SetClientSize(kScreenWidth, kScreenHeight);
    Bitmap backBuffer(kScreenWidth, kScreenHeight);
    SetBackBuffer(&backBuffer);
    {
        GuiManager gui;
        ScopedService<GuiManager> service(gui);
        BuildWidgetTree(gui);
        FillPlaceholders(gui, ScreenOfText(100));
        double now = 0.0;
        for (auto _ : state) {
            now += 1.0 / 60.0;
            input.Publish(now);
            // What Advance does with a window: the layout follows it every frame.
            gui.SetRect(0, 0, kScreenWidth, kScreenHeight);
            gui.Advance();
            gui.Render();
            benchmark::DoNotOptimize(backBuffer.Pixels());
        }
    }
    SetBackBuffer(nullptr);
}
BENCHMARK(BM_GuiAdvanceAndRender)->Unit(benchmark::kMillisecond);

} // namespace

// The document manager with 1,000 open files at full HD: one frame of the GUI (the panel
// listing them and the current document's view, laid out, advanced and drawn) and
// switching the current document. Targets: a frame under 2 ms, a switch under 1 ms.
#include "docmanager/DocViewManager.h"
#include "docmanager/FileUpdateWatcher.h"
#include "foundation/Bitmap.h"
#include "foundation/Service.h"
#include "foundation/TextRenderer.h"
#include "gui/GuiManager.h"
#include "gui/WidgetTree.h"
#include "platform/InputManager.h"
#include "tests/support/TempDir.h"

#include "bench/ScreenOfText.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;
constexpr int kDocuments = 1000;

// The fonts, input, back buffer, file watcher and GUI with 1,000 files open, in 50 folders.
class ThousandDocuments {
public:
    ThousandDocuments()
    {
        m_fonts.prop = CreateTextRenderer("DejaVu Sans", 8);
        m_fonts.main = CreateTextRenderer("DejaVu Sans Mono", 10);
        m_input.SetClientSize(kScreenWidth, kScreenHeight);
        SetBackBuffer(&m_backBuffer);
        BuildWidgetTree(m_gui);
        m_manager = InstallDocViewManager(m_gui, "");
        std::string text;
        for (std::string const &line : ScreenOfText(60))
            text += line + "\n";
        for (int i = 0; i < kDocuments; ++i)
            m_manager->OpenDoc(m_dir.Write("folder" + std::to_string(i % 50) + "/file" + std::to_string(i) + ".cpp",
                                           text));
    }
    ~ThousandDocuments() { SetBackBuffer(nullptr); }

    void Frame()
    {
        m_now += 1.0 / 60.0;
        m_input.Publish(m_now);
        m_gui.SetRect(0, 0, kScreenWidth, kScreenHeight);
        m_gui.Advance();
        m_gui.Render();
        benchmark::DoNotOptimize(m_backBuffer.Pixels());
    }
    DocViewManager &Manager() { return *m_manager; }

private:
    Fonts m_fonts;
    ScopedService<Fonts> m_installedFonts{m_fonts};
    InputManager m_input;
    ScopedService<InputManager> m_installedInput{m_input};
    FileUpdateWatcher m_watcher;
    ScopedService<FileWatch> m_installedWatcher{m_watcher};
    Bitmap m_backBuffer{kScreenWidth, kScreenHeight};
    GuiManager m_gui;
    ScopedService<GuiManager> m_installedGui{m_gui};
    TempDir m_dir{"plinket-bench"};
    DocViewManager *m_manager = nullptr;
    double m_now = 0.0;
};

void BM_FrameWithAThousandDocuments(benchmark::State &state)
{
    ThousandDocuments world;
    world.Frame();
    for (auto _ : state)
        world.Frame();
}
BENCHMARK(BM_FrameWithAThousandDocuments)->Unit(benchmark::kMillisecond);

void BM_SwitchAmongAThousandDocuments(benchmark::State &state)
{
    ThousandDocuments world;
    world.Frame();
    int next = 0;
    for (auto _ : state) {
        next = (next + 337) % kDocuments;
        world.Manager().MakeDocCurrent(next);
    }
}
BENCHMARK(BM_SwitchAmongAThousandDocuments)->Unit(benchmark::kMicrosecond);

} // namespace

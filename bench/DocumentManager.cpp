// The document manager with 1,000 open files at full HD: one frame of the GUI (the panel
// listing them and the current document's view, laid out, advanced and drawn) and
// switching the current document. Targets: a frame under 2 ms, a switch under 1 ms.
#include "bench/ManagerScreen.h"
#include "bench/ScreenOfText.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kDocuments = 1000;

// The window with 1,000 files open, in 50 folders.
class ThousandDocuments {
public:
    ThousandDocuments()
    {
        std::string text;
        for (std::string const &line : ScreenOfText(60))
            text += line + "\n";
        for (int i = 0; i < kDocuments; ++i)
            Manager().OpenDoc(
                m_screen.Dir().Write("folder" + std::to_string(i % 50) + "/file" + std::to_string(i) + ".cpp", text));
    }

    void Frame() { m_screen.Frame(); }
    DocViewManager &Manager() { return m_screen.Manager(); }

private:
    bench::ManagerScreen m_screen;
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

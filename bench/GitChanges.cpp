// The gutter's marks against the git index for a C file of 100,000 lines (about 4 MB) in
// a repository: a character typed on the screen, then frames as fast as they come until
// the bar shows the change (and, typed again as a backspace, until it no longer does).
// Targets: the marks on screen within 100 ms of the keystroke, no frame over 4 ms. The
// comparison runs off the main thread; the frames pay for the copy of the text handed to
// it and for taking its answer.
//
// Reported: "marks_latency_ms", the slowest time from the keystroke to the frame that
// draws its mark (wall time), and the slowest frame on the way in wall and processor time.
#include "bench/CSource.h"
#include "bench/ViewScreen.h"
#include "document/Document.h"
#include "document/GitChangeTracker.h"
#include "tests/support/TestGitRepository.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using bench::Screen;
using bench::Slowest;

constexpr int kLines = 100000;

bool MarksShow(DocView const &view, bool changed, int line)
{
    std::vector<LineChangeRange> const &changes = view.GetGitChanges().Changes();
    if (!changed)
        return changes.empty();
    return changes.size() == 1 && changes[0].kind == LineChange::Changed && changes[0].firstLine == line;
}

void BM_MarksAfterAnEditOf100000Lines(benchmark::State &state)
{
    TestGitRepository repository;
    std::string text;
    for (int i = 0; i < kLines; ++i)
        text += CLine(i) + "\n";
    std::string const path = repository.Write("big.c", text);
    Screen screen;
    if (!repository.IsReady() || !repository.CommitAll() || !screen.Load(path)) {
        state.SkipWithError("git, the repository or the file is missing");
        return;
    }
    Document &doc = screen.view->GetDocument();
    int const line = kLines / 2;
    doc.SetCursor(0, line, false);
    for (int i = 0; i < 200; ++i)
        screen.Frame();
    screen.view->GetGitChanges().WaitForComparison();
    screen.Frame();
    Slowest frames;
    double latency = 0.0;
    bool changed = false;
    for (auto _ : state) {
        double const typed = GetHighResTime();
        changed = !changed;
        Slowest frame;
        frame.Start();
        screen.view->HandleCommand("bench", "insert_text", changed ? "x" : "\x08");
        screen.Frame();
        frame.Stop();
        while (!MarksShow(*screen.view, changed, line)) {
            if (GetHighResTime() - typed > 5.0) {
                state.SkipWithError("the marks did not come");
                return;
            }
            frame.Start();
            screen.Frame();
            frame.Stop();
        }
        latency = std::max(latency, GetHighResTime() - typed);
        frames.wall = std::max(frames.wall, frame.wall);
        frames.cpu = std::max(frames.cpu, frame.cpu);
    }
    state.counters["marks_latency_ms"] = latency * 1e3;
    frames.Report(state, "max_frame");
    state.counters["lines"] = doc.LineCount();
}
BENCHMARK(BM_MarksAfterAnEditOf100000Lines)->Unit(benchmark::kMillisecond)->Iterations(100);

} // namespace

// The document view at full HD (1920 x 1080) on highlighted C. Targets, each frame under
// 2 ms: drawing a screen (also with line numbers, blanks and indentation guides shown, and
// with long lines wrapped); paging down through a 100 MB file of 2 million lines, the frames
// at its end included (every frame's time is taken, and the slowest is reported); typing a
// character into a 10 MB line and drawing the frame after it.
//
// Wall and CPU time are both reported (the machine may be shared): "max_frame_ms" is wall
// time, as a user sees it.
#include "bench/CSource.h"
#include "bench/ViewScreen.h"
#include "document/Document.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

using bench::Screen;
using bench::Slowest;


// Arguments: the marks beside and on the text (line numbers, every blank and line end, the
// indentation guides) all on (1) or all off (0); soft wrap on (1) or off (0), where the
// lines are made long enough (six lines of C in one) that most of them wrap.
void BM_RenderScreenOfC(benchmark::State &state)
{
    Screen screen;
    int const marks = static_cast<int>(state.range(0));
    int const wrap = static_cast<int>(state.range(1));
    screen.prefs->SetInt("ShowLineNumbers", marks);
    screen.prefs->SetInt("ShowWhitespace", 2 * marks); // line ends too
    screen.prefs->SetInt("IndentGuides", marks);
    screen.prefs->SetInt("WordWrap", wrap);
    TempDir directory("plinket-bench");
    std::string text;
    for (int i = 0; i < 5000; ++i) {
        text += CLine(i);
        for (int more = 1; wrap && more < 6; ++more)
            text += " " + CLine(i + more);
        text += "\n";
    }
    if (!screen.Load(directory.Write("screen.c", text)) || !screen.language) {
        state.SkipWithError("could not load the text or the C language");
        return;
    }
    screen.view->GetDocument().SetCursor(0, 2500, false);
    for (int i = 0; i < 200; ++i)
        screen.Frame(); // scrolled there and settled
    for (auto _ : state)
        screen.view->Render();
}
BENCHMARK(BM_RenderScreenOfC)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 1})
    ->ArgNames({"marks", "wrap"})
    ->Unit(benchmark::kMillisecond);

// Paging down, one PgDn and one frame per iteration, from the top to the end of the file
// and on from the top again.
void BM_PageDownThrough100MB(benchmark::State &state)
{
    Screen screen;
    if (!screen.Load(BigCFile())) {
        state.SkipWithError("could not load the 100 MB file");
        return;
    }
    Document &doc = screen.view->GetDocument();
    Slowest slowest;
    Slowest atEnd;
    int passes = 0;
    int frameIndex = 0;
    int slowestFrame = 0;
    for (auto _ : state) {
        Slowest frame;
        frame.Start();
        if (doc.CursorY() >= doc.LineCount() - 1) {
            doc.SetCursor(0, 0, false);
            ++passes;
        } else {
            screen.view->HandleCommand("bench", "PageDown", "");
        }
        screen.Frame();
        frame.Stop();
        if (frame.cpu > slowest.cpu)
            slowestFrame = frameIndex;
        ++frameIndex;
        slowest.wall = std::max(slowest.wall, frame.wall);
        slowest.cpu = std::max(slowest.cpu, frame.cpu);
        if (doc.CursorY() > doc.LineCount() - 200) {
            atEnd.wall = std::max(atEnd.wall, frame.wall);
            atEnd.cpu = std::max(atEnd.cpu, frame.cpu);
        }
    }
    slowest.Report(state, "max_frame");
    atEnd.Report(state, "max_frame_at_end");
    state.counters["passes"] = passes;
    state.counters["slowest_frame_index"] = slowestFrame;
    state.counters["lines"] = doc.LineCount();
}
BENCHMARK(BM_PageDownThrough100MB)->Unit(benchmark::kMillisecond)->Iterations(40000);

// One typed character into a line of 10 MB, then the frame: at the line's end (arg 0) or
// in its middle (arg 1).
void BM_TypeIntoTenMegabyteLine(benchmark::State &state)
{
    Screen screen;
    TempDir directory("plinket-bench");
    std::string line;
    for (int i = 0; line.size() < 10u * 1000 * 1000; ++i)
        line += CLine(i % 8) + " ";
    if (!screen.Load(directory.Write("long.c", "int first;\n" + line + "\nint last;\n"))) {
        state.SkipWithError("could not load the long line");
        return;
    }
    Document &doc = screen.view->GetDocument();
    int const x = state.range(0) == 0 ? doc.LineLength(1) : doc.LineLength(1) / 2;
    doc.SetCursor(x, 1, false);
    for (int i = 0; i < 200; ++i)
        screen.Frame();
    Slowest slowest;
    for (auto _ : state) {
        slowest.Start();
        screen.view->HandleCommand("bench", "insert_text", "x");
        screen.Frame();
        slowest.Stop();
    }
    slowest.Report(state, "max_frame");
}
BENCHMARK(BM_TypeIntoTenMegabyteLine)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

// The minimap on the 100 MB C file of 2 million lines at full HD. Target: a frame with the
// minimap at most 2 ms, whether the view rests, pages down (the picture moves by a page's
// worth of rows and paints the new ones) or jumps far (every row painted anew, reported
// apart as the worst case).
//
// Reported: the slowest frame in wall and processor time; the jump's frames as
// "max_jump_frame".
#include "bench/CSource.h"
#include "bench/ViewScreen.h"
#include "document/Document.h"
#include "docview/Minimap.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using bench::Screen;
using bench::Slowest;

bool LoadWithMinimap(Screen &screen, benchmark::State &state, bool shown = true)
{
    screen.prefs->SetInt("ShowMinimap", shown ? 1 : 0);
    if (!screen.Load(BigCFile())) {
        state.SkipWithError("could not load the 100 MB file");
        return false;
    }
    for (int i = 0; i < 100; ++i)
        screen.Frame();
    if (shown && screen.view->MinimapWidth() == 0) {
        state.SkipWithError("the minimap is not shown");
        return false;
    }
    return true;
}

// A frame of a view at rest in the middle of the file.
void BM_FrameWithTheMinimapAtRest(benchmark::State &state)
{
    Screen screen;
    if (!LoadWithMinimap(screen, state))
        return;
    screen.view->GetDocument().SetCursor(0, 1000000, false);
    for (int i = 0; i < 200; ++i)
        screen.Frame();
    Slowest slowest;
    for (auto _ : state) {
        slowest.Start();
        screen.Frame();
        slowest.Stop();
    }
    slowest.Report(state, "max_frame");
}
BENCHMARK(BM_FrameWithTheMinimapAtRest)->Unit(benchmark::kMillisecond);

// PgDn and a frame each iteration, from the top on; every fiftieth a jump to a place far
// away (the end and the top in turn) whose frames, with the glide's that follow, are
// reported apart: the view's own first walk of the syntax states down there costs more than
// the frame's budget with or without the minimap. Argument: the
// minimap shown (1) or not (0), the same frames without it beside.
void BM_PageAndJumpWithTheMinimap(benchmark::State &state)
{
    Screen screen;
    if (!LoadWithMinimap(screen, state, state.range(0) != 0))
        return;
    Document &doc = screen.view->GetDocument();
    Slowest paging;
    Slowest jumping;
    int iteration = 0;
    int painted = 0;
    int slowestFrame = 0;
    for (auto _ : state) {
        ++iteration;
        bool const jump = iteration % 50 == 0;
        bool const afterJump = iteration % 50 < 30; // the glide there and its settling
        Slowest frame;
        frame.Start();
        if (jump)
            doc.SetCursor(0, doc.CursorY() > doc.LineCount() / 2 ? 0 : doc.LineCount() - 1, false);
        else
            screen.view->HandleCommand("bench", "PageDown", "");
        screen.Frame();
        frame.Stop();
        painted = std::max(painted, screen.view->GetMinimap().RowsPaintedLastUpdate());
        if (!afterJump && frame.wall > paging.wall)
            slowestFrame = iteration;
        Slowest &kind = afterJump ? jumping : paging;
        kind.wall = std::max(kind.wall, frame.wall);
        kind.cpu = std::max(kind.cpu, frame.cpu);
    }
    paging.Report(state, "max_frame");
    jumping.Report(state, "max_jump_frame");
    state.counters["most_rows_painted"] = painted;
    state.counters["slowest_frame_index"] = slowestFrame;
}
BENCHMARK(BM_PageAndJumpWithTheMinimap)
    ->Arg(1)
    ->Arg(0)
    ->ArgName("minimap")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5000);

} // namespace

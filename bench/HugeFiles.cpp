// Keys in huge documents: the processor time of one key and of every frame it causes
// (until the scroll glide comes to rest), in a 100 MB file of one line of JSON, in a line
// of C of 100 MB with lines after it in view, in a 1 GB file of ordinary lines of C, and in
// the 100 MB line wrapped at the view's width. Target: each key at most 2 ms. Every key starts from
// a place of its own (far apart along the line, or a random line of the big file), so
// that no key finds what the one before it worked out.
//
// The first screen of the 1 GB file is timed from the start of its load.
//
// Counters: key_cpu_ms (mean over the keys), max_key_cpu_ms (the slowest, usually the
// first, which may build what later keys reuse: the first edit of a loaded long line copies
// it into a buffer of its own), later_key_cpu_ms (the mean of the keys after the first), frames (mean frames a key causes), and
// first_frame_cpu_ms and max_first_frame_cpu_ms for the key with only its first frame (the
// rest of a glide costs what drawing any screen costs).
// The files are generated in a temporary directory under /tmp and deleted at exit.
#include "bench/ViewScreen.h"
#include "document/Document.h"
#include "document/LoadMonitor.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace {

using bench::Screen;
using bench::ThreadCpuSeconds;

constexpr size_t kLongLineBytes = 100u * 1000 * 1000;
constexpr size_t kBigFileBytes = 1000u * 1000 * 1000;
constexpr int kMaxFramesPerKey = 600; // ten seconds of frames: a glide that never rests fails

// Writes the text made by piece(i) again and again until the file holds at least `bytes`.
template <typename Piece>
std::string WriteRepeated(TempDir &directory, char const *name, size_t bytes, Piece piece, char const *tail)
{
    std::string const path = directory.File(name);
    FILE *out = std::fopen(path.c_str(), "wb");
    if (!out)
        std::abort();
    std::string chunk;
    size_t written = 0;
    for (int i = 0; written + chunk.size() < bytes; ++i) {
        chunk += piece(i);
        if (chunk.size() >= (1u << 20)) {
            written += std::fwrite(chunk.data(), 1, chunk.size(), out);
            chunk.clear();
        }
    }
    chunk += tail;
    std::fwrite(chunk.data(), 1, chunk.size(), out);
    std::fclose(out);
    return path;
}

TempDir &Directory()
{
    static TempDir directory("plinket-bench");
    return directory;
}

// One line of JSON records: words, numbers, strings and brackets.
std::string const &LongLineFile()
{
    static std::string const path = WriteRepeated(
        Directory(), "line.json", kLongLineBytes,
        [](int i) {
            return "{\"id\": " + std::to_string(i) + ", \"name\": \"item number " + std::to_string(i % 977) +
                   "\", \"tags\": [\"red\", \"blue\"], \"value\": 3.25, \"ok\": true}, ";
        },
        "{}]");
    return path;
}

// One line of C of 100 MB with block comments and strings along it, and short lines after
// it on the same screen: each edit in the long line asks again whether a comment is open
// at its end.
std::string const &LongCLineAboveLinesFile()
{
    static std::string const path = WriteRepeated(
        Directory(), "long-line-above.c", kLongLineBytes,
        [](int i) { return "x = f(" + std::to_string(i) + ", \"text\"); /* note */ y += 2; "; },
        "\nint after1;\nint after2;\n/* a comment */\nint after3;\n");
    return path;
}

// Lines of C, 50 bytes on average.
std::string const &GigabyteFile()
{
    static std::string const path = WriteRepeated(
        Directory(), "big.c", kBigFileBytes,
        [](int i) {
            static char const *const lines[] = {
                "static int compute_total(const int *values, int n) {\n",
                "    for (int k = 0; k < n; ++k) total += values[k];\n",
                "    printf(\"%d items, %s\\n\", count, name); // report\n",
                "/* A block comment that opens and closes here. */\n",
                "    if (m_scrollY > 4096) return -1; else x = 0x1f;\n",
                "}\n",
            };
            return std::string(lines[i % 6]);
        },
        "int last;\n");
    return path;
}

struct Key {
    char const *name;
    char const *command;
    char const *argument;
    bool selecting; // the key extends a selection of a few megabytes (or lines)
};

// Indexed by the benchmark's argument.
constexpr Key kKeys[] = {
    {"Type", "insert_text", "x", false},
    {"Backspace", "insert_text", "\b", false},
    {"Delete", "insert_text", "\x7f", false},
    {"Home", "CursorHome", "", false},
    {"End", "CursorEnd", "", false},
    {"WordLeft", "CursorWordLeft", "", false},
    {"WordRight", "CursorWordRight", "", false},
    {"PageDown", "PageDown", "", false},
    {"ShiftWordRight", "CursorWordRight", "select=true", true},
    // The wrapped line's keys only.
    {"PageUp", "PageUp", "", false},
    {"Down", "CursorDown", "", false},
    {"Up", "CursorUp", "", false},
};
constexpr int kKeyCount = 9; // the keys of every file

bool Settled(Screen const &screen)
{
    ScrollTarget const &scroll = screen.view->Scroll();
    return scroll.m_scrollX == scroll.m_targetX && scroll.m_scrollY == scroll.m_targetY;
}

// Frames until the glide rests; how many were drawn.
int FramesUntilSettled(Screen &screen)
{
    int frames = 0;
    do {
        screen.Frame();
        ++frames;
    } while (!Settled(screen) && frames < kMaxFramesPerKey);
    return frames;
}

// Places the cursor at the next starting place (untimed, with the frames that scroll
// there), then times the key and its frames.
template <typename Place>
void TimeKeys(benchmark::State &state, Screen &screen, Place place)
{
    Key const &key = kKeys[state.range(0)];
    state.SetLabel(key.name);
    double total = 0.0, slowest = 0.0, firstTotal = 0.0, firstSlowest = 0.0, firstKey = 0.0;
    int64_t frames = 0, keys = 0;
    for (auto _ : state) {
        state.PauseTiming();
        place(keys);
        FramesUntilSettled(screen);
        state.ResumeTiming();
        double const start = ThreadCpuSeconds();
        screen.view->HandleCommand("bench", key.command, key.argument);
        screen.Frame();
        double const first = ThreadCpuSeconds() - start;
        firstTotal += first;
        firstSlowest = std::max(firstSlowest, first);
        frames += 1 + (Settled(screen) ? 0 : FramesUntilSettled(screen));
        double const spent = ThreadCpuSeconds() - start;
        total += spent;
        slowest = std::max(slowest, spent);
        if (keys == 0)
            firstKey = spent;
        ++keys;
    }
    state.counters["key_cpu_ms"] = keys ? total / static_cast<double>(keys) * 1e3 : 0.0;
    state.counters["max_key_cpu_ms"] = slowest * 1e3;
    state.counters["later_key_cpu_ms"] = keys > 1 ? (total - firstKey) / static_cast<double>(keys - 1) * 1e3 : 0.0;
    state.counters["first_frame_cpu_ms"] = keys ? firstTotal / static_cast<double>(keys) * 1e3 : 0.0;
    state.counters["max_first_frame_cpu_ms"] = firstSlowest * 1e3;
    state.counters["frames"] = keys ? static_cast<double>(frames) / static_cast<double>(keys) : 0.0;
}

void BM_KeyOn100MBLine(benchmark::State &state)
{
    Screen screen("json");
    if (!screen.Load(LongLineFile()) || !screen.language) {
        state.SkipWithError("could not load the long line or the JSON language");
        return;
    }
    Document &doc = screen.view->GetDocument();
    TimeKeys(state, screen, [&](int64_t k) {
        // Along the line in steps of a little over 1 MB, from near its start.
        int const length = doc.LineLength(0);
        int const x = static_cast<int>((1000 + k * 1000003) % (length - 1000) + 500);
        bool const selecting = kKeys[state.range(0)].selecting;
        doc.SetCursor(selecting ? x / 2 : x, 0, false);
        doc.SetCursor(x, 0, selecting);
    });
}
BENCHMARK(BM_KeyOn100MBLine)->DenseRange(0, kKeyCount - 1)->Unit(benchmark::kMillisecond)->Iterations(30);

// End just after a letter typed far along the line (the typing untimed): the colours at
// the end of the line come from the syntax states the edit moved, confirmed by a short walk
// from the edit, instead of a walk from the edit to the end of the line.
void BM_EndAfterAnEditOn100MBLine(benchmark::State &state)
{
    Screen screen("json");
    if (!screen.Load(LongLineFile()) || !screen.language) {
        state.SkipWithError("could not load the long line or the JSON language");
        return;
    }
    Document &doc = screen.view->GetDocument();
    screen.view->HandleCommand("bench", "CursorEnd", ""); // the end's colours once, as after a first visit
    FramesUntilSettled(screen);
    TimeKeys(state, screen, [&](int64_t k) {
        int const length = doc.LineLength(0);
        int const x = static_cast<int>((1000 + k * 1000003) % (length - 1000) + 500);
        doc.SetCursor(x, 0, false);
        screen.view->HandleCommand("bench", "insert_text", "x");
        FramesUntilSettled(screen);
    });
}
BENCHMARK(BM_EndAfterAnEditOn100MBLine)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(30);

// Each key at a place of its own far along the first line.
void TimeKeysAlongTheFirstLine(benchmark::State &state, Screen &screen)
{
    Document &doc = screen.view->GetDocument();
    TimeKeys(state, screen, [&](int64_t k) {
        int const length = doc.LineLength(0);
        int const x = static_cast<int>((1000 + k * 1000003) % (length - 1000) + 500);
        doc.SetCursor(x, 0, false);
    });
}

// Typing, Backspace and Delete in the long line with the lines after it in view.
void BM_KeyOn100MBLineAboveLines(benchmark::State &state)
{
    Screen screen("c");
    if (!screen.Load(LongCLineAboveLinesFile()) || !screen.language) {
        state.SkipWithError("could not load the long line or the C language");
        return;
    }
    TimeKeysAlongTheFirstLine(state, screen);
}
BENCHMARK(BM_KeyOn100MBLineAboveLines)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(30);

// The same line wrapped at the view's width: typing, paging and moving by rows, each key
// and its frames.
void BM_KeyOnWrapped100MBLine(benchmark::State &state)
{
    Screen screen("json");
    screen.prefs->SetInt("WordWrap", 1);
    if (!screen.Load(LongLineFile()) || !screen.language) {
        state.SkipWithError("could not load the long line or the JSON language");
        return;
    }
    TimeKeysAlongTheFirstLine(state, screen);
}
BENCHMARK(BM_KeyOnWrapped100MBLine)
    ->Arg(0)  // Type
    ->Arg(1)  // Backspace
    ->Arg(2)  // Delete
    ->Arg(3)  // Home
    ->Arg(4)  // End
    ->Arg(7)  // PageDown
    ->Arg(9)  // PageUp
    ->Arg(10) // Down
    ->Arg(11) // Up
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

void BM_KeyIn1GBFile(benchmark::State &state)
{
    static Screen *screen = nullptr; // loaded once for every key (a load takes seconds)
    if (!screen) {
        screen = new Screen("c");
        if (!screen->Load(GigabyteFile()) || !screen->language) {
            state.SkipWithError("could not load the 1 GB file or the C language");
            return;
        }
    }
    Document &doc = screen->view->GetDocument();
    std::mt19937 random(static_cast<unsigned>(state.range(0)) + 7);
    TimeKeys(state, *screen, [&](int64_t) {
        int const y = static_cast<int>(random() % static_cast<unsigned>(doc.LineCount() - 100));
        bool const selecting = kKeys[state.range(0)].selecting;
        doc.SetCursor(0, selecting ? y / 2 : y, false);
        doc.SetCursor(doc.LineLength(y) / 2, y, selecting);
    });
}
BENCHMARK(BM_KeyIn1GBFile)->DenseRange(0, kKeyCount - 1)->Unit(benchmark::kMillisecond)->Iterations(30);

// What a window does during a load: the first screen drawn as soon as the loader offers
// it, when the time is taken, and then Escape, so that no iteration waits for the rest.
class FirstScreenMonitor : public LoadMonitor {
public:
    FirstScreenMonitor(Screen &screen, double start) : m_screen(screen), m_start(start) {}
    bool CancelRequested() override { return m_seconds >= 0.0; }
    void ShowProgress(std::string const &, int) override {}
    void HideProgress() override {}
    void ShowFirstScreen() override
    {
        m_screen.view->Render();
        benchmark::DoNotOptimize(m_screen.backBuffer.Pixels());
        m_seconds = bench::ThreadCpuSeconds() - m_start;
        m_lines = m_screen.view->GetDocument().LineCount();
    }
    double Seconds() const { return m_seconds; }
    int Lines() const { return m_lines; }

private:
    Screen &m_screen;
    double m_start;
    double m_seconds = -1.0;
    int m_lines = 0;
};

// From the start of the load to the first screen of text drawn: target at most 300 ms.
// whole_load_ms: the whole load, which the first screen waited for before.
void BM_FirstScreenOf1GBFile(benchmark::State &state)
{
    std::string const &path = GigabyteFile();
    double best = 1e9;
    int lines = 0;
    for (auto _ : state) {
        Screen screen("c");
        FirstScreenMonitor monitor(screen, ThreadCpuSeconds());
        screen.view->GetDocument().Load(path, &monitor);
        if (monitor.Seconds() < 0.0) {
            state.SkipWithError("the load offered no first screen");
            return;
        }
        best = std::min(best, monitor.Seconds());
        lines = monitor.Lines();
    }
    state.counters["first_screen_cpu_ms"] = best * 1e3;
    state.counters["lines_at_first_screen"] = lines;
    Document whole;
    double const start = ThreadCpuSeconds();
    if (whole.Load(path))
        state.counters["whole_load_ms"] = (ThreadCpuSeconds() - start) * 1e3;
}
BENCHMARK(BM_FirstScreenOf1GBFile)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

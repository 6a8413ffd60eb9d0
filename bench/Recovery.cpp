// Keeping a modified 100 MB document on disk as the frame loop drives it. Target: no
// main-thread slice (one frame's call into the recovery keeper) over 2 ms; the file itself
// is written by the keeper's own thread.
//
// Frames are 2 ms apart, so that the keeper's own thread gets the time between slices it
// gets in the editor.
//
// Counters: "max_slice_ms" is the longest call in wall time (what a user would feel as a
// late frame; on a shared machine it includes the time other programs held the processor),
// "max_slice_cpu_ms" the longest call in this thread's processor time (with its 99th
// percentile and median: a shared virtual machine adds rare outliers), "slices" the frames
// the copy took, "write_ms" the writer thread's time after the last slice until the file
// was on disk. The "recopy_" counters cover the copies after the first, the steady state of
// someone typing in the document: the first copy also meets memory the system has to
// supply for the first time. "late_unpreempted_slices" counts the slices over 2 ms of wall
// time during which no other program took the processor from this thread.
#include "document/Document.h"
#include "document/RecoveryKeeper.h"
#include "foundation/HighResTime.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace {

constexpr size_t kTargetBytes = 100u << 20;

// Source-like lines of varied length, about 100 MB in all.
std::string HundredMegabytes()
{
    static char const *const lines[] = {
        "static int compute_total(const int *values, int count) /* sums */ {",
        "    for (int index = 0; index < count; ++index) total += values[index] * 3;",
        "    printf(\"%d items, %s\\n\", count, name); // report",
        "",
        "}",
    };
    std::string text;
    text.reserve(kTargetBytes + 128);
    for (int i = 0; text.size() < kTargetBytes; ++i) {
        text += lines[i % 5];
        text += '\n';
    }
    return text;
}

struct Fixture {
    Fixture() : dir(std::make_unique<TempDir>("plinket-bench"))
    {
        std::string const path = dir->File("big.c");
        std::string const text = HundredMegabytes();
        FILE *file = std::fopen(path.c_str(), "wb");
        if (!file || std::fwrite(text.data(), 1, text.size(), file) != text.size() || std::fclose(file) != 0)
            std::abort();
        loaded = document.Load(path);
    }
    std::unique_ptr<TempDir> dir;
    Document document;
    bool loaded = false;
};

// This thread's processor time: a slice's own cost, without the time other programs on a
// shared machine took the processor from it.
double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec + now.tv_nsec * 1e-9;
}

// The longest, the 99th percentile and the median of the slices' processor times.
void ReportCpu(benchmark::State &state, std::string const &prefix, std::vector<double> times)
{
    if (times.empty())
        return;
    std::sort(times.begin(), times.end());
    state.counters[prefix + "max_slice_cpu_ms"] = times.back() * 1e3;
    state.counters[prefix + "p99_slice_cpu_ms"] = times[times.size() * 99 / 100] * 1e3;
    state.counters[prefix + "median_slice_cpu_ms"] = times[times.size() / 2] * 1e3;
}

// The rest of a frame, shortened (the editor's frames are 16 ms apart): the keeper's
// thread works between slices as it would between frames.
void FrameGap()
{
    timespec const gap{0, 2'000'000};
    nanosleep(&gap, nullptr);
}

// Times this thread was made to give up the processor.
long Preemptions()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nivcsw;
}

Fixture &Big()
{
    static Fixture fixture;
    return fixture;
}

void BM_RecoveryWriteOf100MBDocument(benchmark::State &state)
{
    Fixture &big = Big();
    if (!big.loaded) {
        state.SkipWithError("the 100 MB file did not load");
        return;
    }
    RecoveryKeeper keeper{RecoveryFolder(big.dir->File("recovery"))};
    std::string error;
    if (!keeper.Start(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<KeptDocument> const documents = {{1, &big.document}};
    double longest = 0;
    double recopyLongest = 0;
    std::vector<double> sliceCpu;
    std::vector<double> recopyCpu;
    bool first = true;
    double lateUnpreempted = 0;
    double slices = 0;
    double writing = 0;
    double now = 1000.0;
    for (auto _ : state) {
        big.document.Insert(0, 0, 'x'); // a keystroke: a new version to keep
        keeper.Advance(documents, now);
        now += RecoveryKeeper::kQuietSeconds; // the quiet spell after it
        int frames = 0;
        for (double next = 0; !std::isinf(next); now += 1.0 / 60) {
            double const start = GetHighResTime();
            double const startCpu = ThreadSeconds();
            long const startPreemptions = Preemptions();
            next = keeper.Advance(documents, now);
            double const wall = GetHighResTime() - start;
            double const cpu = ThreadSeconds() - startCpu;
            if (wall > 2e-3 && Preemptions() == startPreemptions)
                ++lateUnpreempted;
            longest = std::max(longest, wall);
            sliceCpu.push_back(cpu);
            if (!first) {
                recopyLongest = std::max(recopyLongest, wall);
                recopyCpu.push_back(cpu);
            }
            ++frames;
            FrameGap();
        }
        first = false;
        double const handed = GetHighResTime();
        keeper.Flush();
        writing += GetHighResTime() - handed;
        slices += frames;
    }
    state.counters["max_slice_ms"] = longest * 1e3;
    ReportCpu(state, "", sliceCpu);
    state.counters["recopy_max_slice_ms"] = recopyLongest * 1e3;
    ReportCpu(state, "recopy_", recopyCpu);
    state.counters["late_unpreempted_slices"] = lateUnpreempted;
    state.counters["slices"] = benchmark::Counter(slices, benchmark::Counter::kAvgIterations);
    state.counters["write_ms"] = benchmark::Counter(writing * 1e3, benchmark::Counter::kAvgIterations);
    keeper.RemoveAll();
}

BENCHMARK(BM_RecoveryWriteOf100MBDocument)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

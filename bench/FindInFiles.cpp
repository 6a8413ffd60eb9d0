// Find in files as the user runs it: the walk, the workers and the results taken into the
// results list a frame at a time (FilesRun::AdvanceFrame, the find bar's own step), on
// /usr/include and on a generated tree of 20,000 files, for a rare literal and for a
// regular expression (\w+_t\s*\*). Against rg with its own threads and with one (-j1).
// Counters: wall_ms, ours_per_ref, first_hit_ms (from the start to the first hit taken into
// the results, which the next frame draws), main_cpu_ms (the main thread's processor time
// in the frames of one run), and the time frames spent taking results
// on the main thread (max_frame_ms, p99_frame_ms, frames_over_4ms of frames), and the
// processor time the main thread itself spent in its longest frame and the frames where it
// spent over 4 ms (max_frame_cpu_ms, frames_over_4ms_cpu: on a shared machine a frame's
// wall time also holds the time other programs ran).
#include "Reference.h"

#include "search/FilesRun.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <random>
#include <thread>

namespace {

constexpr size_t kEventsPerFrame = 2000;
constexpr auto kFrameBudget = std::chrono::milliseconds(2);

// 20,000 files of 1 to 12 KB in 400 folders, a hit line now and then.
std::string const &GeneratedTree()
{
    static TempDir dir("plinket-bench-tree");
    static bool made = false;
    if (!made) {
        made = true;
        char const *const words[] = {"int", "value", "struct", "const", "static", "index", "buffer", "count"};
        std::mt19937 random(4321);
        for (int i = 0; i < 20000; ++i) {
            std::string text;
            size_t const size = 1024 + random() % (11 * 1024);
            while (text.size() < size) {
                int const count = 3 + static_cast<int>(random() % 8);
                for (int w = 0; w < count; ++w)
                    text += std::string(words[random() % std::size(words)]) + " ";
                if (random() % 50 == 0)
                    text += "needle";
                if (random() % 100 == 0)
                    text += "size_t *p;";
                if (random() % 20000 == 0)
                    text += "haystackneedle";
                text += '\n';
            }
            dir.Write("d" + std::to_string(i % 400) + "/f" + std::to_string(i) + ".c", text);
        }
    }
    return dir.Path();
}

double ThreadCpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

std::string TargetPath(int target)
{
    return target == 0 ? std::string("/usr/include") : GeneratedTree();
}

constexpr char const *kRegex = "\\w+_t\\s*\\*";

// search 0: a rare literal (a few hits in each tree), 1: the regular expression.
char const *PatternOf(int target, int search)
{
    if (search == 1)
        return kRegex;
    return target == 0 ? "EOWNERDEAD" : "haystackneedle";
}

std::string Key(char const *tool, int target, int search)
{
    return std::string(tool) + (target == 0 ? ":include" : ":tree") + (search == 0 ? ":literal" : ":regex");
}

void BenchRg(benchmark::State &state, int target, int search, bool oneThread)
{
    if (!bench::Installed("rg")) {
        state.SkipWithError("rg not installed");
        return;
    }
    std::vector<std::string> arguments = {"rg", "-n", "--no-ignore", "--hidden"};
    if (oneThread)
        arguments.push_back("-j1");
    arguments.push_back(search == 0 ? "-F" : "-e");
    arguments.push_back(PatternOf(target, search));
    arguments.push_back(TargetPath(target));
    bench::Timing timing;
    for (auto _ : state) {
        bench::ProgramRun const run = bench::RunProgram(arguments);
        state.SetIterationTime(run.wall);
        timing.Keep(run.wall, run.cpu);
        state.counters["lines"] = static_cast<double>(run.outputLines);
    }
    bench::References()[Key(oneThread ? "rg-j1" : "rg", target, search)] = timing;
    bench::ReportAgainst(state, timing, "");
}

void BenchOurs(benchmark::State &state, int target, int search, int workers)
{
    FilesRunRequest request;
    request.root = TargetPath(target);
    request.pattern = PatternOf(target, search);
    request.options.matchCase = true;
    request.options.regularExpression = search == 1;
    request.workers = workers;
    bench::Timing timing;
    double longestFrame = 0.0;
    double longestFrameCpu = 0.0;
    int framesOver4msCpu = 0;
    std::vector<double> frames;
    int lines = 0;
    double firstHit = 1e9;
    double mainCpu = 0.0; // the main thread's processor time in all frames, all iterations
    for (auto _ : state) {
        ResultList results;
        std::string error;
        double const start = bench::Now();
        double const cpuStart = bench::CpuSeconds(RUSAGE_SELF);
        auto run = FilesRun::Start(request, results, nullptr, error);
        if (!run) {
            state.SkipWithError(error.c_str());
            return;
        }
        int const headingLines = results.Count();
        bool hit = false;
        for (;;) {
            double const frameStart = bench::Now();
            double const frameCpuStart = ThreadCpuSeconds();
            bool const running = run->AdvanceFrame(kEventsPerFrame, kFrameBudget);
            double const frameCpu = ThreadCpuSeconds() - frameCpuStart;
            longestFrameCpu = std::max(longestFrameCpu, frameCpu);
            mainCpu += frameCpu;
            framesOver4msCpu += frameCpu > 0.004;
            frames.push_back(bench::Now() - frameStart);
            longestFrame = std::max(longestFrame, frames.back());
            if (!hit && results.Count() > headingLines + 1 && results.Line(headingLines + 1).IsHit()) {
                hit = true;
                firstHit = std::min(firstHit, bench::Now() - start);
            }
            if (!running)
                break;
            // The frame loop sleeps until the run wakes it; a short nap stands in for that.
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        double const wall = bench::Now() - start;
        state.SetIterationTime(wall);
        timing.Keep(wall, bench::CpuSeconds(RUSAGE_SELF) - cpuStart);
        lines = results.Count();
    }
    bench::ReportAgainst(state, timing, Key(workers == 1 ? "rg-j1" : "rg", target, search));
    state.counters["first_hit_ms"] = firstHit * 1000.0; // the least of the iterations, as the times
    state.counters["main_cpu_ms"] = mainCpu * 1000.0 / static_cast<double>(state.iterations());
    // On a shared machine the longest frame is often a preempted one: the 99th percentile
    // and the share of frames over 4 ms say more.
    std::sort(frames.begin(), frames.end());
    state.counters["max_frame_ms"] = longestFrame * 1000.0;
    state.counters["max_frame_cpu_ms"] = longestFrameCpu * 1000.0;
    state.counters["frames_over_4ms_cpu"] = framesOver4msCpu;
    state.counters["p99_frame_ms"] = frames.empty() ? 0.0 : frames[frames.size() * 99 / 100] * 1000.0;
    state.counters["frames_over_4ms"] = static_cast<double>(
        frames.end() - std::upper_bound(frames.begin(), frames.end(), 0.004));
    state.counters["frames"] = static_cast<double>(frames.size());
    state.counters["lines"] = lines;
}

void Register()
{
    for (int target : {0, 1}) {
        for (int search : {0, 1}) {
            std::string const name = std::string(target == 0 ? "usr_include" : "tree_20000") +
                                     (search == 0 ? "/literal" : "/regex");
            benchmark::RegisterBenchmark(("rg_j1/" + name).c_str(), BenchRg, target, search, true)
                ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
            benchmark::RegisterBenchmark(("ours_1_worker/" + name).c_str(), BenchOurs, target, search, 1)
                ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
            benchmark::RegisterBenchmark(("rg/" + name).c_str(), BenchRg, target, search, false)
                ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
            benchmark::RegisterBenchmark(("ours_all_cores/" + name).c_str(), BenchOurs, target, search, 0)
                ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
        }
    }
}

int const registered = (Register(), 0);

} // namespace

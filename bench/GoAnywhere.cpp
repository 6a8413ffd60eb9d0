// The go-anywhere box's costs per frame.
//
// FilterPerKeystroke/<k>: 100,000 made-up project paths (folders and names from a small
// word list, 2-6 levels deep), the query "guimenubar" typed one character at a time; each
// iteration times the filtering of the k-th keystroke (the candidates ranked, the best
// rows kept). Budget: 10 ms for every k.
//
// FramesWhileWalking/<n>: a tree of n empty files on disk walked by the project index
// while "frames" take in what it has published so far and filter it for a typed query, as
// the open box does each frame; the counter max_frame_ms is the slowest such frame in wall
// time, max_frame_cpu_ms in the main thread's processor time (the walk itself runs on its
// own thread). Budget: a frame, 16 ms.
#include "search/GoAnywhereList.h"
#include "search/ProjectFiles.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fcntl.h>
#include <set>
#include <unistd.h>
#include <thread>
#include <string>
#include <vector>

namespace {

constexpr size_t kFiles = 100000;

std::vector<std::string> MadeUpPaths(size_t count)
{
    static char const *const words[] = {"src",     "gui",    "document", "search", "widget", "menu",  "bar",
                                        "buffer",  "undo",   "view",     "render", "font",   "text",  "file",
                                        "project", "tests",  "support",  "main",   "config", "python"};
    constexpr size_t kWords = sizeof(words) / sizeof(words[0]);
    std::vector<std::string> paths;
    paths.reserve(count);
    unsigned state = 12345;
    auto next = [&state] { return state = state * 1103515245u + 12345u, (state >> 8) % 65536; };
    for (size_t i = 0; i < count; ++i) {
        std::string path;
        size_t const depth = 2 + next() % 5;
        for (size_t d = 0; d < depth; ++d)
            path += std::string(words[next() % kWords]) + "/";
        path += std::string(words[next() % kWords]) + words[next() % kWords] + std::to_string(i) + ".cpp";
        paths.push_back(path);
    }
    return paths;
}

ProjectFileList MadeUpProject()
{
    ProjectFileList project;
    project.root = "/project";
    project.files = MadeUpPaths(kFiles);
    project.complete = true;
    return project;
}

// Keystroke <k>: the filtering when the k-th character of the query is typed, after the
// k - 1 before it were filtered (untimed); keystroke 1 has no previous matches to narrow.
void FilterPerKeystroke(benchmark::State &state)
{
    static ProjectFileList const project = MadeUpProject();
    GoAnywhereList list;
    list.SetSources({}, {}, &project);
    std::string_view const typed = "guimenubar";
    size_t const keystroke = static_cast<size_t>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        list.Filter("", 12);
        for (size_t k = 1; k < keystroke; ++k)
            list.Filter(typed.substr(0, k), 12);
        state.ResumeTiming();
        list.Filter(typed.substr(0, keystroke), 12);
        benchmark::DoNotOptimize(list.Rows().data());
    }
    state.counters["candidates"] = static_cast<double>(list.CandidateCount());
}
// A fixed count: the untimed keystrokes before the timed one would make an adaptive run long.
BENCHMARK(FilterPerKeystroke)->Unit(benchmark::kMillisecond)->DenseRange(1, 10)->Iterations(40);

// A query typed in one go (pasted): every candidate is tried with the whole of it.
void FilterPasted(benchmark::State &state)
{
    static ProjectFileList const project = MadeUpProject();
    GoAnywhereList list;
    list.SetSources({}, {}, &project);
    for (auto _ : state) {
        list.Filter("", 12);
        list.Filter("guimenubar", 12);
        benchmark::DoNotOptimize(list.Rows().data());
    }
}
BENCHMARK(FilterPasted)->Unit(benchmark::kMillisecond);

// Taking in a whole list of 100,000 project files (the box opened on a project walked
// before), in the parts the box takes a frame each.
void TakeInProjectFiles(benchmark::State &state)
{
    static ProjectFileList const project = MadeUpProject();
    for (auto _ : state) {
        GoAnywhereList list;
        list.SetSources({"/elsewhere/open.txt"}, {}, nullptr);
        while (!list.UpdateProject(&project))
            ;
        benchmark::DoNotOptimize(list.CandidateCount());
    }
}
BENCHMARK(TakeInProjectFiles)->Unit(benchmark::kMillisecond);

double Milliseconds(std::chrono::steady_clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

// The processor time this thread has had: on a busy machine a frame's wall time also holds
// the time it waited for a processor.
double ThreadCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

void FramesWhileWalking(benchmark::State &state)
{
    size_t const files = static_cast<size_t>(state.range(0));
    TempDir dir("plinket-bench");
    std::filesystem::create_directory(dir.File(".git"));
    std::set<std::string> folders;
    for (std::string const &path : MadeUpPaths(files)) {
        std::string const folder = std::filesystem::path(dir.File(path)).parent_path().string();
        if (folders.insert(folder).second)
            std::filesystem::create_directories(folder);
        int const fd = ::open(dir.File(path).c_str(), O_CREAT | O_WRONLY, 0644);
        if (fd >= 0)
            ::close(fd);
    }
    double slowest = 0.0;
    double slowestCpu = 0.0; // the same frame's processor time
    double slowestGet = 0.0; // its parts: asking for the list, taking it in, filtering it
    double slowestUpdate = 0.0;
    double slowestFilter = 0.0;
    size_t found = 0;
    size_t frames = 0;
    for (auto _ : state) {
        ProjectFileIndex index(files + 10);
        GoAnywhereList list;
        list.SetSources({}, {}, nullptr);
        std::shared_ptr<ProjectFileList const> shown;
        bool takenIn = false;
        for (;;) {
            // What the open box does each frame with a query typed: take in a newer list,
            // a part each frame, and filter it again.
            auto const start = std::chrono::steady_clock::now();
            double const cpuStart = ThreadCpuMilliseconds();
            std::shared_ptr<ProjectFileList const> const project = index.Get(dir.Path());
            auto const got = std::chrono::steady_clock::now();
            if (project != shown || !takenIn) {
                shown = project;
                takenIn = list.UpdateProject(project.get());
                auto const updated = std::chrono::steady_clock::now();
                list.Filter("gmb", 12);
                slowestUpdate = std::max(slowestUpdate, Milliseconds(updated - got));
                slowestFilter = std::max(slowestFilter, Milliseconds(std::chrono::steady_clock::now() - updated));
            }
            slowestGet = std::max(slowestGet, Milliseconds(got - start));
            slowest = std::max(slowest, Milliseconds(std::chrono::steady_clock::now() - start));
            slowestCpu = std::max(slowestCpu, ThreadCpuMilliseconds() - cpuStart);
            ++frames;
            if (project->complete && takenIn)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(16)); // the rest of a frame
        }
        found = shown->files.size();
    }
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["max_frame_cpu_ms"] = slowestCpu;
    state.counters["max_get_ms"] = slowestGet;
    state.counters["max_update_ms"] = slowestUpdate;
    state.counters["max_filter_ms"] = slowestFilter;
    state.counters["max_frame_ms"] = slowest;
    state.counters["files"] = static_cast<double>(found);
}
// 100,000 is the case that matters; 5,000 makes a quick check that it runs.
BENCHMARK(FramesWhileWalking)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(5000)->Arg(kFiles);

} // namespace

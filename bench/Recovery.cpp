// Keeping a modified large document on disk as the frame loop drives it: what it costs in
// memory and in processor time. Targets: resident memory after the first edit of a 100 MB
// document at most 1.2 times the file; a typed character in a 1 GB document, with all of
// its recovery work (the main thread's and the writer thread's), at most 2 ms of processor
// time.
//
// Counters: "file_mib" the file, "rss_loaded_mib" and "rss_after_edit_mib" the process's
// resident memory with the document loaded and after its first edit was kept (on the
// disk), "rss_per_file" the latter over the file; "cpu_ms_per_key" the process's
// processor time (every thread) per typed key, a key a frame and the writes synced at the
// end; "first_edit_cpu_ms" the first edit's, which makes the base (a copy of the file on
// the writer thread) once per spell of changes, and "first_edit_main_cpu_ms" the part of it
// on the main thread.
#include "document/Document.h"
#include "document/DocumentEditing.h"
#include "document/RecoveryKeeper.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// Writes source-like lines of varied length, about `bytes` in all.
bool WriteSourceFile(std::string const &path, size_t bytes)
{
    static char const *const lines[] = {
        "static int compute_total(const int *values, int count) /* sums */ {",
        "    for (int index = 0; index < count; ++index) total += values[index] * 3;",
        "    printf(\"%d items, %s\\n\", count, name); // report",
        "",
        "}",
    };
    FILE *file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    std::string block;
    for (int i = 0; block.size() < (1u << 20); ++i) {
        block += lines[i % 5];
        block += '\n';
    }
    bool ok = true;
    for (size_t written = 0; ok && written < bytes; written += block.size())
        ok = std::fwrite(block.data(), 1, block.size(), file) == block.size();
    return std::fclose(file) == 0 && ok;
}

double ResidentMiB()
{
    long pages = 0, resident = 0;
    FILE *statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return 0;
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
        resident = 0;
    std::fclose(statm);
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

double CpuSeconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return now.tv_sec + now.tv_nsec * 1e-9;
}
double ProcessCpuSeconds()
{
    return CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
}

struct Setup {
    std::unique_ptr<TempDir> dir = std::make_unique<TempDir>("plinket-bench");
    Document document;
    RecoveryKeeper keeper{RecoveryFolder(dir->File("recovery"))};
    std::vector<KeptDocument> documents{{1, &document}};
    double now = 1000.0;
    double fileMiB = 0;

    bool Prepare(benchmark::State &state, size_t bytes)
    {
        std::string const path = dir->File("big.c");
        std::string error;
        if (!WriteSourceFile(path, bytes) || !document.Load(path) || !keeper.Start(error)) {
            state.SkipWithError("the file could not be made, loaded or kept");
            return false;
        }
        fileMiB = static_cast<double>(document.GetFileSize()) / (1 << 20);
        Frame(); // the loaded document seen at its saved text
        return true;
    }
    void Frame()
    {
        keeper.Advance(documents, now);
        now += 1.0 / 60;
    }
};

void BM_ResidentMemoryAfterTheFirstEditOf100MB(benchmark::State &state)
{
    for (auto _ : state) {
        Setup setup;
        if (!setup.Prepare(state, 100u << 20))
            return;
        double const loaded = ResidentMiB();
        setup.document.SetCursor(0, 1000, false);
        InsertChar(setup.document, 'x');
        setup.Frame();
        setup.keeper.Flush();
        double const after = ResidentMiB();
        state.counters["file_mib"] = setup.fileMiB;
        state.counters["rss_loaded_mib"] = loaded;
        state.counters["rss_after_edit_mib"] = after;
        state.counters["rss_per_file"] = after / setup.fileMiB;
        setup.keeper.RemoveAll();
    }
}

void BM_TypedKeyIn1GBDocument(benchmark::State &state)
{
    constexpr int kKeys = 2000;
    for (auto _ : state) {
        Setup setup;
        if (!setup.Prepare(state, 1u << 30))
            return;
        setup.document.SetCursor(0, 5'000'000, false);
        double const start = ProcessCpuSeconds();
        double const mainStart = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        InsertChar(setup.document, 'x');
        setup.Frame();
        double const mainEnd = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        setup.keeper.Flush();
        double const typing = ProcessCpuSeconds();
        for (int key = 0; key < kKeys; ++key) {
            InsertChar(setup.document, static_cast<char>('a' + key % 26));
            if (key % 40 == 39)
                InsertChar(setup.document, '\n');
            setup.Frame();
        }
        setup.keeper.Flush();
        double const end = ProcessCpuSeconds();
        state.counters["file_mib"] = setup.fileMiB;
        state.counters["first_edit_cpu_ms"] = (typing - start) * 1e3;
        state.counters["first_edit_main_cpu_ms"] = (mainEnd - mainStart) * 1e3;
        state.counters["cpu_ms_per_key"] = (end - typing) * 1e3 / kKeys;
        state.counters["rss_mib"] = ResidentMiB();
        setup.keeper.RemoveAll();
    }
}

BENCHMARK(BM_ResidentMemoryAfterTheFirstEditOf100MB)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TypedKeyIn1GBDocument)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

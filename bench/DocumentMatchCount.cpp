// The find bar's "n of m" on a 60 MB document of 1.5 million lines: the main thread's share
// (the longest frame copying a slice of the lines, and the frames it takes) and the whole
// count until it is shown, for a literal and for a regular expression. Target: no frame of
// the main thread over 4 ms.
#include "document/Document.h"
#include "search/DocumentMatchCount.h"
#include "settings/DefaultSettings.h"
#include "settings/PrefsManager.h"
#include "foundation/Service.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

namespace {

double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct BigDocument {
    BigDocument()
    {
        RegisterDefaultSettings(prefs);
        std::string text;
        for (int i = 0; text.size() < 60u * 1024 * 1024; ++i)
            text += "    size_t value_" + std::to_string(i) + " = buffer[index] + count;" +
                    (i % 97 == 0 ? " // needle\n" : "\n");
        std::string const path = dir.Write("big.c", text);
        document.Load(path);
    }
    PrefsManager prefs;
    ScopedService<PrefsManager> installed{prefs};
    TempDir dir{"plinket-bench-count"};
    Document document;
};

BigDocument &TheDocument()
{
    static BigDocument big;
    return big;
}

void BenchCount(benchmark::State &state, char const *pattern, bool regex)
{
    Document const &doc = TheDocument().document;
    FindOptions options;
    options.matchCase = true;
    options.regularExpression = regex;
    double longest = 0.0;
    int frames = 0;
    for (auto _ : state) {
        DocumentMatchCount count;
        double const start = Now();
        frames = 0;
        while (!count.Counted()) {
            double const frameStart = Now();
            count.Advance(&doc, pattern, options);
            longest = std::max(longest, Now() - frameStart);
            ++frames;
            if (!count.Counted())
                std::this_thread::sleep_for(std::chrono::microseconds(500)); // the rest of a frame
        }
        state.SetIterationTime(Now() - start);
        state.counters["matches"] = static_cast<double>(count.Total());
    }
    state.counters["max_frame_ms"] = longest * 1000.0;
    state.counters["frames"] = frames;
    state.counters["lines"] = doc.LineCount();
}

int const registered = [] {
    benchmark::RegisterBenchmark("count/literal", BenchCount, "needle", false)
        ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
    benchmark::RegisterBenchmark("count/regex", BenchCount, "\\w+_\\d+\\s*=", true)
        ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
    return 0;
}();

} // namespace

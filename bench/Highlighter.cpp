// Highlighter throughput over a large real C file: the system headers concatenated.
//
// BM_HighlightLines runs the per-position walk the document view uses for every drawn
// line (tab-expanded text, state carried from line to line) and reports lines per
// second. BM_WholeLineStates measures the cheap tests the view runs over up to 2000 lines
// above the first visible one. BM_ScreenOfLines times one screen (80 lines) of both.
#include "settings/DefaultSettings.h"
#include "settings/PrefsManager.h"
#include "syntax/HighlighterLanguage.h"
#include "syntax/LineHighlighter.h"
#include "syntax/SyntaxFileReader.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kTabSize = 4;
constexpr size_t kViewLineLimit = 4096; // the view's expanded-line buffer
constexpr size_t kScreenLines = 80;

std::string SourceDirectory()
{
    std::string const file = __FILE__;
    size_t const slash = file.rfind('/');
    return slash == std::string::npos ? "." : file.substr(0, slash);
}

std::string ReadWholeFile(std::string const &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Tabs expanded to the next multiple of the tab size, as the view draws a line.
std::string ExpandTabs(std::string const &line)
{
    std::string out;
    out.reserve(line.size());
    for (char c : line) {
        if (out.size() >= kViewLineLimit)
            break;
        if (c == '\t')
            out.append(kTabSize - out.size() % kTabSize, ' ');
        else
            out += c;
    }
    return out;
}

struct Corpus {
    std::unique_ptr<PrefsManager> prefs;
    std::unique_ptr<HighlighterLanguage> language;
    std::vector<std::string> lines;
    size_t bytes = 0;
};

// The headers are concatenated into a file in a temporary directory, then read back and
// split into tab-expanded lines.
Corpus const &GetCorpus()
{
    static Corpus const corpus = [] {
        Corpus made;
        made.prefs = std::make_unique<PrefsManager>();
        RegisterDefaultSettings(*made.prefs);
        made.language = ReadSyntaxFile(SourceDirectory() + "/../data/syntax/cpp.syntax", made.prefs.get());

        TempDir directory("plinket-bench");
        std::string const path = directory.File("headers.h");
        {
            std::ofstream out(path, std::ios::binary);
            for (char const *root : {"/usr/include", "/usr/include/linux"}) {
                DIR *dir = opendir(root);
                if (!dir)
                    continue;
                std::vector<std::string> names;
                while (dirent *entry = readdir(dir)) {
                    std::string const name = entry->d_name;
                    if (name.size() > 2 && name.compare(name.size() - 2, 2, ".h") == 0)
                        names.push_back(std::string(root) + "/" + name);
                }
                closedir(dir);
                for (std::string const &name : names)
                    out << ReadWholeFile(name);
            }
        }
        std::string const text = ReadWholeFile(path);

        made.bytes = text.size();
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            made.lines.push_back(ExpandTabs(text.substr(start, end - start)));
            start = end + 1;
        }
        return made;
    }();
    return corpus;
}

void HighlightRange(Corpus const &corpus, size_t first, size_t count, benchmark::State &state)
{
    HighlightState lineState;
    size_t runs = 0;
    for (size_t i = first; i < first + count && i < corpus.lines.size(); ++i)
        HighlightLine(*corpus.language, corpus.lines[i], lineState,
                      [&](size_t, size_t length, HighlightColour colour) {
                          runs += length + static_cast<size_t>(colour);
                      });
    benchmark::DoNotOptimize(runs);
    (void)state;
}

void BM_HighlightLines(benchmark::State &state)
{
    Corpus const &corpus = GetCorpus();
    if (!corpus.language || corpus.lines.empty()) {
        state.SkipWithError("no C++ language or no headers");
        return;
    }
    for (auto _ : state)
        HighlightRange(corpus, 0, corpus.lines.size(), state);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * corpus.lines.size()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * corpus.bytes));
    state.counters["lines"] = static_cast<double>(corpus.lines.size());
}
BENCHMARK(BM_HighlightLines)->Unit(benchmark::kMillisecond);

void BM_WholeLineStates(benchmark::State &state)
{
    Corpus const &corpus = GetCorpus();
    if (!corpus.language || corpus.lines.empty()) {
        state.SkipWithError("no C++ language or no headers");
        return;
    }
    for (auto _ : state) {
        HighlightState lineState;
        for (std::string const &line : corpus.lines)
            AdvanceStateOverLine(*corpus.language, line, lineState);
        benchmark::DoNotOptimize(lineState);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * corpus.lines.size()));
}
BENCHMARK(BM_WholeLineStates)->Unit(benchmark::kMillisecond);

// One frame's worth: 2000 lines of whole-line tests above the view, then a screen of
// highlighted lines.
void BM_ScreenOfLines(benchmark::State &state)
{
    Corpus const &corpus = GetCorpus();
    if (!corpus.language || corpus.lines.size() < 2000 + kScreenLines) {
        state.SkipWithError("no C++ language or too few lines");
        return;
    }
    size_t first = 2000;
    for (auto _ : state) {
        HighlightState lineState;
        for (size_t i = first - 2000; i < first; ++i)
            AdvanceStateOverLine(*corpus.language, corpus.lines[i], lineState);
        HighlightRange(corpus, first, kScreenLines, state);
        first = first + kScreenLines + 2000 < corpus.lines.size() ? first + kScreenLines : 2000;
    }
}
BENCHMARK(BM_ScreenOfLines)->Unit(benchmark::kMicrosecond);

} // namespace

// Find in files against grep and ripgrep, on the same data in the same run,
// single-threaded and with a warm cache.
//
// Data (generated in a temporary directory of its own, removed at the end):
// - a tree of 20,000 files of 1-200 KB (sizes spread evenly on a log scale, so most are
//   small as in a source tree), 1 % of them with hits;
// - one 500 MB file with hits every few hundred lines (run once, last);
// - one 50 MB file of UTF-8 text in several scripts, with accented hits in mixed case;
// and /usr/include as it is on the machine.
//
// Each search is timed with FileSearcher over every file (walking the tree and making a
// "path:line:text" result line for every matching line, as find in files does),
// `LC_ALL=C grep -rn` (-rni, -rnP) and `rg -j1 -n` reading the same files, their output
// read from a pipe. FileSearcher reports vs_grep = grep's time / ours (above 1: faster
// than grep), ours_per_ref = ours / rg's (below 1: faster than rg), and the counts of
// matching lines. Times are the minimum of the iterations, CPU time beside them.
#include "bench/Reference.h"
#include "document/TextSearchFileSearcher.h"
#include "document/TextSearchRegex.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

namespace fs = std::filesystem;

constexpr int kTreeFiles = 20000;
constexpr int kFilesPerFolder = 100;
constexpr double kHitFileShare = 0.01;
constexpr size_t kBigFileSize = 500u * 1024 * 1024;

constexpr size_t kUtf8FileSize = 50u * 1024 * 1024;

struct Search {
    char const *name;
    char const *pattern;
    unsigned flags;
    char const *grepOption; // before the pattern; -n is added, and -r for the tree
    std::vector<char const *> rgOptions; // before the pattern; -j1 -n are added
};

Search const kSearches[] = {
    {"RareLiteral", "ZebraQuartz", SearchPlainText, "-e", {"-F", "-e"}},
    {"CommonLiteral", "return", SearchPlainText, "-e", {"-F", "-e"}},
    {"CaselessLiteral", "zebraquartz", SearchPlainText | SearchCaseless, "-ie", {"-F", "-i", "-e"}},
    {"RegexWordClasses", "\\b(?:zebra|quartz)[a-z]*[0-9]+\\b", SearchRegularExpression, "-Pe", {"-e"}},
    {"RegexZebra", "\\bZebra[A-Za-z]*[0-9]+\\b", SearchRegularExpression, "-Pe", {"-e"}},
    {"RegexTypePointer", "\\w+_t\\s*\\*", SearchRegularExpression, "-Pe", {"-e"}},
};

// Caseless with a non-ASCII letter: UTF mode (folds É and é) against the same bytes matched
// as bytes (folds ASCII letters only), and rg (Unicode by default; no rg run for bytes).
Search const kUtf8Searches[] = {
    {"Utf8Caseless", "z\xc3\xa9" "bra", SearchPlainText | SearchCaseless, "-ie", {"-F", "-i", "-e"}},
    {"BytesCaseless", "z\xc3\xa9" "bra", SearchPlainText | SearchCaseless | SearchBytes, "-ie", {}},
};

// The rare literal and the regex over the system's headers.
Search const kIncludeSearches[] = {
    {"RareLiteral", "ZebraQuartz", SearchPlainText, "-e", {"-F", "-e"}},
    {"RegexZebra", "\\bZebra[A-Za-z]*[0-9]+\\b", SearchRegularExpression, "-Pe", {"-e"}},
    {"RegexTypePointer", "\\w+_t\\s*\\*", SearchRegularExpression, "-Pe", {"-e"}},
    {"Utf8Caseless", "z\xc3\xa9" "bra", SearchPlainText | SearchCaseless, "-ie", {"-F", "-i", "-e"}},
    {"BytesCaseless", "z\xc3\xa9" "bra", SearchPlainText | SearchCaseless | SearchBytes, "-ie", {}},
};

// ---- Generated text

char const *const kWords[] = {
    "int", "const", "return", "if", "else", "for", "while", "value", "count", "index", "buffer", "size_t",
    "std::string", "auto", "static", "void", "bool", "true", "false", "nullptr", "m_width", "m_height",
    "GetLine", "SetText", "Render", "Advance", "result", "line", "text", "offset", "length", "data", "=",
    "==", "+", "-", "*", "(", ")", "{", "}", ";", ",", "0", "1", "42", "1000", "// comment", "/* note */",
    "printf", "\"%d\\n\"", "error", "Error", "width", "height", "colour", "x", "y", "i", "j",
};
char const *const kHits[] = {"ZebraQuartz", "zebraquartz", "ZEBRAQUARTZ", "zebraquartz42", "quartzite7", "Zebra12"};

// Words of several scripts for the UTF-8 file, and its hits (É and é in both cases).
char const *const kUtf8Words[] = {
    "\xce\xb1\xce\xbb\xcf\x86\xce\xb1", "\xd0\xbf\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82",
    "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e", "caf\xc3\xa9", "na\xc3\xafve", "stra\xc3\x9f" "e",
    "\xc3\xa9t\xc3\xa9", "\xc5\xbc\xc3\xb3\xc5\x82w", "text", "zebra", "\xe2\x82\xac", "=", "(", ")",
};
char const *const kUtf8Hits[] = {"Z\xc3\xa9" "bra", "z\xc3\xa9" "bra", "Z\xc3\x89" "BRA", "z\xc3\x89" "bra"};

// About 4 MB of code-like lines; files are slices of it, hits are added lines.
std::string const &TextPool()
{
    static std::string const pool = [] {
        std::mt19937 random(12345);
        std::string text;
        while (text.size() < 4u * 1024 * 1024) {
            int const indent = static_cast<int>(random() % 4) * 4;
            text.append(static_cast<size_t>(indent), ' ');
            int const words = 2 + static_cast<int>(random() % 12);
            for (int w = 0; w < words; ++w) {
                // "return" starts about one line in ten.
                char const *word = (w == 0 && random() % 10 == 0) ? "return" : kWords[random() % std::size(kWords)];
                if (std::strcmp(word, "return") == 0 && w != 0)
                    word = "retval";
                text += word;
                text += ' ';
            }
            text += random() % 20 == 0 ? "\r\n" : "\n";
        }
        return text;
    }();
    return pool;
}

// size bytes of whole lines from the pool; with hitEvery > 0 a hit line every so many lines.
std::string MakeText(std::mt19937 &random, size_t size, int hitEvery)
{
    std::string const &pool = TextPool();
    std::string text;
    text.reserve(size + 256);
    int lines = 0;
    while (text.size() < size) {
        size_t start = random() % (pool.size() - 1);
        start = pool.find('\n', start) + 1;
        if (start == 0 || start >= pool.size())
            start = 0;
        size_t const end = pool.find('\n', start);
        text.append(pool, start, end + 1 - start);
        if (hitEvery > 0 && ++lines % hitEvery == 0) {
            text += "    call(";
            text += kHits[random() % std::size(kHits)];
            text += ");\n";
        }
    }
    return text;
}

bool WriteFile(std::string const &path, std::string const &bytes)
{
    int const fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool ok = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    return close(fd) == 0 && ok;
}

// The data folder, made on first use and removed at exit.
class Data {
public:
    std::string const &Tree()
    {
        if (!m_tree.empty())
            return m_tree;
        RemoveAll();
        m_root.emplace("plinket-filesearch");
        m_tree = m_root->File("tree");
        std::mt19937 random(777);
        std::uniform_real_distribution<double> logSize(std::log(1024.0), std::log(200.0 * 1024));
        std::uniform_real_distribution<double> chance(0.0, 1.0);
        for (int i = 0; i < kTreeFiles; ++i) {
            std::string const folder = m_tree + "/d" + std::to_string(i / kFilesPerFolder / 10) + "/e" +
                                       std::to_string(i / kFilesPerFolder);
            if (i % kFilesPerFolder == 0)
                fs::create_directories(folder);
            size_t const size = static_cast<size_t>(std::exp(logSize(random)));
            bool const hit = chance(random) < kHitFileShare;
            WriteFile(folder + "/f" + std::to_string(i) + ".cpp", MakeText(random, size, hit ? 300 : 0));
        }
        return m_tree;
    }

    std::string const &BigFile()
    {
        if (!m_bigFile.empty())
            return m_bigFile;
        RemoveAll();
        m_root.emplace("plinket-filesearch");
        m_bigFile = m_root->File("big.log");
        std::mt19937 random(4242);
        int const fd = open(m_bigFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        size_t written = 0;
        while (fd >= 0 && written < kBigFileSize) {
            std::string const piece = MakeText(random, 8u * 1024 * 1024, 400);
            if (write(fd, piece.data(), piece.size()) != static_cast<ssize_t>(piece.size()))
                break;
            written += piece.size();
        }
        if (fd >= 0)
            close(fd);
        return m_bigFile;
    }

    std::string const &Utf8File()
    {
        if (!m_utf8File.empty())
            return m_utf8File;
        RemoveAll();
        m_root.emplace("plinket-filesearch");
        m_utf8File = m_root->File("utf8.txt");
        std::mt19937 random(31337);
        std::string text;
        text.reserve(kUtf8FileSize + 256);
        for (int line = 1; text.size() < kUtf8FileSize; ++line) {
            int const words = 2 + static_cast<int>(random() % 12);
            for (int w = 0; w < words; ++w) {
                text += kUtf8Words[random() % std::size(kUtf8Words)];
                text += ' ';
            }
            if (line % 500 == 0)
                text += kUtf8Hits[random() % std::size(kUtf8Hits)];
            text += '\n';
        }
        WriteFile(m_utf8File, text);
        return m_utf8File;
    }

    void RemoveAll()
    {
        m_root.reset();
        m_tree.clear();
        m_bigFile.clear();
        m_utf8File.clear();
    }

private:
    std::optional<TempDir> m_root;
    std::string m_tree;
    std::string m_bigFile;
    std::string m_utf8File;
};

Data &TheData()
{
    static Data data;
    return data;
}

// ---- The two sides

// Matching lines found. The result lines are made as grep prints them (with the path in a
// tree, without it for a single file) and handed on in pieces, as grep writes its output.
int64_t SearchFiles(std::vector<std::string> const &paths, SearchRegex const &regex, FileSearcher &searcher,
                    bool withPath)
{
    int64_t lines = 0;
    std::string results;
    for (std::string const &path : paths) {
        if (!searcher.Open(path))
            continue;
        int64_t lastLine = 0;
        while (searcher.FindMatch(regex, false)) {
            if (searcher.LineNumber() == lastLine)
                continue;
            lastLine = searcher.LineNumber();
            ++lines;
            if (withPath) {
                results += path;
                results += ':';
            }
            results += std::to_string(lastLine);
            results += ':';
            results += searcher.LineText();
            results += '\n';
            if (results.size() >= 32 * 1024) {
                benchmark::DoNotOptimize(results.data());
                results.clear();
            }
        }
        searcher.Close();
    }
    benchmark::DoNotOptimize(results.data());
    return lines;
}

std::vector<std::string> ListFiles(std::string const &path)
{
    std::vector<std::string> files;
    if (fs::is_regular_file(path)) {
        files.push_back(path);
        return files;
    }
    for (auto const &entry : fs::recursive_directory_iterator(path))
        if (entry.is_regular_file())
            files.push_back(entry.path().string());
    return files;
}

enum class Target { Tree, BigFile, Utf8File, UsrInclude };

char const *TargetName(Target target)
{
    switch (target) {
    case Target::Tree: return "Tree";
    case Target::BigFile: return "BigFile";
    case Target::Utf8File: return "Utf8File";
    case Target::UsrInclude: return "UsrInclude";
    }
    return "";
}

std::string TargetPath(Target target)
{
    switch (target) {
    case Target::Tree: return TheData().Tree();
    case Target::BigFile: return TheData().BigFile();
    case Target::Utf8File: return TheData().Utf8File();
    case Target::UsrInclude: return "/usr/include";
    }
    return "";
}

bool IsFolder(Target target)
{
    return target == Target::Tree || target == Target::UsrInclude;
}

std::string ReferenceKey(char const *tool, Search const &search, Target target)
{
    return std::string(tool) + "/" + search.name + "/" + TargetName(target);
}

void RecordReference(benchmark::State &state, char const *tool, Search const &search, Target target,
                     std::vector<std::string> const &arguments)
{
    setenv("LC_ALL", "C", 1);
    bench::Timing timing;
    int64_t lines = 0;
    for (auto _ : state) {
        bench::ProgramRun const run = bench::RunProgram(arguments);
        if (!run.ran) {
            state.SkipWithError((std::string(tool) + " could not run").c_str());
            return;
        }
        state.SetIterationTime(run.wall);
        timing.Keep(run.wall, run.cpu);
        lines = run.outputLines;
    }
    bench::References()[ReferenceKey(tool, search, target)] = timing;
    bench::ReportAgainst(state, timing, "");
    state.counters["lines"] = static_cast<double>(lines);
}

void BenchGrep(benchmark::State &state, Search const &search, Target target)
{
    std::string const path = TargetPath(target);
    RecordReference(state, "grep", search, target,
                    {"grep", IsFolder(target) ? "-rn" : "-n", search.grepOption, search.pattern, path});
}

void BenchRipgrep(benchmark::State &state, Search const &search, Target target)
{
    if (!bench::Installed("rg")) {
        state.SkipWithError("rg not installed");
        return;
    }
    std::string const path = TargetPath(target);
    // Every file, as find in files reads them: no ignore files, hidden and binary ones too.
    std::vector<std::string> arguments = {"rg", "-j1", "-n", "--no-ignore", "--hidden", "--binary"};
    for (char const *option : search.rgOptions)
        arguments.push_back(option);
    arguments.push_back(search.pattern);
    arguments.push_back(path);
    RecordReference(state, "rg", search, target, arguments);
}

void BenchSearcher(benchmark::State &state, Search const &search, Target target)
{
    std::string const path = TargetPath(target);
    auto regex = CompileSearchRegex(search.pattern, search.flags);
    if (!regex) {
        state.SkipWithError("pattern does not compile");
        return;
    }
    FileSearcher searcher;
    int64_t lines = 0;
    int64_t bytes = 0;
    bench::Timing timing;
    for (auto _ : state) {
        double const start = bench::Now(), cpu = bench::CpuSeconds(RUSAGE_SELF);
        std::vector<std::string> const files = ListFiles(path); // grep walks the tree too
        lines = SearchFiles(files, *regex, searcher, IsFolder(target));
        double const elapsed = bench::Now() - start;
        state.SetIterationTime(elapsed);
        timing.Keep(elapsed, bench::CpuSeconds(RUSAGE_SELF) - cpu);
        if (bytes == 0)
            for (std::string const &file : files)
                bytes += static_cast<int64_t>(fs::file_size(file));
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["MB/s"] = static_cast<double>(bytes) / (1024.0 * 1024.0) / timing.wall;
    bench::ReportAgainst(state, timing, ReferenceKey("rg", search, target));
    auto const grep = bench::References().find(ReferenceKey("grep", search, target));
    if (grep != bench::References().end() && grep->second.Known())
        state.counters["vs_grep"] = grep->second.wall / timing.wall;
}

void BenchRemoveData(benchmark::State &state)
{
    for (auto _ : state)
        TheData().RemoveAll();
}

template <typename Bench>
void Register(char const *tool, Search const &search, Target target, int iterations, Bench bench)
{
    std::string const name = std::string("BM_") + TargetName(target) + "_" + tool + "/" + search.name;
    benchmark::RegisterBenchmark(name.c_str(),
                                 [&search, target, bench](benchmark::State &state) { bench(state, search, target); })
        ->UseManualTime()
        ->Iterations(iterations)
        ->Unit(benchmark::kMillisecond);
}

// Each search: grep, rg, then ours. Targets in this order: the tree, /usr/include, the
// UTF-8 file, then the big file (each generated target replaces the one before).
template <size_t N> void RegisterAll(Search const (&searches)[N], Target target, int iterations, bool withGrep)
{
    for (Search const &search : searches) {
        if (withGrep)
            Register("Grep", search, target, iterations, BenchGrep);
        if (!search.rgOptions.empty())
            Register("Rg", search, target, iterations, BenchRipgrep);
        Register("FileSearcher", search, target, iterations, BenchSearcher);
    }
}

[[maybe_unused]] int const kRegistered = [] {
    RegisterAll(kSearches, Target::Tree, 3, true);
    RegisterAll(kIncludeSearches, Target::UsrInclude, 5, false);
    RegisterAll(kUtf8Searches, Target::Utf8File, 3, false);
    RegisterAll(kSearches, Target::BigFile, 1, true);
    benchmark::RegisterBenchmark("BM_RemoveData", BenchRemoveData)->Iterations(1);
    return 0;
}();

} // namespace

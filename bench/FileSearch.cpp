// Find in files against grep, on the same generated data in the same run, single-threaded
// and with a warm cache.
//
// Data (in a temporary directory of its own, removed at the end):
// - a tree of 20,000 files of 1-200 KB (sizes spread evenly on a log scale, so most are
//   small as in a source tree), 1 % of them with hits;
// - one 500 MB file with hits every few hundred lines (run once, last).
//
// Each search is timed twice: FileSearcher over every file (walking the tree and making a
// "path:line:text" result line for every matching line, as find in files does), and
// `LC_ALL=C grep -rn` (-rni, -rnP) reading the same files, its output read from a pipe. The
// FileSearcher benchmark reports vs_grep = grep's time / ours (above 1: faster than grep)
// and both counts of matching lines, which must agree.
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

struct Search {
    char const *name;
    char const *pattern;
    unsigned flags;
    char const *grepOption; // before the pattern; -n is added, and -r for the tree
};

Search const kSearches[] = {
    {"RareLiteral", "ZebraQuartz", SearchPlainText, "-e"},
    {"CommonLiteral", "return", SearchPlainText, "-e"},
    {"CaselessLiteral", "zebraquartz", SearchPlainText | SearchCaseless, "-ie"},
    {"RegexWordClasses", "\\b(?:zebra|quartz)[a-z]*[0-9]+\\b", SearchRegularExpression, "-Pe"},
};

// ---- Generated text

char const *const kWords[] = {
    "int", "const", "return", "if", "else", "for", "while", "value", "count", "index", "buffer", "size_t",
    "std::string", "auto", "static", "void", "bool", "true", "false", "nullptr", "m_width", "m_height",
    "GetLine", "SetText", "Render", "Advance", "result", "line", "text", "offset", "length", "data", "=",
    "==", "+", "-", "*", "(", ")", "{", "}", ";", ",", "0", "1", "42", "1000", "// comment", "/* note */",
    "printf", "\"%d\\n\"", "error", "Error", "width", "height", "colour", "x", "y", "i", "j",
};
char const *const kHits[] = {"ZebraQuartz", "zebraquartz", "ZEBRAQUARTZ", "zebraquartz42", "quartzite7"};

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

    void RemoveAll()
    {
        m_root.reset();
        m_tree.clear();
        m_bigFile.clear();
    }

private:
    std::optional<TempDir> m_root;
    std::string m_tree;
    std::string m_bigFile;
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

// Output lines of grep; -1 when it could not run.
int64_t RunGrep(std::vector<std::string> const &arguments)
{
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char *> argv;
    for (std::string const &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = -1;
    int const spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        return -1;
    }
    int64_t lines = 0;
    static char buffer[1 << 16];
    for (;;) {
        ssize_t const got = read(pipeEnds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        for (ssize_t i = 0; i < got; ++i)
            lines += buffer[i] == '\n';
    }
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) <= 1 ? lines : -1;
}

// grep's time per search, for the ratio our benchmark reports next.
std::map<std::string, double> &GrepSeconds()
{
    static std::map<std::string, double> seconds;
    return seconds;
}

double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void BenchGrep(benchmark::State &state, Search const &search, bool tree)
{
    std::string const &target = tree ? TheData().Tree() : TheData().BigFile();
    setenv("LC_ALL", "C", 1);
    std::vector<std::string> arguments = {"grep", tree ? "-rn" : "-n", search.grepOption, search.pattern, target};
    int64_t lines = 0;
    double total = 0;
    for (auto _ : state) {
        double const start = Now();
        lines = RunGrep(arguments);
        double const elapsed = Now() - start;
        state.SetIterationTime(elapsed);
        total += elapsed;
        if (lines < 0) {
            state.SkipWithError("grep could not run");
            return;
        }
    }
    GrepSeconds()[std::string(search.name) + (tree ? "/tree" : "/big")] = total / static_cast<double>(state.iterations());
    state.counters["lines"] = static_cast<double>(lines);
}

void BenchSearcher(benchmark::State &state, Search const &search, bool tree)
{
    std::string const &target = tree ? TheData().Tree() : TheData().BigFile();
    auto regex = CompileSearchRegex(search.pattern, search.flags);
    if (!regex) {
        state.SkipWithError("pattern does not compile");
        return;
    }
    FileSearcher searcher;
    int64_t lines = 0;
    int64_t bytes = 0;
    double total = 0;
    for (auto _ : state) {
        double const start = Now();
        std::vector<std::string> const files = ListFiles(target); // grep walks the tree too
        lines = SearchFiles(files, *regex, searcher, tree);
        double const elapsed = Now() - start;
        state.SetIterationTime(elapsed);
        total += elapsed;
        if (bytes == 0)
            for (std::string const &file : files)
                bytes += static_cast<int64_t>(fs::file_size(file));
    }
    double const ours = total / static_cast<double>(state.iterations());
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["MB/s"] = static_cast<double>(bytes) / (1024.0 * 1024.0) / ours;
    auto const grep = GrepSeconds().find(std::string(search.name) + (tree ? "/tree" : "/big"));
    if (grep != GrepSeconds().end())
        state.counters["vs_grep"] = grep->second / ours;
}

void BenchRemoveData(benchmark::State &state)
{
    for (auto _ : state)
        TheData().RemoveAll();
}

// Registered in this order: every tree search (grep first, then ours), then the big file.
[[maybe_unused]] int const kRegistered = [] {
    for (Search const &search : kSearches) {
        benchmark::RegisterBenchmark((std::string("BM_Tree_Grep/") + search.name).c_str(),
                                     [&search](benchmark::State &state) { BenchGrep(state, search, true); })
            ->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("BM_Tree_FileSearcher/") + search.name).c_str(),
                                     [&search](benchmark::State &state) { BenchSearcher(state, search, true); })
            ->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
    }
    for (Search const &search : kSearches) {
        benchmark::RegisterBenchmark((std::string("BM_BigFile_Grep/") + search.name).c_str(),
                                     [&search](benchmark::State &state) { BenchGrep(state, search, false); })
            ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("BM_BigFile_FileSearcher/") + search.name).c_str(),
                                     [&search](benchmark::State &state) { BenchSearcher(state, search, false); })
            ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("BM_RemoveData", BenchRemoveData)->Iterations(1);
    return 0;
}();

} // namespace

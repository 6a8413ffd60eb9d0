// Documents of 100 MB (about 2 million lines), with LF and with CR LF line breaks, and
// (for the load) one line of 100 MB: load time and peak memory, closing, save time (with
// and without the final fsync), random jumps to a line, and a 100,000-line paste into the middle followed by undo and redo.
// Load is printed against the read() floor and vim opening the same file, save against
// one write + fsync + rename of the same bytes (ours_per_ref; bench/Reference.h).
//
// The files are generated in a temporary directory under /tmp and deleted at exit.
#include "bench/Reference.h"
#include "document/Document.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <fcntl.h>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

constexpr int64_t kTargetBytes = 100 * 1000 * 1000;
constexpr int kPastedLines = 100000;

// Deterministic text: lines of 0..70 printable characters, 36 bytes on average with the
// line feed (2.76 million lines in 100 MB, as a C source file has).
std::string GenerateLines(int64_t targetBytes, bool crlf, int64_t *lineCount)
{
    std::mt19937 random(12345);
    std::string text;
    text.reserve(static_cast<size_t>(targetBytes + targetBytes / 40));
    int64_t lines = 0;
    while (static_cast<int64_t>(text.size()) < targetBytes) {
        int const length = static_cast<int>(random() % 71);
        for (int i = 0; i < length; ++i)
            text += static_cast<char>(' ' + random() % 95);
        text += crlf ? "\r\n" : "\n";
        ++lines;
    }
    *lineCount = lines;
    return text;
}

// The files by kind: 0 LF line breaks, 1 CR LF, 2 one line of 100 MB without any break.
class BenchFiles {
public:
    std::string const &Path(int64_t kind)
    {
        if (!m_dir) {
            m_dir = std::make_unique<TempDir>("plinket-bench");
            m_lf = Write("lf.txt", GenerateLines(kTargetBytes, false, &m_lfLines));
            m_crlf = Write("crlf.txt", GenerateLines(kTargetBytes, true, &m_crlfLines));
            m_oneLine = Write("line.json", GenerateOneLine(kTargetBytes));
        }
        return kind == 2 ? m_oneLine : kind == 1 ? m_crlf : m_lf;
    }

    int64_t Lines(int64_t kind) const { return kind == 2 ? 0 : kind == 1 ? m_crlfLines : m_lfLines; }

private:
    // JSON records, all on one line.
    static std::string GenerateOneLine(int64_t targetBytes)
    {
        std::string text = "[";
        text.reserve(static_cast<size_t>(targetBytes + 200));
        for (int i = 0; static_cast<int64_t>(text.size()) < targetBytes; ++i)
            text += "{\"id\": " + std::to_string(i) + ", \"name\": \"item\", \"tags\": [\"red\", \"blue\"], \"ok\": true}, ";
        text += "{}]";
        return text;
    }

    std::string Write(char const *name, std::string const &text)
    {
        std::string const path = m_dir->File(name);
        FILE *file = std::fopen(path.c_str(), "wb");
        // Flushed to disk, so that write-back of the new file does not run during the timings.
        if (!file || std::fwrite(text.data(), 1, text.size(), file) != text.size() || std::fflush(file) != 0 ||
            fsync(fileno(file)) != 0 || std::fclose(file) != 0)
            std::abort();
        return path;
    }

    std::unique_ptr<TempDir> m_dir;
    std::string m_lf;
    std::string m_crlf;
    std::string m_oneLine;
    int64_t m_lfLines = 0;
    int64_t m_crlfLines = 0;
};

BenchFiles &Files()
{
    static BenchFiles files;
    return files;
}

int64_t FileSize(std::string const &path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 ? static_cast<int64_t>(status.st_size) : 0;
}

// Resident memory figures of this process in kB, from /proc/self/status.
int64_t StatusKilobytes(char const *field)
{
    FILE *file = std::fopen("/proc/self/status", "r");
    if (!file)
        return 0;
    char line[256];
    int64_t value = 0;
    size_t const length = std::strlen(field);
    while (std::fgets(line, sizeof line, file)) {
        if (std::strncmp(line, field, length) == 0 && line[length] == ':')
            value = std::atoll(line + length + 1);
    }
    std::fclose(file);
    return value;
}

// A reference's name for this benchmark's file ("read/file:1").
std::string ReferenceName(char const *what, benchmark::State const &state)
{
    return std::string(what) + "/file:" + std::to_string(state.range(0));
}

void LoadOrFail(benchmark::State &state, Document &document, std::string const &path)
{
    if (!document.Load(path))
        state.SkipWithError(("load failed: " + document.GetLoadError()).c_str());
}

// Started again with this variable set, the program only loads the named file and prints
// its resident memory before the load and at the peak (kB): a fresh process, whose heap
// holds nothing freed by earlier runs.
char const kMeasureVariable[] = "PLINKET_BENCH_MEASURE_LOAD";

struct LoadMeasurementChild {
    LoadMeasurementChild()
    {
        char const *path = std::getenv(kMeasureVariable);
        if (!path)
            return;
        int64_t const before = StatusKilobytes("VmRSS");
        int lines = 0;
        {
            Document document;
            if (document.Load(path))
                lines = document.LineCount();
            std::printf("%lld %lld %lld %d\n", static_cast<long long>(before),
                        static_cast<long long>(StatusKilobytes("VmHWM")),
                        static_cast<long long>(StatusKilobytes("VmRSS")), lines);
        }
        std::fflush(stdout);
        _exit(0);
    }
} g_loadMeasurementChild;

// Runs the measurement in a fresh copy of this program: {before, peak, after} in kB.
bool MeasureLoadInFreshProcess(std::string const &path, int64_t out[3])
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::string const variable = std::string(kMeasureVariable) + "=" + path;
    std::vector<char *> environment;
    for (char **e = environ; *e; ++e)
        environment.push_back(*e);
    environment.push_back(const_cast<char *>(variable.c_str()));
    environment.push_back(nullptr);
    char const *argv[] = {"/proc/self/exe", nullptr};
    pid_t pid;
    bool ok = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, const_cast<char **>(argv), environment.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    std::string output;
    char buffer[256];
    ssize_t got;
    while ((got = read(pipeFds[0], buffer, sizeof buffer)) > 0)
        output.append(buffer, static_cast<size_t>(got));
    close(pipeFds[0]);
    int status = 0;
    if (ok)
        ok = waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    long long before = 0, peak = 0, after = 0;
    int lines = 0;
    ok = ok && std::sscanf(output.c_str(), "%lld %lld %lld %d", &before, &peak, &after, &lines) == 4 && lines > 0;
    out[0] = before;
    out[1] = peak;
    out[2] = after;
    return ok;
}

// The references, run before the benchmarks that compare with them: reading the file
// with read() into one buffer (the floor of any load), writing it with one write, fsync
// and rename (the floor of a safe save), and vim -u NONE -es +q opening it.
void BM_ReadFloor(benchmark::State &state)
{
    std::string const &path = Files().Path(state.range(0));
    size_t const size = static_cast<size_t>(FileSize(path));
    bench::Timing timing;
    for (auto _ : state) {
        // Fresh memory every time, as a load needs, so its page faults are part of the
        // floor; mapped with huge pages where the system gives them, the cheapest way.
        double const start = bench::Now(), cpu = bench::CpuSeconds(RUSAGE_SELF);
        size_t const mapped = size + 1;
        void *memory = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED) {
            state.SkipWithError("mmap failed");
            break;
        }
        madvise(memory, mapped, MADV_HUGEPAGE);
        char *buffer = static_cast<char *>(memory);
        int const fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        size_t filled = 0;
        ssize_t got = 0;
        while (fd >= 0 && (got = read(fd, buffer + filled, std::min<size_t>(64 * 1024, mapped - filled))) > 0)
            filled += static_cast<size_t>(got);
        if (fd >= 0)
            close(fd);
        timing.Keep(bench::Now() - start, bench::CpuSeconds(RUSAGE_SELF) - cpu);
        if (filled != size)
            state.SkipWithError("short read");
        state.PauseTiming();
        munmap(memory, mapped);
        state.ResumeTiming();
    }
    bench::References()[ReferenceName("read", state)] = timing;
    bench::ReportAgainst(state, timing, "");
}
BENCHMARK(BM_ReadFloor)->Arg(0)->Arg(1)->Arg(2)->ArgName("file")->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_WriteFloor(benchmark::State &state)
{
    std::string const &path = Files().Path(state.range(0));
    std::string const bytes = ReadFileBytes(path);
    std::string const temporary = path + ".floor";
    std::string const target = path + ".floor-target";
    bench::Timing timing;
    for (auto _ : state) {
        double const start = bench::Now(), cpu = bench::CpuSeconds(RUSAGE_SELF);
        int const fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        bool const ok = fd >= 0 && write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
                        fsync(fd) == 0 && close(fd) == 0 && rename(temporary.c_str(), target.c_str()) == 0;
        timing.Keep(bench::Now() - start, bench::CpuSeconds(RUSAGE_SELF) - cpu);
        if (!ok)
            state.SkipWithError("write failed");
    }
    unlink(target.c_str());
    bench::References()[ReferenceName("write", state)] = timing;
    bench::ReportAgainst(state, timing, "");
}
BENCHMARK(BM_WriteFloor)->Arg(0)->Arg(1)->ArgName("crlf")->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_VimOpen(benchmark::State &state)
{
    std::string const &path = Files().Path(state.range(0));
    if (!bench::Installed("vim")) {
        state.SkipWithError("vim not installed");
        for (auto _ : state) {
        }
        return;
    }
    bench::Timing timing;
    for (auto _ : state) {
        bench::ProgramRun const run = bench::RunProgram({"vim", "-u", "NONE", "-es", "+q", path});
        if (!run.ran)
            state.SkipWithError("vim did not run");
        timing.Keep(run.wall, run.cpu);
    }
    bench::References()[ReferenceName("vim", state)] = timing;
    bench::ReportAgainst(state, timing, "");
}
BENCHMARK(BM_VimOpen)->Arg(0)->Arg(1)->Arg(2)->ArgName("file")->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Load(benchmark::State &state)
{
    int64_t const kind = state.range(0);
    std::string const &path = Files().Path(kind);
    double const fileMegabytes = static_cast<double>(FileSize(path)) / 1e6;
    std::string error;
    bench::Timing timing;
    for (auto _ : state) {
        double const start = bench::Now(), cpu = bench::CpuSeconds(RUSAGE_SELF);
        auto document = std::make_unique<Document>();
        bool const loaded = document->Load(path);
        timing.Keep(bench::Now() - start, bench::CpuSeconds(RUSAGE_SELF) - cpu);
        if (!loaded)
            error = "load failed: " + document->GetLoadError();
        else if (document->LineCount() != Files().Lines(kind) + 1)
            error = "wrong line count " + std::to_string(document->LineCount());
        state.PauseTiming(); // not the destruction
        document.reset();
        state.ResumeTiming();
    }
    int64_t memory[3] = {};
    if (error.empty() && !MeasureLoadInFreshProcess(path, memory))
        error = "memory measurement failed";
    if (!error.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    double const peakMegabytes = static_cast<double>(memory[1] - memory[0]) * 1024 / 1e6;
    state.counters["file_MB"] = fileMegabytes;
    state.counters["peak_MB"] = peakMegabytes;
    state.counters["peak_per_file"] = peakMegabytes / fileMegabytes;
    state.counters["resident_MB"] = static_cast<double>(memory[2] - memory[0]) * 1024 / 1e6;
    bench::ReportAgainst(state, timing, ReferenceName("read", state));
    bench::Timing const &vim = bench::References()[ReferenceName("vim", state)];
    if (vim.Known())
        state.counters["ours_per_vim"] = timing.wall / vim.wall;
}
BENCHMARK(BM_Load)->Arg(0)->Arg(1)->Arg(2)->ArgName("file")->Unit(benchmark::kMillisecond)->Iterations(5);

// Closing a loaded document: every line and block given back.
void BM_Free(benchmark::State &state)
{
    std::string const &path = Files().Path(state.range(0));
    bench::Timing timing;
    for (auto _ : state) {
        state.PauseTiming();
        auto document = std::make_unique<Document>();
        LoadOrFail(state, *document, path);
        state.ResumeTiming();
        double const start = bench::Now(), cpu = bench::CpuSeconds(RUSAGE_SELF);
        document.reset();
        timing.Keep(bench::Now() - start, bench::CpuSeconds(RUSAGE_SELF) - cpu);
    }
    bench::ReportAgainst(state, timing, "");
}
BENCHMARK(BM_Free)->Arg(0)->Arg(1)->ArgName("crlf")->Unit(benchmark::kMillisecond)->Iterations(3);

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t const written = write(fd, bytes.data(), bytes.size());
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// Writing the bytes out, without the safe rewrite's fsync and rename.
void BM_SaveBeforeFsync(benchmark::State &state)
{
    bool const crlf = state.range(0) != 0;
    std::string const &path = Files().Path(crlf);
    Document document;
    LoadOrFail(state, document, path);
    std::string const out = path + ".out";
    for (auto _ : state) {
        int const fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::string buffer;
        buffer.reserve(1 << 20);
        bool ok = document.WriteLinesTo([&](std::string_view bytes) {
            if (buffer.size() + bytes.size() > buffer.capacity()) {
                if (write(fd, buffer.data(), buffer.size()) != static_cast<ssize_t>(buffer.size()))
                    return false;
                buffer.clear();
            }
            if (bytes.size() >= buffer.capacity()) // large pieces go straight to the file
                return WriteAll(fd, bytes);
            buffer.append(bytes);
            return true;
        });
        ok = ok && write(fd, buffer.data(), buffer.size()) == static_cast<ssize_t>(buffer.size());
        close(fd);
        if (!ok)
            state.SkipWithError("write failed");
    }
    if (FileSize(out) != FileSize(path))
        state.SkipWithError("saved size differs");
    unlink(out.c_str());
}
BENCHMARK(BM_SaveBeforeFsync)->Arg(0)->Arg(1)->ArgName("crlf")->Unit(benchmark::kMillisecond)->Iterations(4);

// The full save: temporary file, checked writes, fsync, rename.
void BM_Save(benchmark::State &state)
{
    bool const crlf = state.range(0) != 0;
    std::string const &path = Files().Path(crlf);
    Document document;
    LoadOrFail(state, document, path);
    int64_t const size = FileSize(path);
    bench::Timing timing;
    for (auto _ : state) {
        double const start = bench::Now(), cpu = bench::CpuSeconds(RUSAGE_SELF);
        if (!document.Save())
            state.SkipWithError(("save failed: " + document.GetSaveError()).c_str());
        timing.Keep(bench::Now() - start, bench::CpuSeconds(RUSAGE_SELF) - cpu);
    }
    if (FileSize(path) != size)
        state.SkipWithError("saved size differs");
    bench::ReportAgainst(state, timing, ReferenceName("write", state));
}
BENCHMARK(BM_Save)->Arg(0)->Arg(1)->ArgName("crlf")->Unit(benchmark::kMillisecond)->Iterations(5);

// "GotoLine" around a 2-million-line document: 1,000 random lines per iteration.
void BM_RandomJumps(benchmark::State &state)
{
    Document document;
    LoadOrFail(state, document, Files().Path(false));
    std::mt19937 random(99);
    std::vector<int> targets(1000);
    for (int &y : targets)
        y = static_cast<int>(random() % static_cast<unsigned>(document.LineCount()));
    for (auto _ : state) {
        for (int y : targets) {
            document.SetCursor(0, y, false);
            std::string_view const line = document.GetLine(document.CursorY());
            benchmark::DoNotOptimize(line.empty() ? 0 : line[0]);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(targets.size()));
}
BENCHMARK(BM_RandomJumps);

// 100,000 lines typed in as one paste in the middle of the document, then undone and
// redone in one step each.
void BM_PasteUndoRedo(benchmark::State &state)
{
    Document document;
    LoadOrFail(state, document, Files().Path(state.range(0)));
    int64_t generated = 0;
    std::string const paste = GenerateLines(kPastedLines * 51, false, &generated);
    int const originalLines = document.LineCount();
    using Clock = std::chrono::steady_clock;
    double pasteSeconds = 0, undoSeconds = 0, redoSeconds = 0;
    for (auto _ : state) {
        int x = 0;
        int y = originalLines / 2;
        auto const start = Clock::now();
        document.OpenUndoGroup();
        for (char c : paste) {
            document.Insert(x, y, c);
            if (c == '\n') {
                x = 0;
                ++y;
            } else {
                ++x;
            }
        }
        document.CloseUndoGroup();
        auto const pasted = Clock::now();
        int ux, uy;
        bool const undone = document.Undo(ux, uy);
        auto const afterUndo = Clock::now();
        bool const lengthRestored = document.LineCount() == originalLines;
        bool const redone = document.Redo(ux, uy);
        auto const afterRedo = Clock::now();
        if (!undone || !redone || !lengthRestored || document.LineCount() != originalLines + generated)
            state.SkipWithError("paste, undo or redo went wrong");
        pasteSeconds = std::chrono::duration<double>(pasted - start).count();
        undoSeconds = std::chrono::duration<double>(afterUndo - pasted).count();
        redoSeconds = std::chrono::duration<double>(afterRedo - afterUndo).count();
    }
    state.counters["pasted_lines"] = static_cast<double>(generated);
    state.counters["paste_ms"] = pasteSeconds * 1000;
    state.counters["undo_ms"] = undoSeconds * 1000;
    state.counters["redo_ms"] = redoSeconds * 1000;
    state.counters["undo_records"] = document.UndoRecordCount();
}
BENCHMARK(BM_PasteUndoRedo)->Arg(0)->Arg(1)->ArgName("crlf")->Unit(benchmark::kMillisecond)->Iterations(1);


} // namespace

// Editing at scale: select-all and delete on documents of 200,000 and 2 million lines
// followed by undo and redo (the cost should grow with the lines, no faster); keystrokes
// alternating between the first and the last line of those documents (the cost should not
// grow at all); a paste of 100,000 lines into the middle of the big document; typing 1,000
// characters into the middle of a 10 MB line. Each must stay under a second.
//
// The documents are generated in a temporary file, loaded outside the timed part, and
// the file is deleted at exit.
#include "bench/Reference.h"
#include "document/Document.h"
#include "document/DocumentEditing.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <unistd.h>

namespace {

constexpr int kLines = 2000000;
constexpr int kPastedLines = 100000;
constexpr int kLineBytes = 10 * 1000 * 1000;
constexpr int kTypedChars = 1000;

// Lines of 0..60 printable characters, some indented with tabs.
std::string GenerateLines(int count)
{
    std::mt19937 random(2024);
    std::string text;
    text.reserve(static_cast<size_t>(count) * 32);
    for (int y = 0; y < count; ++y) {
        if (random() % 4 == 0)
            text += '\t';
        int const length = static_cast<int>(random() % 61);
        for (int i = 0; i < length; ++i)
            text += static_cast<char>(' ' + random() % 95);
        text += '\n';
    }
    return text;
}

class TempFile {
public:
    explicit TempFile(std::string const &bytes)
    {
        char name[] = "/tmp/plinket-bench-editing-XXXXXX";
        int const fd = mkstemp(name);
        if (fd < 0)
            std::abort();
        m_path = name;
        size_t written = 0;
        while (written < bytes.size()) {
            ssize_t const n = write(fd, bytes.data() + written, bytes.size() - written);
            if (n <= 0)
                std::abort();
            written += static_cast<size_t>(n);
        }
        close(fd);
    }
    ~TempFile() { unlink(m_path.c_str()); }
    std::string const &Path() const { return m_path; }

private:
    std::string m_path;
};

TempFile const &BigFile()
{
    static TempFile const file(GenerateLines(kLines));
    return file;
}

TempFile const &SmallFile()
{
    static TempFile const file(GenerateLines(kLines / 10));
    return file;
}

TempFile const &FileOfLines(int64_t lines)
{
    return lines == kLines ? BigFile() : SmallFile();
}

double Seconds(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

void BM_SelectAllDeleteUndoRedo(benchmark::State &state)
{
    for (auto _ : state) {
        Document doc;
        if (!doc.Load(FileOfLines(state.range(0)).Path()))
            state.SkipWithError("load failed");
        int const lines = doc.LineCount();
        int x = 0, y = 0;
        double const cpu0 = bench::CpuSeconds(RUSAGE_SELF);
        auto const t0 = std::chrono::steady_clock::now();
        SelectAll(doc);
        DeleteSelection(doc);
        auto const t1 = std::chrono::steady_clock::now();
        double const cpu1 = bench::CpuSeconds(RUSAGE_SELF);
        state.counters["delete_cpu_s"] = cpu1 - cpu0;
        doc.Undo(x, y);
        auto const t2 = std::chrono::steady_clock::now();
        double const cpu2 = bench::CpuSeconds(RUSAGE_SELF);
        state.counters["undo_cpu_s"] = cpu2 - cpu1;
        doc.Redo(x, y);
        auto const t3 = std::chrono::steady_clock::now();
        state.counters["redo_cpu_s"] = bench::CpuSeconds(RUSAGE_SELF) - cpu2;
        if (doc.LineCount() != 1)
            state.SkipWithError("the delete left lines behind");
        state.SetIterationTime(Seconds(t0, t3));
        state.counters["lines"] = lines;
        state.counters["delete_s"] = Seconds(t0, t1);
        state.counters["undo_s"] = Seconds(t1, t2);
        state.counters["redo_s"] = Seconds(t2, t3);
    }
}
BENCHMARK(BM_SelectAllDeleteUndoRedo)
    ->Arg(kLines / 10)
    ->Arg(kLines)
    ->ArgName("lines")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// One keystroke at a time, alternately at the start of the first line and of the last: a
// character, or Enter (which adds a line, so the line table changes far from its last edit).
void KeystrokesFarApart(benchmark::State &state, char key)
{
    Document doc;
    if (!doc.Load(FileOfLines(state.range(0)).Path()))
        state.SkipWithError("load failed");
    bool atEnd = false;
    for (auto _ : state) {
        doc.SetCursor(0, atEnd ? doc.LineCount() - 1 : 0, false);
        InsertChar(doc, key);
        atEnd = !atEnd;
    }
    state.counters["lines"] = static_cast<double>(doc.LineCount());
}
void BM_KeystrokeFarApart_Char(benchmark::State &state)
{
    KeystrokesFarApart(state, 'x');
}
void BM_KeystrokeFarApart_Enter(benchmark::State &state)
{
    KeystrokesFarApart(state, '\r');
}
BENCHMARK(BM_KeystrokeFarApart_Char)->Arg(kLines / 10)->Arg(kLines)->ArgName("lines")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KeystrokeFarApart_Enter)->Arg(kLines / 10)->Arg(kLines)->ArgName("lines")->Unit(benchmark::kMicrosecond);

void BM_Paste100kLinesInTheMiddle(benchmark::State &state)
{
    std::string const pasted = GenerateLines(kPastedLines);
    for (auto _ : state) {
        Document doc;
        if (!doc.Load(BigFile().Path()))
            state.SkipWithError("load failed");
        doc.SetCursor(7, doc.LineCount() / 2, false);
        double const cpu0 = bench::CpuSeconds(RUSAGE_SELF);
        auto const t0 = std::chrono::steady_clock::now();
        Replace(doc, pasted); // Paste with the text in hand
        auto const t1 = std::chrono::steady_clock::now();
        state.counters["cpu_s"] = bench::CpuSeconds(RUSAGE_SELF) - cpu0;
        if (doc.LineCount() != kLines + kPastedLines + 1)
            state.SkipWithError("wrong line count after the paste");
        state.SetIterationTime(Seconds(t0, t1));
    }
}
BENCHMARK(BM_Paste100kLinesInTheMiddle)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Type1000CharsInto10MBLine(benchmark::State &state)
{
    std::string line(kLineBytes, 'a');
    for (size_t i = 7; i < line.size(); i += 8)
        line[i] = ' ';
    TempFile const file(line);
    for (auto _ : state) {
        Document doc;
        if (!doc.Load(file.Path()))
            state.SkipWithError("load failed");
        doc.SetCursor(kLineBytes / 2, 0, false);
        auto const t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kTypedChars; ++i)
            InsertChar(doc, static_cast<char>('a' + i % 26));
        auto const t1 = std::chrono::steady_clock::now();
        if (doc.LineLength(0) != kLineBytes + kTypedChars)
            state.SkipWithError("wrong line length after typing");
        state.SetIterationTime(Seconds(t0, t1));
    }
}
BENCHMARK(BM_Type1000CharsInto10MBLine)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

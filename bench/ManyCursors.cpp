// Many cursors: a typed character (and a Backspace) at 10,000 cursors spread over a
// 100,000-line document must take at most 16 ms, a frame; the same keystroke at one
// cursor is the single-cursor path, to set beside BM_KeystrokeFarApart_Char of
// bench_Editing. Undo of one 10,000-cursor keystroke is measured too.
#include "document/Document.h"
#include "document/DocumentCommands.h"
#include "document/DocumentEditing.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int kLines = 100000;
constexpr int kCursors = 10000;

// A document of kLines lines of some forty characters, made outside the timed part.
void FillDocument(Document &doc)
{
    std::string text;
    text.reserve(static_cast<size_t>(kLines) * 44);
    for (int y = 0; y < kLines; ++y)
        text += "    int value" + std::to_string(y) + " = compute(value, " + std::to_string(y % 97) + ");\n";
    doc.Replace(TextPosition{0, 0}, TextPosition{0, 0}, text);
}

// One cursor every kLines / count lines, in the middle of the line.
void PlaceCursors(Document &doc, int count)
{
    std::vector<Selection> cursors;
    int const step = kLines / count;
    for (int y = 0; y < kLines; y += step)
        cursors.push_back(Selection::Cursor(y, 10));
    doc.SetSelections(Selections(std::move(cursors), 0));
}

void TypeAt(benchmark::State &state, int cursors, char key)
{
    Document doc;
    FillDocument(doc);
    PlaceCursors(doc, cursors);
    for (auto _ : state) {
        InsertChar(doc, key);
        // Backspace takes the characters back again, so that the lines keep their length.
        if (key == 'x') {
            state.PauseTiming();
            InsertChar(doc, '\b');
            state.ResumeTiming();
        }
    }
    if (doc.GetSelections().Count() != static_cast<size_t>(cursors))
        state.SkipWithError("the cursors did not stay apart");
    state.counters["cursors"] = cursors;
}

void BM_TypeAtCursors(benchmark::State &state)
{
    TypeAt(state, static_cast<int>(state.range(0)), 'x');
}
BENCHMARK(BM_TypeAtCursors)->Arg(1)->Arg(kCursors)->ArgName("cursors")->Unit(benchmark::kMillisecond);

void BM_BackspaceAtCursors(benchmark::State &state)
{
    Document doc;
    FillDocument(doc);
    PlaceCursors(doc, kCursors);
    int typed = 0;
    for (auto _ : state) {
        // Every few rounds the lines get their characters back, outside the timed part.
        if (typed == 0) {
            state.PauseTiming();
            for (int i = 0; i < 8; ++i)
                InsertChar(doc, 'x');
            typed = 8;
            state.ResumeTiming();
        }
        InsertChar(doc, '\b');
        --typed;
    }
    state.counters["cursors"] = kCursors;
}
BENCHMARK(BM_BackspaceAtCursors)->Unit(benchmark::kMillisecond);

void BM_UndoAKeystrokeAtCursors(benchmark::State &state)
{
    Document doc;
    FillDocument(doc);
    PlaceCursors(doc, kCursors);
    for (auto _ : state) {
        state.PauseTiming();
        InsertChar(doc, 'x');
        state.ResumeTiming();
        HandleDocumentCommand(doc, "Undo", nullptr);
    }
    if (doc.GetSelections().Count() != static_cast<size_t>(kCursors))
        state.SkipWithError("undo did not bring the cursors back");
    state.counters["cursors"] = kCursors;
}
BENCHMARK(BM_UndoAKeystrokeAtCursors)->Unit(benchmark::kMillisecond);

} // namespace

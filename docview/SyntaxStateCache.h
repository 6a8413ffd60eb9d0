// The syntax state (inside a block comment, inside a multi-line string) at the start of
// any line, without rescanning the text above it every frame.
//
// The state of a line follows from the one before by the two whole-line tests
// (AdvanceStateOverLine). The cache keeps the state at the start of every 32nd line, as
// far down as it has been asked for; a query walks at most 31 lines from the nearest
// checkpoint. An edit on line y leaves the states of lines up to y as they were and drops
// the checkpoints below it; a change of language drops them all.
#pragma once

#include "syntax/LineHighlighter.h"

#include <functional>
#include <vector>

class Document;

class SyntaxStateCache {
public:
    static constexpr int kStride = 32;

    // How a line moves the state on: AdvanceStateOverLine unless the caller knows a
    // quicker way to the same answer (the view's long-line indexes).
    using LineAdvance = std::function<HighlightState(int line, HighlightState before)>;

    // The state at the start of line y of the document (0 <= y < LineCount()).
    HighlightState StateAt(Document const &doc, int y, LineAdvance const &advance = nullptr);
    // Finds the states of up to `lines` more lines below the known ones, so that a jump far
    // down finds them ready. False once the cache reaches the last line.
    bool Extend(Document const &doc, int lines, LineAdvance const &advance = nullptr);

    // The text of line y (or what follows it) changed: states below it may differ.
    void LineChanged(int y);
    void Clear();

    // Lines from the top whose checkpoints are known (tests and benchmarks).
    int KnownLines() const { return static_cast<int>(m_checkpoints.size()) * kStride; }

private:
    HighlighterLanguage const *m_language = nullptr;
    // m_checkpoints[i]: the state at the start of line i * kStride.
    std::vector<HighlightState> m_checkpoints;
};

// The state at the start of line y by a walk from the top: the reference the cache is
// tested against.
HighlightState ScanStateFromTop(Document const &doc, int y);

// The text of the Python console's output: lines that only grow at the end, a cursor and a
// selection for reading and copying them. Cursor positions are byte indices on character
// starts, so the cursor never stops inside a UTF-8 character.
//
// The scroll-back is bounded: past the line limit the oldest lines go, and so they do past
// a limit on the bytes kept (a line longer than that keeps its beginning), so that a
// script printing a gigabyte costs the console no more than a screenful of history would.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

struct ConsolePosition {
    size_t column = 0; // byte index into the line
    size_t line = 0;

    bool operator==(ConsolePosition const &) const = default;
    bool operator<(ConsolePosition const &other) const
    {
        return line != other.line ? line < other.line : column < other.column;
    }
};

class ConsoleText {
public:
    static constexpr size_t kDefaultLineLimit = 10000;
    static constexpr size_t kByteLimit = 64u << 20;

    ConsoleText() : m_lines(1) {}

    // Each character goes to the last line; "\n" starts a new line and "\r" empties the
    // last one, so progress output that rewrites its line does not pile up. Then the
    // oldest lines go while the limits are passed; the cursor and the selection move with
    // the lines they were on (to the start when their line went).
    void Append(std::string_view text);
    // At least 1; takes effect at the next Append.
    void SetLineLimit(size_t lines) { m_lineLimit = lines < 1 ? 1 : lines; }
    // Lines removed from the top since the text was made.
    size_t DroppedLines() const { return m_dropped; }

    std::deque<std::string> const &Lines() const { return m_lines; }
    size_t LineCount() const { return m_lines.size(); }
    size_t ByteCount() const { return m_bytes; }

    ConsolePosition Cursor() const { return m_cursor; }
    ConsolePosition Anchor() const { return m_anchor; }
    bool IsSelecting() const { return m_selecting; }
    // The selection in text order; false when there is none (or it is empty).
    bool GetSelection(ConsolePosition &first, ConsolePosition &last) const;
    // The selected text with line ends as "\r\n"; empty without a selection.
    std::string SelectedText() const;

    // Moves the cursor to a position (clamped into the text). With select, a selection
    // starts at the old cursor or goes on; without, any selection ends.
    void MoveTo(ConsolePosition position, bool select);
    // "Up", "Down", "Left", "Right", "WordLeft", "WordRight", "Home", "End", "Top",
    // "Bottom" (any letter case); false for any other movement.
    bool Move(std::string_view movement, bool select);
    // Moves by lines, keeping the column (clamped).
    void MoveLines(long long delta, bool select);
    // Selects the word at the position: from its start to the next boundary, less any
    // blanks just before that.
    void SelectWordAt(ConsolePosition position);
    void SelectAll();
    void SetSelecting(bool selecting);

    // The nearest word boundary before / after the position, crossing line ends.
    ConsolePosition WordLeft(ConsolePosition from) const;
    ConsolePosition WordRight(ConsolePosition from) const;

private:
    ConsolePosition Clamp(ConsolePosition position) const;
    ConsolePosition End() const;
    ConsolePosition CharLeft(ConsolePosition from) const;
    ConsolePosition CharRight(ConsolePosition from) const;

    void AppendToLastLine(std::string_view piece);
    void DropOldestLines();

    std::deque<std::string> m_lines; // never empty
    size_t m_bytes = 0; // in all the lines
    size_t m_lineLimit = kDefaultLineLimit;
    size_t m_dropped = 0;
    ConsolePosition m_cursor;
    ConsolePosition m_anchor;
    bool m_selecting = false;
};

// The text of the Python console's output: lines that only grow at the end, a cursor and a
// selection for reading and copying them. Cursor positions are byte indices on character
// starts, so the cursor never stops inside a UTF-8 character.
#pragma once

#include <string>
#include <string_view>
#include <vector>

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
    ConsoleText() : m_lines(1) {}

    // Each character goes to the last line; "\n" starts a new line and "\r" empties the
    // last one, so progress output that rewrites its line does not pile up.
    void Append(std::string_view text);

    std::vector<std::string> const &Lines() const { return m_lines; }
    size_t LineCount() const { return m_lines.size(); }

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

    std::vector<std::string> m_lines; // never empty
    ConsolePosition m_cursor;
    ConsolePosition m_anchor;
    bool m_selecting = false;
};

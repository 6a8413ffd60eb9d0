// The lines of a text that differ from a base text, in the hunks `git diff` makes without
// context (libgit2's diff of two buffers, the same algorithm): added lines, changed lines,
// and the places where lines were deleted.
#pragma once

#include <string_view>
#include <vector>

enum class LineChange { Added, Changed, Deleted };

struct LineChangeRange {
    LineChange kind = LineChange::Added;
    int firstLine = 0; // in the new text, from 0; Deleted: the line after which lines went (-1: before the first)
    int lineCount = 0; // lines of the new text (Deleted: the count of lines that went)
    bool operator==(LineChangeRange const &) const = default;
};

// The hunks in order of their lines. A hunk that replaces lines is Changed over all the
// new lines it holds.
std::vector<LineChangeRange> DiffLines(std::string_view base, std::string_view text);

// The first line of the nearest hunk after line (or before it, backwards), wrapping round
// the end of the document; -1 when there are no changes. A Deleted mark counts at the
// line below the place the lines went.
int NextChangeLine(std::vector<LineChangeRange> const &changes, int line, bool backwards);

// The line a hunk is jumped to and drawn at.
int ChangeMarkLine(LineChangeRange const &change);

// Code folding: which lines a fold can hide and which folds are closed.
//
// A region starts at a line and hides the lines after it up to its end line. By brackets:
// the line's first opening bracket whose partner lies on a later line, the region ending
// before the partner's line when the partner opens that line (so "}" stays in view), on it
// otherwise. By indentation, for a line without such a bracket: the lines after it that
// are blank or indented deeper, up to the last one with text.
//
// Which brackets count is the language's: of ( [ {, those its definition lists as block
// openers (Python lists only ":", so it folds by indentation alone); all three for a
// language that lists none, or for plain text.
#pragma once

#include <map>
#include <optional>
#include <string_view>
#include <vector>

class HighlighterLanguage;
class LineBuffer;

// The brackets folds follow in the language (nullptr: plain text).
std::string_view FoldBrackets(HighlighterLanguage const *language);

struct FoldRange {
    int start = 0; // the line that stays in view
    int end = 0;   // the last hidden line
    bool operator==(FoldRange const &) const = default;
};

// Whether a region may start at the line, from the line and the next lines with text
// alone (cheap enough for every line of a frame's gutter).
// brackets is FoldBrackets' (any other characters in it are passed over).
bool MayStartFold(LineBuffer const &lines, int line, int tabSize, std::string_view brackets);
// The region that starts at the line, or none when it would hide nothing.
std::optional<FoldRange> FindFoldRange(LineBuffer const &lines, int line, int tabSize, std::string_view brackets);
// The innermost region that holds the line (starting on it or above it), looking no
// further up than maxLines.
std::optional<FoldRange> FindFoldAround(LineBuffer const &lines, int line, int tabSize, std::string_view brackets,
                                        int maxLines = 10000);

// The closed folds of a document. Nested folds may be closed inside closed ones; a line
// is hidden when any closed fold hides it.
class FoldSet {
public:
    bool Empty() const { return m_folds.empty(); }
    std::vector<FoldRange> All() const;
    // Closes the fold (replacing one closed at the same start).
    void Close(FoldRange range);
    // Opens the fold that starts at the line; false when none does.
    bool Open(int start);
    void Clear()
    {
        m_folds.clear();
        m_hidden.clear();
    }
    bool IsClosedAt(int start) const { return m_folds.count(start) != 0; }
    bool IsHidden(int line) const;
    // The first line after `line` that is not hidden.
    int NextShown(int line) const;
    // The shown line at or before `line` (a hidden line's fold start).
    int ShownAtOrBefore(int line) const;
    // Opens every fold that hides the line; true when one was open.
    bool Reveal(int line);

    // The text changed from line `changed` on and the document's line count by `delta`
    // (lines came or went just after `changed`). Folds below move with their lines; a
    // fold whose hidden lines were touched opens; one whose first line was removed goes.
    // True when anything changed.
    bool TextChanged(int changed, int delta, int lineCount);

    // The hidden lines as runs (first and last hidden line), in order, not overlapping.
    std::vector<FoldRange> const &HiddenRuns() const { return m_hidden; }

private:
    void Merge();
    FoldRange const *RunHiding(int line) const;

    std::map<int, int> m_folds; // start -> last hidden line
    std::vector<FoldRange> m_hidden;
};

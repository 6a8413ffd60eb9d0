// The view's rows against the document's lines: how many rows each line takes (none for
// a line hidden by a closed fold, several for a wrapped one) and where each line's first
// row is. Without wrapping or folds every line is one row and nothing is stored.
//
// The counts are kept in a Fenwick tree, so that a line's first row, the line at a row,
// and a line that changed its count each cost a few steps of a binary search whatever
// the length of the document.
#pragma once

#include <vector>

class VisualRows {
public:
    // Identity: one row per line.
    void Reset(int lineCount);
    // Row counts for every line (0 for hidden ones).
    void Assign(std::vector<int> counts);
    bool IsIdentity() const { return m_identity; }

    int LineCount() const { return m_lineCount; }
    long long RowCount() const { return m_identity ? m_lineCount : FirstRowOf(m_lineCount); }
    int RowsOf(int line) const;
    // The first row of the line (of a hidden line: the row where it would be).
    long long FirstRowOf(int line) const;
    // The line shown at the row (the last line past the end) and the row's place in it.
    struct LineRow {
        int line = 0;
        int row = 0;
    };
    LineRow LineAt(long long row) const;
    // The next line after `line` that has rows (LineCount() when there is none).
    int NextShown(int line) const;
    // The nearest line at or before `line` that has rows (0 at worst).
    int ShownAtOrBefore(int line) const;

    // One line's count changed.
    void SetRows(int line, int rows);
    // Lines were inserted (delta > 0) or removed after `line`; the new ones get count 1
    // until they are measured.
    void LinesChanged(int line, int delta);

private:
    bool m_identity = true;
    int m_lineCount = 1;
    std::vector<int> m_counts;
    std::vector<long long> m_tree; // Fenwick tree over m_counts, 1-based
    int m_highBit = 1;
};

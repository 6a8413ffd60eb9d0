// Where a line's rows begin when long lines wrap at the view's width. A row breaks before
// the word that would pass the right edge, or at a character when one word is wider than
// the row; continuation rows are indented like the line (up to half the width).
//
// Columns stay the line's own display columns (tabs reach the same stops as unwrapped),
// so a row shows the columns from its start column to the next row's, after the indent.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

struct RowStart {
    size_t byte = 0; // where the row's first character starts
    int column = 0;  // that character's display column in the line
};

struct LineRows {
    int width = 0;    // columns of the first row (of every row, with the indent)
    int indent = 0;   // columns before the text of continuation rows
    int count = 1;
    // A long line wraps at fixed columns, found through its column index when asked:
    // rows are not listed. Otherwise one start per row.
    bool fixed = false;
    std::vector<RowStart> starts;

    // The first display column of row `row` of a fixed line.
    long long FixedColumn(int row) const
    {
        return row == 0 ? 0 : width + static_cast<long long>(row - 1) * (width - indent);
    }
};

// The indent that continuation rows take for a line with this much leading blank.
int ContinuationIndent(int indentColumns, int width);

// The rows of a line at `width` columns (at least 1) by words.
LineRows WrapLine(std::string_view text, int width, int tabSize);

// From a character start, the character that holds `column` (the line's end when the
// column lies past it): the start of the next fixed row, a walk of one row.
RowStart WalkToColumn(std::string_view text, RowStart from, long long column, int tabSize);

// The rows of a long line: fixed columns, `columns` wide in all (an estimate is fine).
LineRows WrapFixed(long long columns, int width, int indentColumns);

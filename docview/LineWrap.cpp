#include "docview/LineWrap.h"

#include "document/EditingText.h"
#include "foundation/TextCells.h"

#include <algorithm>
#include <climits>

int ContinuationIndent(int indentColumns, int width)
{
    return std::clamp(indentColumns, 0, width / 2);
}

LineRows WrapLine(std::string_view text, int width, int tabSize)
{
    LineRows rows;
    rows.width = std::max(width, 1);
    rows.indent = ContinuationIndent(IndentWidth(text, std::max(tabSize, 1)), rows.width);
    rows.starts.push_back(RowStart{});
    // The columns that the current row ends before, and the last word start in it.
    long long rowEnd = rows.width;
    RowStart wordStart{0, -1};
    bool rowHasText = false;
    int column = 0;
    for (size_t at = 0; at < text.size();) {
        int const cells = TextCells::CharCells(text, at, column, std::max(tabSize, 1));
        size_t const next = TextCells::NextCharStart(text, at);
        bool const blank = IsBlank(text[at]);
        if (!blank && at > 0 && IsBlank(text[at - 1]))
            wordStart = RowStart{at, column};
        RowStart const &rowStart = rows.starts.back();
        // Blanks after a row's text hang past its edge; the next word begins the next row.
        if (column + cells > rowEnd && at > rowStart.byte && !(blank && rowHasText)) {
            // The word goes down whole when it began inside this row; else the row breaks here.
            RowStart const breakAt = !blank && wordStart.column >= 0 && wordStart.byte > rowStart.byte
                                         ? wordStart
                                         : RowStart{at, column};
            rows.starts.push_back(breakAt);
            rowEnd = breakAt.column + (rows.width - rows.indent);
            wordStart.column = -1;
            rowHasText = false;
            if (breakAt.byte != at) {
                // The word moved down: its characters are measured again on the new row.
                column = breakAt.column;
                at = breakAt.byte;
                continue;
            }
        }
        rowHasText = rowHasText || !blank;
        column += cells;
        at = next;
    }
    rows.count = static_cast<int>(rows.starts.size());
    return rows;
}

LineRows WrapFixed(long long columns, int width, int indentColumns)
{
    LineRows rows;
    rows.fixed = true;
    rows.width = std::max(width, 1);
    rows.indent = ContinuationIndent(indentColumns, rows.width);
    long long const after = std::max(0LL, columns - rows.width);
    long long const step = std::max(1, rows.width - rows.indent);
    rows.count = static_cast<int>(std::min<long long>(1 + (after + step - 1) / step, INT_MAX / 2));
    return rows;
}

RowStart WalkToColumn(std::string_view text, RowStart from, long long column, int tabSize)
{
    RowStart at = from;
    while (at.byte < text.size()) {
        int const cells = TextCells::CharCells(text, at.byte, at.column, std::max(tabSize, 1));
        if (at.column + cells > column)
            break;
        at.column += cells;
        at.byte = TextCells::NextCharStart(text, at.byte);
    }
    return at;
}

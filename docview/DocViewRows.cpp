// The rows of the view. Without wrapping or closed folds a line is a row. With them the
// rows come from VisualRows, which counts each line's rows; a line's row starts are found
// only for the lines that are drawn or reached (a long line's through its column index),
// so a wrapped line of a hundred megabytes costs what its visible rows cost.
#include "docview/DocView.h"

#include "document/Document.h"
#include "document/DocumentEditing.h"
#include "foundation/TextCells.h"
#include "foundation/Service.h"
#include "settings/PrefsManager.h"
#include "syntax/HighlighterLanguage.h"

#include <algorithm>
#include <optional>
#include <climits>
#include <cmath>

namespace {

// Enough for the lines of a few screens.
constexpr size_t kMaxRowsKept = 512;

} // namespace

void DocView::UpdateLayout()
{
    // A document still loading is not wrapped: its lines come every frame, and are
    // measured once, when they are all in.
    bool const wrap = m_document->GetSetting("WordWrap") != 0 && !m_document->IsLoading();
    // One column to spare for the cursor after a full row.
    m_wrapWidth = wrap ? std::max(m_textWidth / std::max(m_charWidth, 1) - 1, 8) : 0;
    LayoutKey const key{m_wrapWidth, m_document->GetTabSize(), m_document->LineCount()};
    if (key != m_layoutKey || m_rowsStale) {
        // Rows of another width: the cursor's row moved, the view follows it.
        if (key.wrapWidth != m_layoutKey.wrapWidth)
            m_scroll.m_lastCursorX = -1;
        m_layoutKey = key;
        RebuildRows();
    }
    if (Wraps())
        m_scroll.m_targetX = m_scroll.m_scrollX = 0.0;
}

// The counts of the visible lines against their rows as wrapped now: an estimate made
// before a long line's columns were known, or several edits at once, may have left one
// behind.
void DocView::CheckVisibleRows()
{
    if (!Wraps())
        return;
    int const last = LastVisibleLine();
    for (int line = FirstVisibleLine(); line <= last; line = m_rows.NextShown(line)) {
        int const rows = m_document->LineLength(line) <= m_wrapWidth ? MeasureRows(line) : RowsOfLine(line).count;
        if (rows != m_rows.RowsOf(line)) {
            m_rows.SetRows(line, rows);
            MinimapRowsChanged(m_rows.FirstRowOf(line));
        }
    }
}

void DocView::RebuildRows()
{
    m_rowsStale = false;
    m_lineRows.clear();
    int const count = m_document->LineCount();
    // Lines that were one row each stay so without wrapping or folds: edits tell the
    // minimap what changed. Other rows may all have moved.
    if (!m_rows.IsIdentity() || Wraps() || !m_folds.Empty())
        MinimapRowsChanged(0);
    if (!Wraps() && m_folds.Empty()) {
        m_rows.Reset(count);
        return;
    }
    std::vector<int> counts(static_cast<size_t>(count), 1);
    if (Wraps())
        for (int line = 0; line < count; ++line)
            counts[static_cast<size_t>(line)] = MeasureRows(line);
    for (FoldRange const &run : m_folds.HiddenRuns())
        for (int line = run.start; line <= std::min(run.end, count - 1); ++line)
            counts[static_cast<size_t>(line)] = 0;
    m_rows.Assign(std::move(counts));
}

void DocView::RowsTextChanged(int changed, int delta, bool oneLineEdit)
{
    if (m_folds.TextChanged(changed, delta, m_document->LineCount())) {
        m_rowsStale = true; // made anew
        m_foldsUnsaved = true; // kept when the user folds next, or the view closes
    }
    for (auto it = m_lineRows.lower_bound(changed); it != m_lineRows.end();)
        it = m_lineRows.erase(it);
    if (m_rowsStale || (m_rows.IsIdentity() && !Wraps()))
        return;
    if (!oneLineEdit && delta == 0) {
        m_rowsStale = true; // several edits: any line from `changed` on may differ
        return;
    }
    // One edit: its lines are measured again, the counts after them move with them.
    m_rows.LinesChanged(changed, delta);
    m_layoutKey.lineCount = m_document->LineCount();
    for (int line = changed; line <= changed + std::max(delta, 0) && line < m_document->LineCount(); ++line)
        if (!m_folds.IsHidden(line))
            m_rows.SetRows(line, Wraps() ? MeasureRows(line) : 1);
}

// A short line without tabs is one row; others are wrapped to count them.
int DocView::MeasureRows(int line)
{
    std::string_view const text = m_document->GetLine(line);
    if (text.size() <= static_cast<size_t>(m_wrapWidth) && text.find('\t') == std::string_view::npos)
        return 1;
    return RowsOfLine(line).count;
}

LineRows const &DocView::RowsOfLine(int line)
{
    auto found = m_lineRows.find(line);
    if (found != m_lineRows.end())
        return found->second;
    if (m_lineRows.size() >= kMaxRowsKept)
        m_lineRows.clear();
    LineRows rows;
    if (!Wraps()) {
        rows.width = INT_MAX;
        rows.starts.push_back(RowStart{});
    } else if (LineIndex *index = IndexFor(line)) {
        std::string_view const text = m_document->GetLine(line);
        int const tabSize = std::max(m_document->GetTabSize(), 1);
        rows = WrapFixed(index->EstimatedColumns(text), m_wrapWidth, IndentColumns(text, tabSize, m_wrapWidth));
    } else {
        rows = WrapLine(m_document->GetLine(line), m_wrapWidth, m_document->GetTabSize());
    }
    return m_lineRows[line] = std::move(rows);
}

RowStart DocView::RowBegin(int line, LineRows const &rows, int row)
{
    if (!rows.fixed)
        return rows.starts[static_cast<size_t>(std::clamp(row, 0, static_cast<int>(rows.starts.size()) - 1))];
    long long const wanted = rows.FixedColumn(std::clamp(row, 0, rows.count - 1));
    int const column = static_cast<int>(std::min<long long>(wanted, INT_MAX / 2));
    int into = 0;
    int const byte = ColumnToChar(column, line, &into);
    int const length = m_document->LineLength(line);
    if (byte >= length)
        return RowStart{static_cast<size_t>(length), CharToColumn(length, line)};
    return RowStart{static_cast<size_t>(byte), column - into};
}

size_t DocView::RowEnd(int line, LineRows const &rows, int row)
{
    if (row + 1 < rows.count)
        return RowBegin(line, rows, row + 1).byte;
    return static_cast<size_t>(m_document->LineLength(line));
}

int DocView::RowOfByte(int line, LineRows const &rows, int x)
{
    if (rows.count <= 1)
        return 0;
    if (!rows.fixed) {
        auto it = std::upper_bound(rows.starts.begin(), rows.starts.end(), static_cast<size_t>(std::max(x, 0)),
                                   [](size_t byte, RowStart const &start) { return byte < start.byte; });
        return std::max(0, static_cast<int>(it - rows.starts.begin()) - 1);
    }
    long long const column = CharToColumn(x, line);
    int row = column < rows.width ? 0 : 1 + static_cast<int>((column - rows.width) / std::max(1, rows.width - rows.indent));
    row = std::min(row, rows.count - 1);
    // A character across the row's end begins the next row.
    if (row + 1 < rows.count && RowBegin(line, rows, row + 1).byte <= static_cast<size_t>(x))
        ++row;
    return row;
}

DocView::RowPlace DocView::PlaceOf(int x, int y)
{
    y = std::clamp(y, 0, m_document->LineCount() - 1);
    int const column = CharToColumn(x, y);
    if (!Wraps())
        return RowPlace{m_rows.FirstRowOf(y), column};
    LineRows const &rows = RowsOfLine(y);
    int const row = RowOfByte(y, rows, x);
    RowStart const start = RowBegin(y, rows, row);
    return RowPlace{m_rows.FirstRowOf(y) + row, (row > 0 ? rows.indent : 0) + column - start.column};
}

int DocView::ByteAtRow(VisualRows::LineRow at, int column)
{
    if (!Wraps())
        return ColumnToChar(column, at.line);
    LineRows const &rows = RowsOfLine(at.line);
    RowStart const start = RowBegin(at.line, rows, at.row);
    int const indent = at.row > 0 ? rows.indent : 0;
    int const x = ColumnToChar(start.column + std::max(0, column - indent), at.line);
    if (at.row + 1 >= rows.count)
        return x;
    size_t const end = RowEnd(at.line, rows, at.row);
    if (static_cast<size_t>(x) < end)
        return x;
    return static_cast<int>(TextCells::PrevCharStart(m_document->GetLine(at.line), end));
}

DocView::CellPoint DocView::TextPoint(int x, int y)
{
    RowPlace const place = PlaceOf(x, y);
    return CellPoint{ColumnX(place.column), RowTop(place.row)};
}

int DocView::RowTop(long long row) const
{
    return Top() - static_cast<int>(m_scroll.m_scrollY) + static_cast<int>(row * m_lineHeight);
}

long long DocView::FirstVisibleRow() const
{
    return std::clamp(static_cast<long long>(std::floor(m_scroll.m_scrollY / m_lineHeight)), 0LL,
                      std::max(m_rows.RowCount() - 1, 0LL));
}

long long DocView::LastVisibleRow() const
{
    double const last = std::floor((Height() + m_scroll.m_scrollY) / m_lineHeight + 1.0);
    return static_cast<long long>(std::clamp(last, 0.0, static_cast<double>(std::max(m_rows.RowCount() - 1, 0LL))));
}

void DocView::ForEachRowPiece(int line, int from, int to, std::function<void(int, int, int)> const &draw)
{
    if (m_rows.RowsOf(line) == 0)
        return;
    long long const first = m_rows.FirstRowOf(line);
    if (!Wraps()) {
        draw(ColumnX(from), RowTop(first), (to - from) * m_charWidth);
        return;
    }
    LineRows const &rows = RowsOfLine(line);
    int const fromRow = static_cast<int>(std::max(0LL, FirstVisibleRow() - first));
    int const toRow = static_cast<int>(std::min<long long>(rows.count - 1, LastVisibleRow() - first));
    for (int row = fromRow; row <= toRow; ++row) {
        int const begin = RowBegin(line, rows, row).column;
        int const end = row + 1 < rows.count ? RowBegin(line, rows, row + 1).column : INT_MAX;
        int const a = std::max(from, begin);
        int const b = std::min(to, end);
        bool const empty = b < a || (b == a && !(from == to && a == from));
        if (empty || (a == end && row + 1 < rows.count))
            continue;
        int const indent = row > 0 ? rows.indent : 0;
        draw(ColumnX(indent + a - begin), RowTop(first + row), (b - a) * m_charWidth);
    }
}

bool DocView::MoveByRows(int step, bool select)
{
    RevealCursor(); // a command since the last frame may have put it into a fold
    UpdateLayout();
    Document &doc = *m_document;
    if (m_rows.IsIdentity())
        return false;
    if (!Wraps() || doc.m_columnMode) {
        // Folds only: the document's own line moves, past the hidden lines.
        int const target = step > 0 ? m_rows.NextShown(doc.CursorY()) : m_rows.ShownAtOrBefore(doc.CursorY() - 1);
        if (target >= doc.LineCount() || (step < 0 && doc.CursorY() == 0))
            return true;
        int const moves = std::abs(target - doc.CursorY());
        if (moves > 1 && !doc.IsColumnCursor()) {
            // Over the fold at once, then the last line's move keeps the column the run
            // started with.
            if (doc.m_desiredColumn == -1)
                doc.m_desiredColumn = doc.CharToColumn(doc.CursorX(), doc.CursorY(), doc.GetTabSize());
            int const wanted = doc.m_desiredColumn;
            doc.SetCursor(0, target - (step > 0 ? 1 : -1), select);
            doc.m_desiredColumn = wanted;
            step > 0 ? CursorDown(doc, select) : CursorUp(doc, select);
            return true;
        }
        for (int i = 0; i < moves; ++i)
            step > 0 ? CursorDown(doc, select) : CursorUp(doc, select);
        return true;
    }
    RowPlace const place = PlaceOf(doc.CursorX(), doc.CursorY());
    if (doc.m_desiredColumn == -1)
        doc.m_desiredColumn = place.column;
    long long const row = std::clamp(place.row + step, 0LL, m_rows.RowCount() - 1);
    VisualRows::LineRow const at = m_rows.LineAt(row);
    int const wanted = doc.m_desiredColumn;
    doc.SetCursor(ByteAtRow(at, wanted), at.line, select);
    doc.m_desiredColumn = wanted;
    return true;
}

// The cursor's line's rows and the row the cursor is on; nothing when lines do not wrap.
std::optional<DocView::CursorRow> DocView::CursorRowWhenWrapped()
{
    UpdateLayout();
    if (!Wraps())
        return std::nullopt;
    Document const &doc = *m_document;
    LineRows const &rows = RowsOfLine(doc.CursorY());
    return CursorRow{&rows, RowOfByte(doc.CursorY(), rows, doc.CursorX())};
}

bool DocView::HomeOfRow(bool select)
{
    std::optional<CursorRow> const at = CursorRowWhenWrapped();
    if (!at || at->row == 0)
        return false; // the line's own Home: its indentation, then its start
    Document &doc = *m_document;
    doc.SetCursor(static_cast<int>(RowBegin(doc.CursorY(), *at->rows, at->row).byte), doc.CursorY(), select);
    return true;
}

bool DocView::EndOfRow(bool select)
{
    std::optional<CursorRow> const at = CursorRowWhenWrapped();
    if (!at || at->row + 1 >= at->rows->count)
        return false;
    Document &doc = *m_document;
    size_t const end = RowEnd(doc.CursorY(), *at->rows, at->row);
    int const last = static_cast<int>(TextCells::PrevCharStart(doc.GetLine(doc.CursorY()), end));
    // Again at the row's end: on to the line's end.
    if (doc.CursorX() == last)
        return false;
    doc.SetCursor(last, doc.CursorY(), select);
    return true;
}

void DocView::RevealCursor()
{
    Document const &doc = *m_document;
    if (!m_folds.Empty() && m_folds.Reveal(doc.CursorY()))
        FoldsChanged();
}

void DocView::ToggleWordWrap()
{
    PrefsManager *prefs = Service<PrefsManager>::Get();
    if (!prefs)
        return;
    int const value = m_document->GetSetting("WordWrap") != 0 ? 0 : 1;
    // The value for every language, unless the document's language has its own (in the
    // settings or its syntax file): then the language's.
    prefs->SetInt("WordWrap", value);
    HighlighterLanguage const *language = m_document->GetLanguage();
    if (language && m_document->GetSetting("WordWrap") != value)
        prefs->SetInt((std::string("WordWrap.") + language->GetName()).c_str(), value);
}

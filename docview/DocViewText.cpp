// The text of the visible lines. Only the part of a line that shows is expanded and drawn:
// its first character is found through the line's column index, its colouring starts at a
// nearby token boundary with the state there, and the walk stops at the right edge, so a
// frame costs the same whether a line holds eighty characters or ten million.
#include "docview/DocView.h"
#include "docview/HighlightColours.h"

#include "document/Document.h"
#include "foundation/Bitmap.h"
#include "foundation/Profiler.h"
#include "foundation/TextCells.h"
#include "foundation/TextRenderer.h"
#include "gui/WidgetDrawing.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr Colour kControlBoxColour(0xb2, 0xb2, 0xb2);
// Colouring looks this far past the right edge, so that a token cut by the edge is whole.
constexpr size_t kTokenLookahead = 256;

} // namespace

void DocView::RenderText()
{
    ProfileScope section("Text");
    Document &doc = *m_document;
    int const first = FirstVisibleLine();
    int const last = LastVisibleLine();
    m_maxLineWidth = 0;

    HighlightState state = StateAtLine(first);
    int const displayTabs = doc.GetSetting("DisplayTabs");
    TextMarks marks;
    int const showWhitespace = doc.GetSetting("ShowWhitespace");
    marks.blanks = showWhitespace != 0;
    marks.lineEnds = showWhitespace == 2;
    marks.tabs = !marks.blanks && (displayTabs == 2 || (displayTabs == 1 && doc.GetSetting("TabsAsSpaces") != 0));
    marks.trailing = !marks.blanks && doc.GetSetting("DisplayTrailingSpace") != 0;
    marks.guides = doc.GetSetting("IndentGuides") != 0;
    marks.tabSize = std::max(doc.GetTabSize(), 1);
    int const x = Left() + GetGutterWidth() - static_cast<int>(m_scroll.m_scrollX) + 3;
    for (int line = first; line <= last;) {
        if (Wraps())
            RenderWrappedLine(line, x, state, marks);
        else
            m_maxLineWidth = std::max(m_maxLineWidth, RenderLine(line, x, LineTop(line), state, marks));
        // Each line starts from the state the whole-line tests give, as the cache has it,
        // so its colours never depend on where the view is scrolled. The last one drawn
        // needs no state after it: on a line of megabytes that is a walk to its end.
        if (line >= last)
            break;
        int const next = m_rows.NextShown(line);
        state = next == line + 1 ? StateAfterLine(line, state) : StateAtLine(next);
        line = next;
    }
    if (last == doc.LineCount() - 1)
        DrawHLine(Left() + GetGutterWidth(), RowTop(m_rows.RowCount()) + 2, m_textWidth, CurrentGuiColours().frameMid);
}

// The part of the line between the view's left and right edges; of a wrapped line, the
// part on its visible rows.
DocView::LineSpan DocView::VisibleSpan(int line, std::string_view text, int tabSize)
{
    if (Wraps()) {
        LineRows const &rows = RowsOfLine(line);
        long long const first = m_rows.FirstRowOf(line);
        int const fromRow = static_cast<int>(std::max(0LL, FirstVisibleRow() - first));
        int const toRow = static_cast<int>(std::clamp<long long>(LastVisibleRow() - first, 0, rows.count - 1));
        RowStart const begin = RowBegin(line, rows, fromRow);
        return LineSpan{begin.byte, std::min(RowEnd(line, rows, toRow), text.size()), begin.column};
    }
    int const firstColumn = std::max(0, static_cast<int>(std::floor(m_scroll.m_scrollX / m_charWidth)) - 1);
    int const endColumn = firstColumn + m_textWidth / m_charWidth + 3;
    LineSpan span;
    int intoChar = 0;
    span.begin = static_cast<size_t>(ColumnToChar(firstColumn, line, &intoChar));
    span.beginColumn = firstColumn - intoChar;
    if (span.begin >= text.size()) {
        span.begin = span.end = text.size();
        return span;
    }
    span.end = span.begin;
    for (int column = span.beginColumn; span.end < text.size() && column < endColumn;) {
        column += TextCells::CharCells(text, span.end, column, tabSize);
        span.end = TextCells::NextCharStart(text, span.end);
    }
    return span;
}

// The colours of the span: coloured from a token boundary at or before it, with the state
// there (the line's start, or a place of the line's index).
void DocView::ColourSpan(int line, std::string_view text, LineSpan const &span, HighlightState state,
                         std::vector<ColourRun> &runs)
{
    runs.clear();
    HighlighterLanguage const *language = m_document->GetLanguage();
    if (!language || span.end <= span.begin) {
        runs.push_back(ColourRun{span.begin, span.end, StartColour(state)});
        return;
    }
    size_t from = 0;
    HighlightState walk = state;
    if (LineIndex *index = IndexFor(line))
        from = index->HighlightStart(*language, text, span.begin, state, walk);
    std::string_view const cut = text.substr(0, std::min(text.size(), span.end + kTokenLookahead));
    HighlightLineFrom(
        *language, cut, from, walk,
        [&](size_t start, size_t length, HighlightColour colour) {
            size_t const end = start + length;
            if (end > span.begin && start < span.end)
                runs.push_back(ColourRun{std::max(start, span.begin), std::min(end, span.end), colour});
        },
        span.end, [](size_t, HighlightState const &) {});
}

// Draws the span's characters in runs of one colour; tabs (with their marks) and control
// characters (as boxes) apart.
void DocView::DrawSpan(std::string_view text, LineSpan const &span, std::vector<ColourRun> const &runs, int x, int y,
                       bool showTabs, int tabSize)
{
    TextRenderer const *font = GetDocumentFont();
    Bitmap *backBuffer = GetBackBuffer();
    Colour const markColour = CurrentGuiColours().panelBackground.AddOffsets(70, 70, 70);
    size_t pending = span.begin;
    int pendingColumn = span.beginColumn;
    HighlightColour pendingColour = runs.empty() ? HighlightColour::Normal : runs.front().colour;
    auto flush = [&](size_t upTo) {
        if (upTo > pending && font && backBuffer)
            DrawTextInBitmap(font, *backBuffer, TextColour(pendingColour).ToPixel(), x + pendingColumn * m_charWidth, y,
                             text.data() + pending, static_cast<int>(upTo - pending));
    };
    size_t runIndex = 0;
    int column = span.beginColumn;
    for (size_t at = span.begin; at < span.end;) {
        while (runIndex + 1 < runs.size() && runs[runIndex].end <= at)
            ++runIndex;
        HighlightColour const colour = runs.empty() ? HighlightColour::Normal : runs[runIndex].colour;
        unsigned char const c = static_cast<unsigned char>(text[at]);
        int const cells = TextCells::CharCells(text, at, column, tabSize);
        size_t const next = TextCells::NextCharStart(text, at);
        if (c == '\t' || c < 32) {
            flush(at);
            if (c == '\t' && showTabs)
                DrawHLine(x + column * m_charWidth, y + m_lineHeight / 2 + 1, cells * m_charWidth, markColour);
            else if (c != '\t')
                DrawRectOutline(x + column * m_charWidth + 1, y + 1, m_charWidth - 2, m_lineHeight - 2, kControlBoxColour);
            pending = next;
            pendingColumn = column + cells;
            pendingColour = colour;
        } else if (colour != pendingColour) {
            flush(at);
            pending = at;
            pendingColumn = column;
            pendingColour = colour;
        }
        column += cells;
        at = next;
    }
    flush(span.end);
}

// Dots on trailing white space, from the end of the line backwards while they are in view.
void DocView::DrawTrailingSpace(std::string_view text, int lineColumns, int x, int y, int tabSize)
{
    if (text.empty() || (text.back() != ' ' && text.back() != '\t'))
        return;
    Colour const markColour = CurrentGuiColours().panelBackground.AddOffsets(70, 70, 70);
    int dotX = x + lineColumns * m_charWidth - m_charWidth / 2 - 2;
    for (size_t i = text.size(); i > 0 && (text[i - 1] == ' ' || text[i - 1] == '\t') && dotX >= Left(); --i) {
        DrawFilledRect(dotX, y + m_lineHeight / 2, 3, 3, markColour);
        dotX -= (text[i - 1] == '\t' ? tabSize : 1) * m_charWidth;
    }
}

int DocView::RenderLine(int line, int x, int y, HighlightState state, TextMarks const &marks)
{
    std::string_view const text = m_document->GetLine(line);
    int const lineColumns = LineColumns(line);
    int const tabSize = marks.tabSize;
    LineSpan const span = VisibleSpan(line, text, tabSize);
    if (marks.guides)
        DrawIndentGuides(line, x, y, tabSize);
    ColourSpan(line, text, span, state, m_colourRuns);
    DrawSpan(text, span, m_colourRuns, x, y, marks.tabs, tabSize);
    if (marks.blanks)
        DrawBlankMarks(text, span, x, y, tabSize);
    if (marks.lineEnds && line + 1 < m_document->LineCount())
        DrawLineEnd(lineColumns, x, y);
    if (marks.trailing)
        DrawTrailingSpace(text, lineColumns, x, y, tabSize);
    return lineColumns * m_charWidth;
}

void DocView::RenderWrappedLine(int line, int x, HighlightState state, TextMarks const &marks)
{
    std::string_view const text = m_document->GetLine(line);
    LineRows const &rows = RowsOfLine(line);
    long long const first = m_rows.FirstRowOf(line);
    int const tabSize = marks.tabSize;
    int const fromRow = static_cast<int>(std::max(0LL, FirstVisibleRow() - first));
    int const toRow = static_cast<int>(std::min<long long>(rows.count - 1, LastVisibleRow() - first));
    if (toRow < fromRow)
        return;
    if (marks.guides && fromRow == 0)
        DrawIndentGuides(line, x, RowTop(first), tabSize);
    // The starts of the visible rows and of the row after them: a long line's found by
    // walking on from the first, a row at a time.
    std::vector<RowStart> &starts = m_rowStarts;
    starts.clear();
    starts.push_back(RowBegin(line, rows, fromRow));
    for (int row = fromRow + 1; row <= toRow + 1; ++row) {
        if (row >= rows.count)
            starts.push_back(RowStart{text.size(), 0});
        else if (rows.fixed)
            starts.push_back(WalkToColumn(text, starts.back(), rows.FixedColumn(row), tabSize));
        else
            starts.push_back(rows.starts[static_cast<size_t>(row)]);
    }
    // Coloured once for all of them.
    LineSpan const visible{starts.front().byte, std::min(starts.back().byte, text.size()), starts.front().column};
    ColourSpan(line, text, visible, state, m_colourRuns);
    size_t run = 0;
    for (int row = fromRow; row <= toRow; ++row) {
        RowStart const &start = starts[static_cast<size_t>(row - fromRow)];
        size_t const end = std::min(starts[static_cast<size_t>(row - fromRow + 1)].byte, text.size());
        LineSpan const span{start.byte, end, start.column};
        m_rowRuns.clear();
        while (run < m_colourRuns.size() && m_colourRuns[run].end <= start.byte)
            ++run;
        for (size_t r = run; r < m_colourRuns.size() && m_colourRuns[r].start < end; ++r)
            m_rowRuns.push_back(m_colourRuns[r]);
        // The row's columns are the line's: its text moves left by its first column, right
        // by the indent of a continuation row.
        int const rowX = x + ((row > 0 ? rows.indent : 0) - start.column) * m_charWidth;
        int const top = RowTop(first + row);
        DrawSpan(text, span, m_rowRuns, rowX, top, marks.tabs, tabSize);
        if (marks.blanks)
            DrawBlankMarks(text, span, rowX, top, tabSize);
        if (row + 1 == rows.count) {
            int const lineColumns = LineColumns(line);
            if (marks.lineEnds && line + 1 < m_document->LineCount())
                DrawLineEnd(lineColumns, rowX, top);
            if (marks.trailing)
                DrawTrailingSpace(text, lineColumns, rowX, top, tabSize);
        }
    }
}

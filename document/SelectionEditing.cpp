// Selections in stream and column mode: deleting, extracting, measuring, the clipboard,
// paste and replace, select-all.
#include "document/DocumentEditing.h"

#include "commands/StatusMessages.h"
#include "document/Document.h"
#include "document/EditUndoGroup.h"
#include "document/MultiCursor.h"
#include "foundation/TextCells.h"
#include "platform/Clipboard.h"

#include <algorithm>
#include <climits>

// Those of the anchor and the cursor themselves, since a column inside a tab or a wide
// character has no byte index of its own on the other line.
void ColumnEdges(Document const &doc, int &c0, int &c1)
{
    int const tabSize = doc.GetTabSize();
    c0 = doc.CharToColumn(doc.AnchorX(), doc.AnchorY(), tabSize);
    c1 = doc.CharToColumn(doc.CursorX(), doc.CursorY(), tabSize);
    if (c1 < c0)
        std::swap(c0, c1);
}

void DeleteColumnPart(Document &one, int c0, int c1)
{
    int const tabSize = one.GetTabSize();
    int const y = one.CursorY();
    int intoTab = 0;
    int const d = one.ColumnToChar(c0, y, tabSize, &intoTab);
    int const end = std::min(one.ColumnToChar(c1, y, tabSize), one.LineLength(y));
    if (end > d) {
        one.DeleteChars(d, y, end - d);
        // A tab cut in two leaves spaces for its left part, so the text before the
        // rectangle keeps its columns.
        for (int i = 0; i < intoTab; ++i)
            one.Insert(d, y, ' ');
        one.SetCursor(d + intoTab, y, false);
        return;
    }
    one.SetCursor(d, y, false);
}

namespace {

struct Bounds {
    int x0, y0, x1, y1;
};

// The selection with both ends inside the text (a stream selection may still hold
// virtual-space positions from column mode).
bool StreamBounds(Document const &doc, Bounds &b)
{
    if (!doc.GetSelection(b.x0, b.y0, b.x1, b.y1))
        return false;
    b.x0 = std::min(b.x0, doc.LineLength(b.y0));
    b.x1 = std::min(b.x1, doc.LineLength(b.y1));
    return true;
}

// Each line's part of the rectangle goes, the lines one after the other as many cursors'
// selections do; the cursor stays at the left edge of the first line.
void DeleteColumnSelection(Document &doc)
{
    int c0 = 0, c1 = 0;
    ColumnEdges(doc, c0, c1);
    ForEachColumnLine(doc, [c0, c1](Document &one, size_t) { DeleteColumnPart(one, c0, c1); }, 0, false);
}

void DeleteStreamSelection(Document &doc, Bounds const &b)
{
    doc.DeleteChars(b.x0, b.y0, SelectionLength(doc, true));
}

// The display columns c0 up to c1 of a line: the characters that lie wholly inside, and a
// space for each cell of a tab, of a wide character cut by an edge, or beyond the end.
std::string ColumnRow(std::string_view line, int c0, int c1, int tabSize)
{
    std::string row;
    int column = 0;
    size_t at = 0;
    while (at < line.size() && column < c1) {
        size_t const next = TextCells::NextCharStart(line, at);
        int const cells = TextCells::CharCells(line, at, column, tabSize);
        int const end = column + cells;
        if (column >= c0 && end <= c1 && line[at] != '\t')
            row.append(line.substr(at, next - at));
        else if (end > c0)
            row.append(static_cast<size_t>(std::min(end, c1) - std::max(column, c0)), ' ');
        column = end;
        at = next;
    }
    if (column < c0)
        column = c0;
    row.append(static_cast<size_t>(std::max(c1 - column, 0)), ' ');
    return row;
}

std::string ColumnText(Document const &doc, Bounds const &b)
{
    int c0 = 0, c1 = 0;
    ColumnEdges(doc, c0, c1);
    int const tabSize = doc.GetTabSize();
    std::string_view const separator = doc.GetLineBreak();
    std::string text;
    for (int y = b.y0; y <= b.y1; ++y) {
        if (y > b.y0)
            text += separator;
        text += ColumnRow(doc.GetLine(y), c0, c1, tabSize);
    }
    return text;
}

std::string StreamText(Document const &doc, Bounds const &b)
{
    std::string_view const separator = doc.GetLineBreak();
    std::string text;
    text.reserve(static_cast<size_t>(std::min<long long>(SelectionLength(doc, false), INT_MAX)));
    for (int y = b.y0; y <= b.y1; ++y) {
        std::string_view line = doc.GetLine(y);
        size_t const from = y == b.y0 ? static_cast<size_t>(b.x0) : 0;
        size_t const to = y == b.y1 ? static_cast<size_t>(b.x1) : line.size();
        if (y > b.y0)
            text += separator;
        text.append(line.substr(from, to - from));
    }
    return text;
}

// Paste and Replace: the text goes where the selection was.
void PutText(Document &doc, std::string_view text)
{
    EditUndoGroup group(doc);
    int const cursorX = doc.CursorX();
    int const cursorY = doc.CursorY();
    Bounds b{};
    if (!doc.m_columnMode) {
        // One range edit: the selection (if any) becomes the text.
        if (!StreamBounds(doc, b))
            b = Bounds{cursorX, cursorY, cursorX, cursorY};
        TextPosition const end = doc.Replace(TextPosition{b.y0, b.x0}, TextPosition{b.y1, b.x1}, text);
        doc.SetCursor(static_cast<int>(end.index), end.line, false);
        return;
    }
    if (doc.IsSelecting())
        DeleteSelection(doc);
    InsertText(doc, text);
    if (doc.m_columnMode)
        doc.SetCursor(cursorX, cursorY, false);
}

// The text's lines, up to one more than count (enough to tell whether there are count);
// a last line break ends the last line rather than starting an empty one.
std::vector<std::string_view> ClipboardLines(std::string_view text, size_t count)
{
    std::vector<std::string_view> lines;
    std::string_view rest = text;
    while (lines.size() <= count) {
        size_t const end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
    if (lines.size() == count + 1 && lines.back().empty())
        lines.pop_back();
    return lines;
}

// A column selection over several lines takes a clipboard of one line on each of them, or
// of as many lines one to each, in place of its part of the line, as many cursors do; the
// cursor is then a column cursor after the first line's text. Any other text is left to
// the rectangle paste (rows stacked from the top left corner).
bool PasteOnColumnLines(Document &doc, std::string_view text)
{
    Selection const &rectangle = doc.GetSelections().Primary();
    if (!doc.m_columnMode || rectangle.anchor.line == rectangle.head.line)
        return false;
    size_t const rows = static_cast<size_t>(rectangle.End().line - rectangle.Start().line + 1);
    std::vector<std::string_view> const lines = ClipboardLines(text, rows);
    if (lines.size() != rows && lines.size() != 1)
        return false;
    int c0 = 0, c1 = 0;
    ColumnEdges(doc, c0, c1);
    ForEachColumnLine(doc, [&](Document &one, size_t index) {
        DeleteColumnPart(one, c0, c1);
        TextPosition const at{one.CursorY(), one.CursorX()};
        TextPosition const end = one.Replace(at, at, lines.size() == rows ? lines[index] : lines[0]);
        one.SetCursor(static_cast<int>(end.index), end.line, false);
    }, 0, true);
    return true;
}

} // namespace

void ClampSelectionEnds(Document &doc)
{
    doc.SetSelections(doc.GetSelections());
}

void DeleteSelection(Document &doc)
{
    if (RunForEverySelection(doc, [](Document &one) { DeleteSelection(one); }))
        return;
    Bounds b{};
    if (!doc.GetSelection(b.x0, b.y0, b.x1, b.y1))
        return;
    if (doc.m_columnMode) {
        DeleteColumnSelection(doc);
        return;
    }
    EditUndoGroup group(doc);
    StreamBounds(doc, b);
    DeleteStreamSelection(doc, b);
    doc.SetCursor(b.x0, b.y0, false);
}

std::string GetSelectedText(Document const &doc)
{
    Bounds b{};
    if (doc.GetSelections().Count() > 1) {
        // The text of each selection that holds some, one to a line.
        std::string text;
        for (Selection const &selection : doc.GetSelections()) {
            if (selection.IsEmpty())
                continue;
            b = Bounds{static_cast<int>(std::min<int64_t>(selection.Start().index, doc.LineLength(selection.Start().line))),
                       selection.Start().line,
                       static_cast<int>(std::min<int64_t>(selection.End().index, doc.LineLength(selection.End().line))),
                       selection.End().line};
            if (!text.empty())
                text += doc.GetLineBreak();
            text += StreamText(doc, b);
        }
        return text;
    }
    if (doc.m_columnMode) {
        if (!doc.GetSelection(b.x0, b.y0, b.x1, b.y1))
            return std::string();
        return ColumnText(doc, b);
    }
    if (!StreamBounds(doc, b))
        return std::string();
    return StreamText(doc, b);
}

long long SelectionLength(Document const &doc, bool countBreakAsOne)
{
    Bounds b{};
    if (doc.m_columnMode) {
        if (!doc.GetSelection(b.x0, b.y0, b.x1, b.y1))
            return 0;
        // Measured in display columns, as the rectangle is copied: tabs and virtual
        // space make character indices differ from line to line.
        int c0 = 0, c1 = 0;
        ColumnEdges(doc, c0, c1);
        return static_cast<long long>(b.y1 - b.y0 + 1) * (c1 - c0);
    }
    if (!StreamBounds(doc, b))
        return 0;
    int const breakLength = countBreakAsOne || doc.GetLineEnding() != Document::kLineEndingDos ? 1 : 2;
    if (b.y0 == b.y1)
        return b.x1 - b.x0;
    long long length = doc.LineLength(b.y0) - b.x0 + breakLength;
    for (int y = b.y0 + 1; y < b.y1; ++y)
        length += doc.LineLength(y) + breakLength;
    return length + b.x1;
}

bool Copy(Document &doc)
{
    Selections const &selections = doc.GetSelections();
    if (std::all_of(selections.begin(), selections.end(), [](Selection const &s) { return s.IsEmpty(); }))
        return false;
    if (!SetClipboardText(GetSelectedText(doc))) {
        ShowError("Couldn't put the selection on the clipboard");
        return false;
    }
    return true;
}

void Cut(Document &doc)
{
    if (Copy(doc))
        DeleteSelection(doc);
}

void Paste(Document &doc)
{
    std::string text;
    if (!GetClipboardText(text))
        return; // nothing to paste: the selection stays too
    size_t const count = doc.GetSelections().Count();
    if (count == 1 && PasteOnColumnLines(doc, text))
        return;
    if (count == 1) {
        PutText(doc, text);
        return;
    }
    std::vector<std::string_view> const lines = ClipboardLines(text, count);
    bool const oneLineEach = lines.size() == count;
    ForEachSelection(doc, [&](Document &one, size_t index) { PutText(one, oneLineEach ? lines[index] : text); });
}

void Replace(Document &doc, std::string_view text)
{
    if (RunForEverySelection(doc, [text](Document &one) { PutText(one, text); }))
        return;
    PutText(doc, text);
}

void SelectAll(Document &doc)
{
    doc.m_desiredColumn = -1;
    doc.SetCursor(0, 0, false);
    int const last = doc.LineCount() - 1;
    if (!doc.m_columnMode) {
        doc.SetCursor(doc.LineLength(last), last, true);
        return;
    }
    // A rectangle as wide as the widest line on screen.
    int const tabSize = doc.GetTabSize();
    int widest = 0;
    for (int y = 0; y <= last; ++y)
        widest = std::max(widest, TextCells::LineColumns(doc.GetLine(y), tabSize));
    doc.SetCursor(doc.ColumnToChar(widest, last, tabSize), last, true);
}

bool IsBlockSelection(Document const &doc)
{
    int x0, y0, x1, y1;
    if (!doc.GetSelection(x0, y0, x1, y1) || doc.IsColumnCursor())
        return false;
    return x0 == 0 || y1 > y0;
}

// Cursor movement by character, line, word, line ends and document ends.
#include "document/DocumentEditing.h"

#include "document/Document.h"
#include "document/EditingText.h"

#include <algorithm>
#include <climits>

namespace {

// Up and down keep the display column the cursor had when the vertical run started; a
// column cursor moves as a whole.
void CursorVertical(Document &doc, bool select, int step)
{
    int anchorLine = -1;
    if (!select && doc.IsColumnCursor())
        anchorLine = doc.m_anchorY;
    int const tabSize = doc.GetTabSize();
    int const column = doc.CharToColumn(doc.m_cursorX, doc.m_cursorY, tabSize);
    if (doc.m_desiredColumn == -1)
        doc.m_desiredColumn = column;
    int const target = doc.m_desiredColumn;

    doc.SetCursor(doc.m_cursorX, doc.m_cursorY + step, select);
    int const y = doc.m_cursorY;
    doc.SetCursor(doc.ColumnToChar(target, y, tabSize), y, select);

    if (anchorLine >= 0) {
        doc.m_anchorY = std::clamp(anchorLine + step, 0, doc.LineCount() - 1);
        doc.m_selecting = doc.m_anchorY != doc.m_cursorY;
    }
}

} // namespace

bool CursorLeft(Document &doc, bool select)
{
    doc.m_desiredColumn = -1;
    if (doc.m_cursorX > 0) {
        if (doc.IsColumnCursor() && !select) {
            --doc.m_anchorX;
            select = true;
        }
        doc.SetCursor(doc.m_cursorX - 1, doc.m_cursorY, select);
        return true;
    }
    if (doc.m_cursorY > 0) {
        doc.SetCursor(INT_MAX, doc.m_cursorY - 1, select);
        return true;
    }
    return false;
}

bool CursorRight(Document &doc, bool select)
{
    doc.m_desiredColumn = -1;
    int const x = doc.m_cursorX;
    int const y = doc.m_cursorY;
    if (doc.m_columnMode) {
        // Virtual space has no end (short of the largest int, which means the line's end).
        if (x >= INT_MAX - 1)
            return false;
        if (doc.IsColumnCursor() && !select) {
            ++doc.m_anchorX;
            select = true;
        }
        doc.SetCursor(x + 1, y, select);
        return true;
    }
    if (x < doc.LineLength(y)) {
        doc.SetCursor(x + 1, y, select);
        return true;
    }
    if (y < doc.LineCount() - 1) {
        doc.SetCursor(0, y + 1, select);
        return true;
    }
    doc.SetCursor(x, y, select);
    return false;
}

void CursorUp(Document &doc, bool select)
{
    CursorVertical(doc, select, -1);
}

void CursorDown(Document &doc, bool select)
{
    CursorVertical(doc, select, +1);
}

void CursorHome(Document &doc, bool select)
{
    doc.m_desiredColumn = -1;
    std::string_view const line = doc.GetLine(doc.m_cursorY);
    int const firstText = static_cast<int>(IndentLength(line));
    int target = firstText;
    if (firstText == static_cast<int>(line.size()) || doc.m_cursorX == firstText)
        target = 0;

    int anchorLine = -1;
    if (doc.IsColumnCursor())
        anchorLine = doc.m_anchorY;
    doc.SetCursor(target, doc.m_cursorY, select);
    if (anchorLine >= 0) {
        if (!select)
            doc.m_anchorX = doc.m_cursorX;
        doc.m_anchorY = anchorLine;
        doc.m_selecting = true;
    }
}

void CursorEnd(Document &doc, bool select)
{
    doc.m_desiredColumn = -1;
    doc.SetCursor(doc.LineLength(doc.m_cursorY), doc.m_cursorY, select);
}

void CursorTop(Document &doc, bool select)
{
    doc.m_desiredColumn = -1;
    doc.SetCursor(0, 0, select);
}

void CursorBottom(Document &doc, bool select)
{
    doc.m_desiredColumn = -1;
    int const last = doc.LineCount() - 1;
    doc.SetCursor(doc.LineLength(last), last, select);
}

void CursorWordLeft(Document &doc, bool select)
{
    doc.m_desiredColumn = -1;
    int x = doc.m_cursorX;
    int const y = doc.m_cursorY;
    if (x == 0) {
        CursorLeft(doc, select);
        return;
    }
    std::string_view const line = doc.GetLine(y);
    int const length = static_cast<int>(line.size());
    if (x > length) {
        // Virtual space: the line's end is the nearest class boundary.
        doc.SetCursor(length, y, select);
        return;
    }
    auto before = [&](int at) { return line[static_cast<size_t>(at - 1)]; };
    if (IsBlank(before(x))) {
        int passed = 0;
        while (x > 0 && IsBlank(before(x))) {
            --x;
            ++passed;
        }
        if (passed > 1 || x == 0) {
            doc.SetCursor(x, y, select);
            return;
        }
    }
    CharClass const c = ClassOf(before(x));
    while (x > 0 && ClassOf(before(x)) == c)
        --x;
    doc.SetCursor(x, y, select);
}

void CursorWordRight(Document &doc, bool select)
{
    doc.m_desiredColumn = -1;
    int const startY = doc.m_cursorY;
    bool const atEnd = doc.m_cursorX >= doc.LineLength(startY);
    CharClass const c = atEnd ? CharClass::None : ClassOf(doc.GetChar(doc.m_cursorX, startY));

    int steps = 0;
    for (;;) {
        if (!CursorRight(doc, select))
            break;
        ++steps;
        int const y = doc.m_cursorY;
        if (y != startY || doc.m_cursorX >= doc.LineLength(y))
            break;
        if (ClassOf(doc.GetChar(doc.m_cursorX, y)) != c)
            break;
    }
    if (steps == 1 && c != CharClass::Space) {
        // A lone character (or a line end) is passed together with the blanks after it.
        for (;;) {
            int const y = doc.m_cursorY;
            if (doc.m_cursorX >= doc.LineLength(y) || !IsBlank(doc.GetChar(doc.m_cursorX, y)))
                break;
            if (!CursorRight(doc, select))
                break;
        }
    }
}

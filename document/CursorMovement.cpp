// Cursor movement by character, line, word, line ends and document ends.
#include "document/DocumentEditing.h"

#include "document/Document.h"
#include "document/EditingText.h"
#include "document/MultiCursor.h"
#include "foundation/TextCells.h"

#include <algorithm>
#include <climits>

namespace {

// The byte index of the character before / after x on line y; beyond the end of a line
// (virtual space) one column is one byte.
int PrevCharX(Document const &doc, int x, int y)
{
    // At exactly the line's length there is still a character to step back over, so only places
    // beyond it count as virtual space.
    if (x > doc.LineLength(y))
        return x - 1;
    return static_cast<int>(TextCells::PrevCharStart(doc.GetLine(y), static_cast<size_t>(x)));
}

int NextCharX(Document const &doc, int x, int y)
{
    // Here the line's end itself counts as virtual: no character starts there, so the step is one
    // column.
    if (x >= doc.LineLength(y))
        return x + 1;
    return static_cast<int>(TextCells::NextCharStart(doc.GetLine(y), static_cast<size_t>(x)));
}

// A column cursor moves as a whole: its anchor follows the cursor's new display column.
void MoveColumnCursorAnchor(Document &doc, int newCursorX)
{
    // The two ends may have different bytes before them, so the index goes through the display
    // column. With tab size 4, a cursor after one leading tab is at byte 1 but column 4, which is
    // index 4 on an anchor line "abcdef".
    int const tabSize = doc.GetTabSize();
    int const column = doc.CharToColumn(newCursorX, doc.CursorY(), tabSize);
    doc.SetAnchor(doc.ColumnToChar(column, doc.AnchorY(), tabSize), doc.AnchorY());
}

CharClass ClassAt(std::string_view line, size_t byteX)
{
    // None at the line's end differs from the class of any real character, so a word move sees the
    // end as a boundary.
    if (byteX >= line.size())
        return CharClass::None;
    if (TextCells::IsWordCharAt(line, byteX))
        return CharClass::Word;
    return TextCells::IsSpaceCharAt(line, byteX) ? CharClass::Space : CharClass::Other;
}

// Up and down keep the display column the cursor had when the vertical run started; a
// column cursor moves as a whole.
void CursorVertical(Document &doc, bool select, int step)
{
    // Taken before the cursor moves, because SetCursor without select gives up the anchor.
    int anchorLine = -1;
    if (!select && doc.IsColumnCursor())
        anchorLine = doc.AnchorY();
    int const tabSize = doc.GetTabSize();
    int const column = doc.CharToColumn(doc.CursorX(), doc.CursorY(), tabSize);
    // -1 means that no vertical run is under way. From column 10 through a 3-character line, the
    // target stays 10, so the next long line gets the cursor back at column 10.
    if (doc.m_desiredColumn == -1)
        doc.m_desiredColumn = column;
    int const target = doc.m_desiredColumn;

    // The first call settles the line, which may be asked for beyond either end of the document;
    // the index is then worked out from the line actually reached.
    doc.SetCursor(doc.CursorX(), doc.CursorY() + step, select);
    int const y = doc.CursorY();
    doc.SetCursor(doc.ColumnToChar(target, y, tabSize), y, select);

    if (anchorLine >= 0) {
        doc.SetAnchor(doc.AnchorX(), std::clamp(anchorLine + step, 0, doc.LineCount() - 1));
        MoveColumnCursorAnchor(doc, doc.CursorX());
    }
}

} // namespace

bool CursorLeft(Document &doc, bool select)
{
    // With several selections the lambda runs this function at each one, and the answer is true
    // whether or not a cursor could move. The code below handles a single selection.
    if (RunForEverySelection(doc, [select](Document &one) { CursorLeft(one, select); }))
        return true;
    doc.m_desiredColumn = -1;
    if (doc.CursorX() > 0) {
        int const x = PrevCharX(doc, doc.CursorX(), doc.CursorY());
        if (doc.IsColumnCursor() && !select) {
            MoveColumnCursorAnchor(doc, x);
            // The anchor has its new place already, so the cursor must extend from it; a plain
            // move would collapse the column cursor.
            select = true;
        }
        doc.SetCursor(x, doc.CursorY(), select);
        return true;
    }
    if (doc.CursorY() > 0) {
        doc.SetCursor(INT_MAX, doc.CursorY() - 1, select);
        return true;
    }
    return false;
}

bool CursorRight(Document &doc, bool select)
{
    if (RunForEverySelection(doc, [select](Document &one) { CursorRight(one, select); }))
        return true;
    doc.m_desiredColumn = -1;
    int const x = doc.CursorX();
    int const y = doc.CursorY();
    // Column mode stays on its line: at the end it goes on into virtual space instead of wrapping
    // to the next line.
    if (doc.m_columnMode) {
        // Virtual space has no end (short of the largest int, which means the line's end).
        if (x >= INT_MAX - 1)
            return false;
        int const next = NextCharX(doc, x, y);
        if (doc.IsColumnCursor() && !select) {
            MoveColumnCursorAnchor(doc, next);
            select = true;
        }
        doc.SetCursor(next, y, select);
        return true;
    }
    if (x < doc.LineLength(y)) {
        doc.SetCursor(NextCharX(doc, x, y), y, select);
        return true;
    }
    if (y < doc.LineCount() - 1) {
        doc.SetCursor(0, y + 1, select);
        return true;
    }
    // Nothing is left to the right, but without select this still drops the selection. The false
    // result ends the loops in CursorWordRight.
    doc.SetCursor(x, y, select);
    return false;
}

void CursorUp(Document &doc, bool select)
{
    if (RunForEverySelection(doc, [select](Document &one) { CursorUp(one, select); }))
        return;
    CursorVertical(doc, select, -1);
}

void CursorDown(Document &doc, bool select)
{
    if (RunForEverySelection(doc, [select](Document &one) { CursorDown(one, select); }))
        return;
    CursorVertical(doc, select, +1);
}

void CursorHome(Document &doc, bool select)
{
    if (RunForEverySelection(doc, [select](Document &one) { CursorHome(one, select); }))
        return;
    doc.m_desiredColumn = -1;
    std::string_view const line = doc.GetLine(doc.CursorY());
    int const firstText = static_cast<int>(IndentLength(line));
    int target = firstText;
    // Home alternates between the text and the margin: in "    foo" it goes from 6 to 4, then from
    // 4 to 0. A line of blanks alone goes straight to 0.
    if (firstText == static_cast<int>(line.size()) || doc.CursorX() == firstText)
        target = 0;

    int anchorLine = -1;
    if (doc.IsColumnCursor())
        anchorLine = doc.AnchorY();
    doc.SetCursor(target, doc.CursorY(), select);
    if (anchorLine >= 0) {
        // After a plain SetCursor the anchor lies on the cursor, so it returns to its own line
        // first and is then aligned with the cursor's column.
        doc.SetAnchor(doc.AnchorX(), anchorLine);
        if (!select)
            MoveColumnCursorAnchor(doc, doc.CursorX());
    }
}

void CursorEnd(Document &doc, bool select)
{
    if (RunForEverySelection(doc, [select](Document &one) { CursorEnd(one, select); }))
        return;
    doc.m_desiredColumn = -1;
    doc.SetCursor(doc.LineLength(doc.CursorY()), doc.CursorY(), select);
}

void CursorTop(Document &doc, bool select)
{
    // No run over the selections is needed: they would all end at the same place, and SetCursor
    // leaves just one.
    doc.m_desiredColumn = -1;
    doc.SetCursor(0, 0, select);
}

void CursorBottom(Document &doc, bool select)
{
    doc.m_desiredColumn = -1;
    int const last = doc.LineCount() - 1;
    doc.SetCursor(doc.LineLength(last), last, select);
}

// Finds the start of the run of one character class before the cursor, working on the line's bytes
// and setting the cursor once at the end.
void CursorWordLeft(Document &doc, bool select)
{
    if (RunForEverySelection(doc, [select](Document &one) { CursorWordLeft(one, select); }))
        return;
    doc.m_desiredColumn = -1;
    int x = doc.CursorX();
    int const y = doc.CursorY();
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
    // Blanks are ASCII, so stepping back over them is a byte at a time.
    if (IsBlank(line[static_cast<size_t>(x - 1)])) {
        int passed = 0;
        while (x > 0 && IsBlank(line[static_cast<size_t>(x - 1)])) {
            --x;
            ++passed;
        }
        // Two or more blanks are a stop of their own, a single one is passed with the word before
        // it: "foo  bar" goes from 5 to 3, but "foo bar" goes from 4 to 0.
        if (passed > 1 || x == 0) {
            doc.SetCursor(x, y, select);
            return;
        }
    }
    size_t at = TextCells::PrevCharStart(line, static_cast<size_t>(x));
    CharClass const c = ClassAt(line, at);
    while (at > 0) {
        size_t const before = TextCells::PrevCharStart(line, at);
        if (ClassAt(line, before) != c)
            break;
        at = before;
    }
    doc.SetCursor(static_cast<int>(at), y, select);
}

// Moves by repeated CursorRight, so line changes and column cursors follow the rules there. The
// class at the starting place decides where the run ends.
void CursorWordRight(Document &doc, bool select)
{
    if (RunForEverySelection(doc, [select](Document &one) { CursorWordRight(one, select); }))
        return;
    doc.m_desiredColumn = -1;
    int const startY = doc.CursorY();
    bool const atEnd = doc.CursorX() >= doc.LineLength(startY);
    CharClass const c = atEnd ? CharClass::None : ClassAt(doc.GetLine(startY), static_cast<size_t>(doc.CursorX()));

    int steps = 0;
    for (;;) {
        if (!CursorRight(doc, select))
            break;
        ++steps;
        int const y = doc.CursorY();
        // Stopping at the line's end also bounds the loop in column mode, where CursorRight would
        // go on through virtual space.
        if (y != startY || doc.CursorX() >= doc.LineLength(y))
            break;
        if (ClassAt(doc.GetLine(y), static_cast<size_t>(doc.CursorX())) != c)
            break;
    }
    // In "a  b" the move from 0 goes on to 3, while "foo  bar" stops at 3, before the blanks,
    // having taken three steps. From a line's end outside column mode, it passes the next line's
    // indentation too.
    if (steps == 1 && c != CharClass::Space) {
        // A lone character (or a line end) is passed together with the blanks after it.
        for (;;) {
            int const y = doc.CursorY();
            // The length check comes first, so the blanks passed are those of one line and the
            // cursor does not wrap again.
            if (doc.CursorX() >= doc.LineLength(y) || !IsBlank(doc.GetChar(doc.CursorX(), y)))
                break;
            if (!CursorRight(doc, select))
                break;
        }
    }
}

// Deleting a long stretch of text in one go: selecting everything in a file of millions
// of lines and deleting it must not cost a primitive call per character.
#include "document/Document.h"

#include "document/LineNumberListener.h"
#include "foundation/Diagnostics.h"

long long Document::FindDeletionEnd(int x, int y, long long count, int &endX, int &endY) const
{
    endX = x;
    endY = y;
    if (count <= 0 || x > LineLength(y))
        return 0;
    long long deleted = 0;
    for (;;) {
        long long const inLine = LineLength(endY) - endX;
        long long const remaining = count - deleted;
        if (remaining <= inLine) {
            endX += static_cast<int>(remaining);
            return count;
        }
        deleted += inLine;
        if (endY + 1 >= LineCount()) {
            endX = LineLength(endY); // the end of the document
            return deleted;
        }
        ++deleted; // the line break
        ++endY;
        endX = 0;
        if (deleted == count)
            return deleted;
    }
}

void Document::EraseTextNoUndo(int x, int y, int endX, int endY, long long count)
{
    NoteEdit(x, y, count, {});
    if (endY == y) {
        NoteLineEdit(x, y, endX - x, 0);
        m_lines.EraseChars(y, x, endX - x);
        return;
    }
    NoteChange(x, y);
    // Line y keeps its start and takes the end of line endY.
    int const taken = FirstBreakTaken(x, y, endX, endY);
    m_lines.EraseChars(y, x, LineLength(y) - x);
    bool const headHasText = HoldsText(GetLine(y));
    m_lines.EraseChars(endY, 0, endX);
    m_lines.RemoveLines(y + 1, endY - y - 1);
    m_lines.JoinWithNext(y);
    m_otherBreaks.BreaksRemoved(taken, endY - y);
    // Single deletions at one place join line y with the next every time.
    std::string const &path = GetFullPath();
    for (int line = y; line < endY; ++line)
        NotifyLineDeleted(path, y, headHasText);
}

long long Document::DeleteChars(int x, int y, long long count)
{
    ReleaseAssert(x >= 0 && y >= 0 && y < LineCount(), "Document::DeleteChars called with an invalid position");
    int endX = 0, endY = 0;
    long long const deleted = FindDeletionEnd(x, y, count, endX, endY);
    if (deleted == 0)
        return 0;

    // One record, laid out as forward deletions at one place leave it: the characters in
    // reverse text order, a joined line break stored as a line feed.
    UndoRecord &record = NewUndoRecord(UndoDelete);
    record.m_x = x;
    record.m_y = y;
    int const taken = FirstBreakTaken(x, y, endX, endY);
    std::vector<int> others = m_otherBreaks.InRange(taken, taken + (endY - y));
    for (int &offset : others)
        offset += taken - y;
    KeepOtherBreaks(record, std::move(others));
    record.m_chars.Reserve(static_cast<size_t>(deleted));
    for (int line = endY; line >= y; --line) {
        std::string_view const text = GetLine(line);
        size_t const from = line == y ? static_cast<size_t>(x) : 0;
        size_t const to = line == endY ? static_cast<size_t>(endX) : text.size();
        record.m_chars.PushBackReversed(text.substr(from, to - from));
        if (line > y)
            record.m_chars.PushBack('\n');
    }
    EraseTextNoUndo(x, y, endX, endY, deleted);
    return deleted;
}

// Deleting a long stretch of text in one go: selecting everything in a file of millions
// of lines and deleting it must not cost a primitive call per character.
#include "document/Document.h"

#include "app/Diagnostics.h"
#include "document/LineNumberListener.h"

#include <algorithm>

long long Document::DeleteChars(int x, int y, long long count)
{
    ReleaseAssert(x >= 0 && y >= 0 && y < LineCount(), "Document::DeleteChars called with an invalid position");
    if (count <= 0 || x > LineLength(y))
        return 0;

    // Where the deletion ends: (endX, endY), with the line breaks in between counted.
    int endY = y;
    int endX = x;
    long long deleted = 0;
    for (;;) {
        long long const inLine = LineLength(endY) - endX;
        long long const remaining = count - deleted;
        if (remaining <= inLine) {
            endX += static_cast<int>(remaining);
            deleted = count;
            break;
        }
        deleted += inLine;
        if (endY + 1 >= LineCount()) {
            endX = LineLength(endY); // the end of the document
            break;
        }
        ++deleted; // the line break
        ++endY;
        endX = 0;
        if (deleted == count)
            break;
    }
    if (deleted == 0)
        return 0;

    // One record, laid out as forward deletions at one place leave it: the characters in
    // reverse text order, a joined line break stored as a line feed.
    UndoRecord &record = NewUndoRecord(UndoDelete);
    m_forceNewUndoRecord = false;
    record.m_x = x;
    record.m_y = y;
    for (int line = endY; line >= y; --line) {
        std::string_view const text = GetLine(line);
        size_t const from = line == y ? static_cast<size_t>(x) : 0;
        size_t const to = line == endY ? static_cast<size_t>(endX) : text.size();
        for (size_t i = to; i > from; --i)
            record.m_chars.PushBack(text[i - 1]);
        if (line > y)
            record.m_chars.PushBack('\n');
    }

    // The text: line y keeps its start and takes the end of line endY.
    if (endY == y) {
        m_lines.EraseChars(y, x, endX - x);
        return deleted;
    }
    m_lines.EraseChars(y, x, LineLength(y) - x);
    m_lines.EraseChars(endY, 0, endX);
    // Lines are removed from the end of the stretch backwards so that every listener sees
    // the joins in the order single deletions would have made them.
    for (int line = endY; line > y; --line) {
        if (line == y + 1) {
            m_lines.JoinWithNext(y);
        } else {
            m_lines.RemoveLine(y + 1);
        }
        NotifyLineDeleted(GetFullPath(), y);
    }
    return deleted;
}

// Undo and redo of one record's text. A record can hold a whole file's worth of text (a
// select-all delete, a big paste): it goes back in or out a run at a time - whole lines at
// once - leaving the text, the cursor, the record and what the line-number listeners are
// told exactly as replaying it a character at a time would.
#include "document/Document.h"

#include "document/LineNumberListener.h"
#include "foundation/Diagnostics.h"

#include <string>

namespace {

bool g_oneByOne = false;

// Insert writes a line break only as the last character of a record (the next character
// starts a new record), so an insert record is one run on one line.
bool IsOneRun(std::string_view chars)
{
    size_t const firstBreak = chars.find('\n');
    return firstBreak == std::string_view::npos || firstBreak + 1 == chars.size();
}

} // namespace

void Document::SetOneByOneReplayForTesting(bool oneByOne)
{
    g_oneByOne = oneByOne;
}

void Document::UndoRecordText(UndoRecord &record, int &x, int &y)
{
    std::string_view const chars = record.m_chars.View();
    if (record.m_type == UndoReplace) {
        SwapReplacedText(record, chars.substr(record.m_removed), chars.substr(0, record.m_removed), x, y);
        return;
    }
    if (g_oneByOne || chars.empty() || (record.m_type == UndoInsert && !IsOneRun(chars))) {
        UndoRecordOneByOne(record, x, y);
        return;
    }
    int const count = static_cast<int>(chars.size());
    ReleaseAssert(record.m_y >= 0 && record.m_y < LineCount(), "Undo record on line %d of %d", record.m_y,
                  LineCount());
    if (record.m_type == UndoDelete) {
        // Deleted characters are kept in reverse text order.
        ReleaseAssert(record.m_x >= 0 && record.m_x <= LineLength(record.m_y), "Undo record beyond its line");
        InsertTextNoUndo(record.m_x, record.m_y, chars, true);
        x = record.m_x + count;
        y = record.m_y;
        return;
    }

    // The run ends at m_x: its characters before it, a line break at it.
    bool const endsWithBreak = chars.back() == '\n';
    int const start = record.m_x - (count - 1);
    int const characters = count - (endsWithBreak ? 1 : 0);
    ReleaseAssert(start >= 0 && start + characters <= LineLength(record.m_y) &&
                      (!endsWithBreak || (record.m_x == LineLength(record.m_y) && record.m_y + 1 < LineCount())),
                  "Undo record does not match its line");
    NoteChange(start, record.m_y);
    NoteEdit(start, record.m_y, count, {});
    if (endsWithBreak) {
        bool const headHasText = HoldsText(GetLine(record.m_y));
        int const taken = FirstBreakTaken(record.m_x, record.m_y, 0, record.m_y + 1);
        m_lines.JoinWithNext(record.m_y);
        m_otherBreaks.BreaksRemoved(taken, 1);
        NotifyLineDeleted(GetFullPath(), record.m_y, headHasText);
    }
    m_lines.EraseChars(record.m_y, start, characters);
    record.m_x = start;
    x = start;
    y = record.m_y;
}

void Document::RedoRecordText(UndoRecord &record, int &x, int &y)
{
    std::string_view const chars = record.m_chars.View();
    if (record.m_type == UndoReplace) {
        SwapReplacedText(record, chars.substr(0, record.m_removed), chars.substr(record.m_removed), x, y);
        return;
    }
    if (g_oneByOne || chars.empty() || (record.m_type == UndoInsert && !IsOneRun(chars))) {
        RedoRecordOneByOne(record, x, y);
        return;
    }
    int const count = static_cast<int>(chars.size());
    ReleaseAssert(record.m_y >= 0 && record.m_y < LineCount() && record.m_x >= 0 &&
                      record.m_x <= LineLength(record.m_y),
                  "Redo record beyond the text");
    if (record.m_type == UndoDelete) {
        int endX = 0, endY = 0;
        if (long long const deleted = FindDeletionEnd(record.m_x, record.m_y, count, endX, endY); deleted > 0)
            EraseTextNoUndo(record.m_x, record.m_y, endX, endY, deleted);
        x = record.m_x;
        y = record.m_y;
        return;
    }

    // An undone insert record starts at m_x; redone, m_x is its last character again.
    bool const endsWithBreak = chars.back() == '\n';
    int const characters = count - (endsWithBreak ? 1 : 0);
    NoteChange(record.m_x, record.m_y);
    NoteEdit(record.m_x, record.m_y, 0, chars);
    m_lines.InsertChars(record.m_y, record.m_x, chars.substr(0, static_cast<size_t>(characters)));
    if (endsWithBreak) {
        int const moved = FirstBreakMoved(record.m_x + characters, record.m_y);
        m_lines.SplitLine(record.m_y, record.m_x + characters);
        m_otherBreaks.BreaksInserted(moved, 1);
        NotifyLineInserted(GetFullPath(), record.m_y, HoldsText(GetLine(record.m_y + 1)));
    }
    record.m_x += count - 1;
    if (endsWithBreak) {
        x = 0;
        y = record.m_y + 1;
    } else {
        x = record.m_x + 1;
        y = record.m_y;
    }
}

void Document::SwapReplacedText(UndoRecord const &record, std::string_view out, std::string_view in, int &x, int &y)
{
    int endX = 0, endY = 0;
    if (long long const count = FindDeletionEnd(record.m_x, record.m_y, static_cast<long long>(out.size()), endX, endY);
        count > 0)
        EraseTextNoUndo(record.m_x, record.m_y, endX, endY, count);
    if (!in.empty())
        InsertTextNoUndo(record.m_x, record.m_y, in, false);
    TextPosition const end = EndOfText(TextPosition{record.m_y, record.m_x}, in);
    x = static_cast<int>(end.index);
    y = end.line;
}

void Document::InsertTextNoUndo(int x, int y, std::string_view text, bool reversed)
{
    NoteChange(x, y);
    NoteEdit(x, y, 0, text, reversed);
    auto inTextOrder = [reversed](std::string_view piece) {
        return reversed ? std::string(piece.rbegin(), piece.rend()) : std::string(piece);
    };
    size_t const firstBreak = text.find('\n');
    if (firstBreak == std::string_view::npos) {
        m_lines.InsertChars(y, x, inTextOrder(text));
        return;
    }
    // Line y keeps its start and takes the first line of the text; the last line of the
    // text goes before the rest of line y; whole lines go in between.
    size_t const lastBreak = text.rfind('\n');
    // What follows the insertion point goes down past every inserted line.
    bool const tailHasText = HoldsText(GetLine(y).substr(static_cast<size_t>(x)));
    int const moved = FirstBreakMoved(x, y);
    std::string_view const front = text.substr(0, firstBreak);
    std::string_view const back = text.substr(lastBreak + 1);
    m_lines.SplitLine(y, x);
    m_lines.InsertChars(y + 1, 0, inTextOrder(reversed ? front : back));
    m_lines.Append(y, inTextOrder(reversed ? back : front));
    int breaks = 1;
    if (lastBreak > firstBreak)
        breaks += m_lines.InsertLines(y + 1, text.substr(firstBreak + 1, lastBreak - firstBreak - 1), reversed);
    m_otherBreaks.BreaksInserted(moved, breaks);
    // Single insertions at one place split line y every time.
    std::string const &path = GetFullPath();
    for (int i = 0; i < breaks; ++i)
        NotifyLineInserted(path, y, tailHasText);
}

void Document::UndoRecordOneByOne(UndoRecord &record, int &x, int &y)
{
    int const count = record.m_chars.Size();
    if (record.m_type == UndoDelete) {
        // The characters are in reverse text order: each goes in at the same index.
        for (int i = 0; i < count; ++i)
            RestoreChar(record.m_x, record.m_y, record.m_chars[i]);
        x = record.m_x + count;
        y = record.m_y;
        return;
    }
    for (int i = 0; i < count; ++i) {
        DeleteNoUndo(record.m_x, record.m_y);
        if (i + 1 < count)
            --record.m_x;
    }
    x = record.m_x;
    y = record.m_y;
}

void Document::RedoRecordOneByOne(UndoRecord &record, int &x, int &y)
{
    int const count = record.m_chars.Size();
    if (record.m_type == UndoDelete) {
        for (int i = 0; i < count; ++i)
            DeleteNoUndo(record.m_x, record.m_y);
        x = record.m_x;
        y = record.m_y;
        return;
    }
    for (int i = 0; i < count; ++i) {
        RestoreChar(record.m_x, record.m_y, record.m_chars[i]);
        if (i + 1 < count)
            ++record.m_x;
    }
    if (count > 0 && record.m_chars[count - 1] == '\n') {
        x = 0;
        y = record.m_y + 1;
    } else {
        x = record.m_x + 1;
        y = record.m_y;
    }
}

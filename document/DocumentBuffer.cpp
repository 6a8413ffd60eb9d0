// The document's character primitives and its undo history.
#include "document/Document.h"

#include "document/DocumentLoader.h"
#include "document/LineNumberListener.h"
#include "document/LiveDocuments.h"
#include "foundation/Diagnostics.h"
#include "foundation/Service.h"

#include <algorithm>

// Holds a document's text as lines, changes it a character at a time and records the changes for
// undo and redo. Insert and Delete fill the undo records, while RestoreChar and DeleteNoUndo
// change m_lines, shift m_otherBreaks and send the line notifications. m_undoIndex is the last
// record in effect, -1 for none; the records above it are the redo tail, which NewUndoRecord
// drops. Undo and Redo move this index across records until one with m_groupStart bounds the step.
// A line break is of the kind m_lineEnding names unless its line is in m_otherBreaks, so the two
// have to be kept in step.
Document::Document()
{
    // An empty document is one empty line, not zero lines, so position (0, 0) passes the range
    // checks from the start.
    m_lines.InsertLine(0, std::string_view());
    AddLiveDocument(this);
}

Document::~Document()
{
    RemoveLiveDocument(this);
    StopWatching();
}

void Document::SetUntitledName(std::string const &name)
{
    m_untitledName = name;
}

// Without a file or a watch service m_watching stays untouched, so a later StopWatching does not
// end a watch that was not started here.
void Document::StartWatching(FileStamp const &stamp)
{
    FileWatch *watch = Service<FileWatch>::Get();
    if (!HasFile() || !watch)
        return;
    watch->StartWatch(m_path.Full(), &stamp);
    m_watching = true;
}

void Document::StopWatching()
{
    // Only a watch this document started is ended: a failed load of a file that another
    // document has open must not take that document's watch away.
    FileWatch *watch = Service<FileWatch>::Get();
    if (m_watching && watch)
        watch->EndWatch(m_path.Full());
    m_watching = false;
}

void Document::InsertNoUndo(int x, int y, char c)
{
    ReleaseAssert(y >= 0 && y < LineCount(), "Document::InsertNoUndo called with invalid 'y' argument");
    ReleaseAssert(x >= 0 && x <= LineLength(y), "Document::InsertNoUndo called with invalid 'x' argument");
    RestoreChar(x, y, c == '\r' ? '\n' : c);
}

// Performs no range check and adds no undo record, so the caller must pass a position inside the
// text. Insert comes here after filling virtual space, InsertNoUndo after its asserts.
void Document::RestoreChar(int x, int y, char c)
{
    NoteEdit(x, y, 0, std::string_view(&c, 1));
    if (c == '\n') {
        NoteChange(x, y);
        // Has to be worked out before the split, while x and y still describe the undivided line.
        int const moved = FirstBreakMoved(x, y);
        m_lines.SplitLine(y, x);
        m_otherBreaks.BreaksInserted(moved, 1);
        NotifyLineInserted(GetFullPath(), y, HoldsText(GetLine(y + 1)));
    } else {
        NoteLineEdit(x, y, 0, 1);
        m_lines.InsertChars(y, x, std::string_view(&c, 1));
    }
}

// Returns the removed character, kLineBreakDeleted when line y was joined with the next, or
// kNothingDeleted past the end of a line or at the end of the document.
int Document::DeleteNoUndo(int x, int y)
{
    ReleaseAssert(x >= 0, "Document::DeleteNoUndo called with negative idx");
    ReleaseAssert(y >= 0 && y < LineCount(), "Document::DeleteNoUndo called with invalid 'y' argument");
    int const length = LineLength(y);
    if (x == length) {
        if (y + 1 >= LineCount())
            return kNothingDeleted;
        NoteChange(x, y);
        NoteEdit(x, y, 1, {});
        // Read before the join; afterwards line y also contains the text of the line below and the
        // answer could differ.
        bool const headHasText = HoldsText(GetLine(y));
        int const taken = FirstBreakTaken(x, y, 0, y + 1);
        m_lines.JoinWithNext(y);
        m_otherBreaks.BreaksRemoved(taken, 1);
        NotifyLineDeleted(GetFullPath(), y, headHasText);
        return kLineBreakDeleted;
    }
    if (x > length)
        return kNothingDeleted;
    // Through unsigned char a byte such as 0xE9 is returned as 233 instead of -23, keeping
    // characters out of the negative range.
    unsigned char const c = static_cast<unsigned char>(m_lines.CharAt(x, y));
    NoteLineEdit(x, y, 1, 0);
    NoteEdit(x, y, 1, {});
    m_lines.EraseChars(y, x, 1);
    return c;
}

// Drops the redo tail and appends a record: with m_undoIndex 1 and four records, two go and the
// new one gets index 2. The returned reference points into m_undoRecords, so use it before another
// record is made.
UndoRecord &Document::NewUndoRecord(UndoType type)
{
    // The saved state lies in the redo tail that is about to be dropped.
    if (m_savedUndoIndex > m_undoIndex)
        m_savedUndoIndex = -2;
    m_undoRecords.resize(static_cast<size_t>(m_undoIndex + 1));
    // Kept offsets are keyed by record index, so those of dropped records must go too, or a new
    // record with the same index would meet them.
    m_recordOtherBreaks.erase(m_recordOtherBreaks.upper_bound(m_undoIndex), m_recordOtherBreaks.end());
    UndoRecord &record = m_undoRecords.emplace_back();
    record.m_type = type;
    record.m_groupStart = m_forceNewUndoRecord || !InUndoGroup();
    // Whatever the record holds, a change of text or of line ending, the request for a new
    // record is met: inside a group the next record joins this one's step.
    m_forceNewUndoRecord = false;
    m_undoIndex = static_cast<int>(m_undoRecords.size()) - 1;
    return record;
}

// Typing extends the current record while each character lands directly right of the last one,
// whose column is m_x. With \"ab\" and x = 5, spaces go in at 2, 3 and 4 and the character at 5,
// all in one record.
void Document::Insert(int x, int y, char c)
{
    ReleaseAssert(y >= 0 && y < LineCount(), "Document::Insert called with invalid 'y' argument");
    ReleaseAssert(x >= 0, "Document::Insert specified column < 0");
    char const stored = (c == '\r' || c == '\n') ? '\n' : c;

    UndoRecord *record = nullptr;
    // Only the last record may grow; after an undo the current one has a redo tail behind it,
    // which a new record has to drop.
    if (m_undoIndex == UndoRecordCount() - 1 && m_undoIndex >= 0 && !m_forceNewUndoRecord) {
        UndoRecord &current = m_undoRecords[static_cast<size_t>(m_undoIndex)];
        // A record ends with a line break: the characters of a record lie side by side
        // on one line, which a character after the break (virtual space) would not.
        bool const endsWithBreak = current.m_chars.Size() > 0 &&
                                   current.m_chars[current.m_chars.Size() - 1] == '\n';
        if (current.m_type == UndoInsert && current.m_x == x - 1 && current.m_y == y && !endsWithBreak)
            record = &current;
    }
    if (!record)
        record = &NewUndoRecord(UndoInsert);

    // Virtual space: fill the line with spaces up to x, in the same record.
    while (x > LineLength(y)) {
        int const length = LineLength(y);
        record->m_chars.PushBack(' ');
        record->m_x = length;
        RestoreChar(length, y, ' ');
    }
    record->m_chars.PushBack(stored);
    record->m_x = x;
    record->m_y = y;
    RestoreChar(x, y, stored);
}

int Document::Delete(int x, int y)
{
    ReleaseAssert(x >= -1, "Document::Delete specified column < -1");
    if (x < 0 || y < 0 || y >= LineCount() || x > LineLength(y))
        return kNothingDeleted;
    // A break of the other kind gets a record of its own that remembers its kind.
    bool const atBreak = x == LineLength(y) && y + 1 < LineCount();
    // Looked up before the deletion, since the break and its entry in m_otherBreaks are gone
    // afterwards. It is stored relative to y because RestoreOtherBreaks adds it to m_y.
    int const breakOffset = atBreak ? FirstBreakTaken(x, y, 0, y + 1) - y : 0;
    bool const otherBreak = atBreak && m_otherBreaks.Contains(y + breakOffset);
    int const c = DeleteNoUndo(x, y);
    if (c == kNothingDeleted)
        return kNothingDeleted;

    UndoRecord *record = nullptr;
    if (m_undoIndex == UndoRecordCount() - 1 && m_undoIndex >= 0 && !m_forceNewUndoRecord && !otherBreak) {
        UndoRecord &current = m_undoRecords[static_cast<size_t>(m_undoIndex)];
        // The same column means deleting forwards, one column less means backspacing; both
        // continue the record.
        if (current.m_type == UndoDelete && !current.m_otherBreaks && (x == current.m_x || x == current.m_x - 1) &&
            y == current.m_y)
            record = &current;
    }
    if (!record) {
        record = &NewUndoRecord(UndoDelete);
        record->m_x = x; // so that the character goes to the front, like a forward deletion
        if (otherBreak)
            KeepOtherBreaks(*record, {breakOffset});
    }
    char const stored = static_cast<char>(c); // a joined line break is '\n'
    // Both directions leave the characters in reverse text order. Deleting \"ab\" forwards puts
    // 'b' in front of 'a'; backspacing over it appends 'a' after 'b'. Either way the record reads
    // \"ba\".
    if (x == record->m_x)
        record->m_chars.PushFront(stored);
    else
        record->m_chars.PushBack(stored);
    record->m_x = x;
    record->m_y = y;
    return c;
}

// Takes back records down to and including the nearest group start. A line ending record leaves x
// and y as the caller set them.
bool Document::Undo(int &x, int &y)
{
    if (m_undoIndex < 0)
        return false;
    for (;;) {
        int const index = m_undoIndex;
        UndoRecord &record = m_undoRecords[static_cast<size_t>(index)];
        --m_undoIndex;
        if (record.m_type == UndoLineEnding) {
            SetLineBreaks(record.m_x, LineBreaksOfRecord(record, false));
        } else {
            UndoRecordText(record, x, y);
            // Comes after the text, because the breaks must exist again before their lines can be
            // marked as the other kind.
            RestoreOtherBreaks(record, index);
        }
        if (record.m_groupStart || m_undoIndex < 0)
            return true;
    }
}

bool Document::Redo(int &x, int &y)
{
    bool redone = false;
    int const last = UndoRecordCount() - 1;
    while (m_undoIndex < last) {
        ++m_undoIndex;
        UndoRecord &record = m_undoRecords[static_cast<size_t>(m_undoIndex)];
        // The next step begins here, so the index goes back by one. With starts at records 0 and
        // 2, a redo from -1 applies 0 and 1 and leaves the index at 1.
        if (record.m_groupStart && redone) {
            --m_undoIndex;
            break;
        }
        redone = true;
        if (record.m_type == UndoLineEnding) {
            SetLineBreaks(record.m_y, LineBreaksOfRecord(record, true));
        } else {
            RedoRecordText(record, x, y);
        }
    }
    return redone;
}

void Document::OpenUndoGroup()
{
    // A group opened inside another one joins it.
    if (m_undoGroupDepth++ == 0)
        m_forceNewUndoRecord = true;
}

void Document::CloseUndoGroup()
{
    if (m_undoGroupDepth > 1) {
        --m_undoGroupDepth;
        return;
    }
    m_undoGroupDepth = 0; // the outermost close, or a stray one: never below zero
    // Keeps the next edit from growing the last record of the closed group.
    m_forceNewUndoRecord = true;
}

void Document::StartCommandUndoGroup()
{
    ++m_commandUndoGroups;
    OpenUndoGroup();
}

// Closes as many groups as StartCommandUndoGroup opened. With none of those and no other group
// open, it just ends the current run of typing or deleting.
void Document::EndCommandUndoGroups()
{
    if (m_commandUndoGroups == 0) {
        if (!InUndoGroup())
            m_forceNewUndoRecord = true;
        return;
    }
    for (; m_commandUndoGroups > 0; --m_commandUndoGroups)
        CloseUndoGroup();
}

// An empty list gives every break the same kind, and the change can be undone.
void Document::SetLineEnding(int mode)
{
    SetLineBreaksAs(mode, {});
}

void Document::SetLineBreaksAs(int mode, std::vector<int> otherBreaks)
{
    mode = mode != kLineEndingUnix ? kLineEndingDos : kLineEndingUnix;
    // The last line has no break after it, so its number is dropped along with those out of range.
    std::erase_if(otherBreaks, [this](int y) { return y < 0 || y + 1 >= LineCount(); });
    std::sort(otherBreaks.begin(), otherBreaks.end());
    otherBreaks.erase(std::unique(otherBreaks.begin(), otherBreaks.end()), otherBreaks.end());
    if (mode == m_lineEnding && otherBreaks == m_otherBreaks.Lines())
        return;
    // The record keeps the lines of the other kind before and after: their count before,
    // then both lists.
    UndoRecord &record = NewUndoRecord(UndoLineEnding);
    // In a line ending record m_x and m_y are the modes before and after, not a position; Undo
    // reads the first and Redo the second.
    record.m_x = m_lineEnding;
    record.m_y = mode;
    std::string const bytes = OtherLineBreaks::Serialise({static_cast<int>(m_otherBreaks.Lines().size())}) +
                              OtherLineBreaks::Serialise(m_otherBreaks.Lines()) +
                              OtherLineBreaks::Serialise(otherBreaks);
    record.m_chars.Reserve(bytes.size());
    for (char const c : bytes)
        record.m_chars.PushBack(c);
    SetLineBreaks(mode, std::move(otherBreaks));
}

// Splits the list stored by SetLineBreaksAs. Before {2, 5} and after {7} are stored as 2, 2, 5, 7:
// the leading 2 says that two entries belong to the old state and the rest to the new.
std::vector<int> Document::LineBreaksOfRecord(UndoRecord const &record, bool after)
{
    std::vector<int> const all = OtherLineBreaks::Deserialise(record.m_chars.View());
    if (all.empty())
        return {};
    // The count is clamped to the entries present, so neither range can run past the end of the
    // list.
    size_t const before = std::min(static_cast<size_t>(std::max(all[0], 0)), all.size() - 1);
    return after ? std::vector<int>(all.begin() + 1 + static_cast<long>(before), all.end())
                 : std::vector<int>(all.begin() + 1, all.begin() + 1 + static_cast<long>(before));
}

void Document::SetLineBreaks(int mode, std::vector<int> otherBreaks)
{
    SetLineEndingMode(mode);
    m_otherBreaks.Assign(std::move(otherBreaks));
    if (!m_otherBreaks.Empty())
        for (auto const &listener : m_changeListeners)
            listener->OtherLineBreaksRestored(m_otherBreaks.Lines());
}

std::string_view Document::GetLineBreakAfter(int y) const
{
    if (y < 0 || y + 1 >= LineCount())
        return {};
    // Being listed flips the document's kind: in a DOS document a listed line ends in a line feed,
    // in a Unix document in CR LF.
    bool const dos = (m_lineEnding == kLineEndingDos) != m_otherBreaks.Contains(y);
    return dos ? "\r\n" : "\n";
}

void Document::KeepOtherBreaks(UndoRecord &record, std::vector<int> offsets)
{
    if (offsets.empty())
        return;
    record.m_otherBreaks = true;
    // The key is the record's position in m_undoRecords, so the record passed in must be an
    // element of it and not a copy.
    m_recordOtherBreaks[static_cast<int>(&record - m_undoRecords.data())] = std::move(offsets);
}

void Document::RestoreOtherBreaks(UndoRecord const &record, int recordIndex)
{
    if (!record.m_otherBreaks)
        return;
    // The entry stays in the map, so the same deletion can be redone and undone again.
    auto const found = m_recordOtherBreaks.find(recordIndex);
    if (found == m_recordOtherBreaks.end())
        return;
    std::vector<int> lines;
    for (int const offset : found->second) {
        lines.push_back(record.m_y + offset);
        m_otherBreaks.Add(lines.back());
    }
    for (auto const &listener : m_changeListeners)
        listener->OtherLineBreaksRestored(lines);
}

// Compares the loaded breaks with m_lineEnding, which therefore has to be set beforehand.
void Document::FindOtherLineBreaks()
{
    m_otherBreaks.Clear();
    std::vector<int> lines;
    bool const dos = m_lineEnding == kLineEndingDos;
    for (int y = 0; y + 1 < LineCount(); ++y) {
        if (m_lines.LoadedBreakIsCrlf(y) != dos)
            lines.push_back(y);
    }
    m_otherBreaks.Assign(std::move(lines));
}

// Makes no undo record and leaves m_otherBreaks alone. As that list is relative to the mode, a
// changed mode flips the listed breaks too unless the caller replaces the list, as SetLineBreaks
// does.
void Document::SetLineEndingMode(int mode)
{
    m_lineEnding = mode;
    for (auto const &listener : m_changeListeners)
        listener->LineEndingChanged(mode);
}

void Document::AddTextChangeListener(std::shared_ptr<TextChangeListener> listener)
{
    m_changeListeners.push_back(std::move(listener));
}

// Removes every entry for this listener, as adding it twice stores it twice.
void Document::RemoveTextChangeListener(TextChangeListener const *listener)
{
    std::erase_if(m_changeListeners, [listener](auto const &each) { return each.get() == listener; });
}

bool Document::HasTextChangeListener(TextChangeListener const *listener) const
{
    return std::any_of(m_changeListeners.begin(), m_changeListeners.end(),
                       [listener](auto const &each) { return each.get() == listener; });
}

void Document::MarkSaved()
{
    m_savedFile = SavedFile::Written;
    m_savedUndoIndex = m_undoIndex;
    m_saveDeclined = false;
    // Without this, the next typed character could join the record at m_savedUndoIndex, and the
    // index would still match the saved state although the text had changed.
    m_forceNewUndoRecord = true;
}

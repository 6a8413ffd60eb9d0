// The document's character primitives and its undo history.
#include "document/Document.h"

#include "document/DocumentLoader.h"
#include "document/LineNumberListener.h"
#include "document/LiveDocuments.h"
#include "foundation/Diagnostics.h"
#include "foundation/Service.h"

#include <algorithm>

Document::Document()
{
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

void Document::RestoreChar(int x, int y, char c)
{
    NoteEdit(x, y, 0, std::string_view(&c, 1));
    if (c == '\n') {
        NoteChange(x, y);
        m_lines.SplitLine(y, x);
        NotifyLineInserted(GetFullPath(), y, HoldsText(GetLine(y + 1)));
    } else {
        NoteLineEdit(x, y, 0, 1);
        m_lines.InsertChars(y, x, std::string_view(&c, 1));
    }
}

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
        bool const headHasText = HoldsText(GetLine(y));
        m_lines.JoinWithNext(y);
        NotifyLineDeleted(GetFullPath(), y, headHasText);
        return kLineBreakDeleted;
    }
    if (x > length)
        return kNothingDeleted;
    unsigned char const c = static_cast<unsigned char>(m_lines.CharAt(x, y));
    NoteLineEdit(x, y, 1, 0);
    NoteEdit(x, y, 1, {});
    m_lines.EraseChars(y, x, 1);
    return c;
}

UndoRecord &Document::NewUndoRecord(UndoType type)
{
    // The saved state lies in the redo tail that is about to be dropped.
    if (m_savedUndoIndex > m_undoIndex)
        m_savedUndoIndex = -2;
    m_undoRecords.resize(static_cast<size_t>(m_undoIndex + 1));
    UndoRecord &record = m_undoRecords.emplace_back();
    record.m_type = type;
    record.m_groupStart = m_forceNewUndoRecord || !InUndoGroup();
    // Whatever the record holds, a change of text or of line ending, the request for a new
    // record is met: inside a group the next record joins this one's step.
    m_forceNewUndoRecord = false;
    m_undoIndex = static_cast<int>(m_undoRecords.size()) - 1;
    return record;
}

void Document::Insert(int x, int y, char c)
{
    ReleaseAssert(y >= 0 && y < LineCount(), "Document::Insert called with invalid 'y' argument");
    ReleaseAssert(x >= 0, "Document::Insert specified column < 0");
    char const stored = (c == '\r' || c == '\n') ? '\n' : c;

    UndoRecord *record = nullptr;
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
    int const c = DeleteNoUndo(x, y);
    if (c == kNothingDeleted)
        return kNothingDeleted;

    UndoRecord *record = nullptr;
    if (m_undoIndex == UndoRecordCount() - 1 && m_undoIndex >= 0 && !m_forceNewUndoRecord) {
        UndoRecord &current = m_undoRecords[static_cast<size_t>(m_undoIndex)];
        if (current.m_type == UndoDelete && (x == current.m_x || x == current.m_x - 1) && y == current.m_y)
            record = &current;
    }
    if (!record) {
        record = &NewUndoRecord(UndoDelete);
        record->m_x = x; // so that the character goes to the front, like a forward deletion
    }
    char const stored = static_cast<char>(c); // a joined line break is '\n'
    if (x == record->m_x)
        record->m_chars.PushFront(stored);
    else
        record->m_chars.PushBack(stored);
    record->m_x = x;
    record->m_y = y;
    return c;
}

bool Document::Undo(int &x, int &y)
{
    if (m_undoIndex < 0)
        return false;
    for (;;) {
        UndoRecord &record = m_undoRecords[static_cast<size_t>(m_undoIndex)];
        --m_undoIndex;
        if (record.m_type == UndoLineEnding)
            SetLineEndingMode(record.m_x);
        else
            UndoRecordText(record, x, y);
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
        if (record.m_groupStart && redone) {
            --m_undoIndex;
            break;
        }
        redone = true;
        if (record.m_type == UndoLineEnding)
            SetLineEndingMode(record.m_y);
        else
            RedoRecordText(record, x, y);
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
    m_forceNewUndoRecord = true;
}

void Document::StartCommandUndoGroup()
{
    ++m_commandUndoGroups;
    OpenUndoGroup();
}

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

void Document::SetLineEnding(int mode)
{
    mode = mode != kLineEndingUnix ? kLineEndingDos : kLineEndingUnix;
    if (mode == m_lineEnding)
        return;
    UndoRecord &record = NewUndoRecord(UndoLineEnding);
    record.m_x = m_lineEnding;
    record.m_y = mode;
    SetLineEndingMode(mode);
}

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
    m_forceNewUndoRecord = true;
}

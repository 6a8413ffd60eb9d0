// Document: the text of one open file (or an untitled buffer) with its editing state.
//
// The text is a list of lines without line breaks (LineBuffer). Every change goes through
// two one-character primitives, Insert and Delete, which also write the undo history
// (DeleteChars is a long run of Delete in one go), or the range edit Replace; undo and
// redo put a record's text back or take it out a run at a time, as its characters one by
// one would. Positions are (x, y): y the
// line index, x the character index in that line (0 to its length; beyond it only in
// column mode, as virtual space that insertion fills with spaces).
//
// The class is split over several files:
//   DocumentBuffer.cpp   primitives, undo history and groups, modified state, line endings
//   DocumentUndoReplay.cpp  undo and redo of a record's text
//   DocumentBulkDelete.cpp  deleting a long stretch of text
//   DocumentCursor.cpp   selections, column arithmetic, words, text extraction
//   DocumentReplace.cpp  the range edit, Replace
//   DocumentLoad.cpp     time-sliced loading
//   DocumentSave.cpp     saving, save clean-up, changed-on-disk, making writable
//   DocumentCleanup.cpp  white-space clean-up used by saving and by commands
// The editing operations and the command table live in files of their own and use the
// public interface below.
#pragma once

#include "document/DocumentServices.h"
#include "document/LineBuffer.h"
#include "document/Selection.h"
#include "document/OtherLineBreaks.h"
#include "document/TextChangeListener.h"
#include "document/UndoRecord.h"
#include "foundation/FileStamp.h"
#include "foundation/Path.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class SearchRegex;
struct MatchPairs;

class DocumentLoader;
class HighlighterLanguage;
class LoadMonitor;

// Where a document's text stands with respect to its file.
enum class LoadState {
    Complete,  // a new document, or a load that read the whole file
    Loading,   // a load is under way: the document must not be edited
    Cancelled, // the user stopped the load: the text is incomplete
    Failed,    // opening or reading failed: the text is incomplete
};

// Tests: the length of one load slice and the progress display's delay and interval
// (0.1 s and 0.2 s in the program).
void SetLoadTimingForTesting(double chunkTime, double progressInterval);

class Document {
public:
    // Results of Delete and DeleteNoUndo besides the deleted character (0..255).
    static constexpr int kNothingDeleted = -1;
    static constexpr int kLineBreakDeleted = '\n';

    Document();
    ~Document();
    Document(Document const &) = delete;
    Document &operator=(Document const &) = delete;

    // ---- Lines
    int LineCount() const { return m_lines.Count(); }
    std::string_view GetLine(int y) const { return m_lines.Get(y); }
    int LineLength(int y) const { return m_lines.Length(y); }
    LineBuffer const &Lines() const { return m_lines; }

    // ---- Search (document/TextSearchLines.h and document/BraceMatch.h on this text)
    // Line y searched forwards from start, or backwards for the last match before it; as
    // RegexMatch: pairs filled, 0 for none, negative for a matching error.
    int FindInLine(SearchRegex const &regex, int y, size_t start, bool backwards, bool wholeWord,
                   MatchPairs *pairs) const;
    // The partner of the bracket at (x, y), looking at most maxLines lines away.
    bool FindMatchingBrace(int x, int y, int *matchX, int *matchY, int maxLines) const;

    // ---- Character primitives
    // Inserts c before index x of line y; a line feed or carriage return splits the line.
    void Insert(int x, int y, char c);
    void InsertNoUndo(int x, int y, char c);
    // Deletes the character at x, or joins the next line when x is the line's length.
    // Returns the character (0..255, NUL included), kLineBreakDeleted for a joined line
    // break, or kNothingDeleted.
    int Delete(int x, int y);
    int DeleteNoUndo(int x, int y);
    // Deletes count characters at (x, y) exactly as count calls of Delete(x, y) would
    // (line breaks join lines, one undo record, listeners told of every join), but in
    // time proportional to the text removed (which breaks of a mixed file go follows the
    // whole stretch, OtherLineBreaks). Returns the number deleted
    // (document/DocumentBulkDelete.cpp).
    long long DeleteChars(int x, int y, long long count);

    // ---- Range edits (DocumentReplace.cpp)
    // Replaces the text from one place to another (either order) with text, where "\n",
    // "\r\n" and "\r" are line breaks, as one undo record holding both texts. Listeners
    // and line marks follow as for single edits. Every selection keeps its place in the
    // text: an end after the range moves with the text after it, one inside it goes to the
    // end of the new text, and a bare cursor where text is only put in goes after it (a
    // selection's end there stays). A place in virtual space is filled with spaces first.
    // Returns the end of the new text.
    TextPosition Replace(TextPosition from, TextPosition to, std::string_view text);
    // The text between two places (from first, both inside the text), line breaks as '\n'.
    std::string TextBetween(TextPosition from, TextPosition to) const;
    // Where text put in at a place ends.
    static TextPosition EndOfText(TextPosition at, std::string_view text);

    // ---- Undo history
    UndoRecord &NewUndoRecord(UndoType type);
    bool Undo(int &x, int &y);
    bool Redo(int &x, int &y);
    // Tests: replay records a character at a time, as the reference for the bulk replay.
    static void SetOneByOneReplayForTesting(bool oneByOne);
    bool IsModified() const { return m_savedUndoIndex == -2 || m_savedUndoIndex != m_undoIndex; }
    // An undo group makes the edits until it is closed undo in one step. Groups nest: an
    // operation that brackets itself inside an open group (a paste in a macro replay or a
    // script) joins it, and only the outermost close ends the group. A close with no group
    // open does nothing but start a new record.
    void OpenUndoGroup();
    void CloseUndoGroup();
    bool InUndoGroup() const { return m_undoGroupDepth > 0; }
    // The "StartUndoGroup" and "EndUndoGroup" commands. Their groups are counted apart from
    // the program's own, so that one end closes every group the commands opened: a start
    // left without its end (a script that raised, a macro whose end went to another
    // document, a key bound to the start) cannot hold the rest of the session in one step.
    // An end with none open only makes the next edit start a new record, and never closes
    // a group the program opened.
    void StartCommandUndoGroup();
    void EndCommandUndoGroups();
    int CommandUndoGroupCount() const { return m_commandUndoGroups; }
    // The next edit starts a new record, which inside an open group also starts a new
    // undo step (as a save does).
    void ForceNewUndoRecord() { m_forceNewUndoRecord = true; }
    int UndoRecordCount() const { return static_cast<int>(m_undoRecords.size()); }
    UndoRecord const &GetUndoRecord(int index) const { return m_undoRecords[static_cast<size_t>(index)]; }
    int GetUndoIndex() const { return m_undoIndex; }
    int GetSavedUndoIndex() const { return m_savedUndoIndex; }

    // ---- Line endings: kLineEndingUnix (LF) or kLineEndingDos (CR LF)
    // The document's kind is the one of most of its file's breaks; the lines of a mixed
    // file whose break is of the other kind keep it through edits, and new breaks take the
    // document's kind. SetLineEnding converts every break (one undo step).
    static constexpr int kLineEndingUnix = 0;
    static constexpr int kLineEndingDos = 1;
    int GetLineEnding() const { return m_lineEnding; }
    // The characters that separate rows in text taken out of the document.
    std::string_view GetLineBreak() const { return m_lineEnding == kLineEndingDos ? "\r\n" : "\n"; }
    // The break after line y as the file gets it (empty after the last line).
    std::string_view GetLineBreakAfter(int y) const;
    bool HasMixedLineBreaks() const { return !m_otherBreaks.Empty(); }
    // The lines (ascending) whose break is not of the document's kind.
    std::vector<int> const &GetOtherLineBreaks() const { return m_otherBreaks.Lines(); }
    void SetLineEnding(int mode);
    // The document's kind, and the lines (ascending) whose break is of the other one; one
    // undo step (a recovered text puts its breaks back so).
    void SetLineBreaksAs(int mode, std::vector<int> otherBreaks);

    // ---- Cursors and selections (document/Selection.h)
    // Every selection the document has, sorted and merged; the primary one is the cursor.
    Selections const &GetSelections() const { return m_selections; }
    // Replaces them all, each end put inside the text (ClampPosition).
    void SetSelections(Selections const &selections);
    // Adds one, which becomes the primary selection.
    void AddSelection(Selection const &selection);
    // Replaces the primary selection; the others stay (merged with it where they touch).
    void SetPrimarySelection(Selection const &selection);
    // Back to the primary selection alone.
    void KeepPrimarySelection();
    // The primary selection's head (the cursor) and anchor.
    int CursorX() const { return static_cast<int>(m_selections.Primary().head.index); }
    int CursorY() const { return m_selections.Primary().head.line; }
    int AnchorX() const { return static_cast<int>(m_selections.Primary().anchor.index); }
    int AnchorY() const { return m_selections.Primary().anchor.line; }
    // The primary selection holds text (its anchor is not its cursor).
    bool IsSelecting() const { return !m_selections.Primary().IsEmpty(); }
    // One cursor at (x, y); extend keeps the primary selection's anchor, otherwise the
    // cursor stands alone. Any other selection goes.
    void SetCursor(int x, int y, bool extend);
    // One selection from the anchor to the cursor.
    void SetSelection(int anchorX, int anchorY, int x, int y);
    // Moves only the primary selection's anchor.
    void SetAnchor(int x, int y);
    // The primary selection becomes a bare cursor at its head.
    void DropSelection() { SetAnchor(CursorX(), CursorY()); }
    // The selections before and after an undo step made over several selections (records
    // first to last), for undo and redo to bring back; none when the step is not known.
    // Steps of the same run kind (not 0: a run of typing, say) may continue one another.
    void RememberStepSelections(int firstRecord, int lastRecord, Selections const &before, Selections const &after,
                                int runKind = 0);
    Selections const *StepSelections(int firstRecord, int lastRecord, bool after) const;
    // The first record of the last step when the next edit may continue it: the step is
    // the last thing in the history, of this run kind, it left these selections, and no
    // save came after it. -1 otherwise.
    int ContinuableStep(Selections const &now, int runKind) const;
    // Inside a newly opened undo group: its first record joins the step before it.
    void ContinueUndoStep() { m_forceNewUndoRecord = false; }
    void ClampPosition(int &x, int &y) const;
    bool GetSelection(int &x0, int &y0, int &x1, int &y1) const;
    bool IsColumnCursor() const;
    // x is always a byte index where a character starts; a column is a display column
    // (foundation/TextCells.h). ColumnToChar gives the character shown at the column and,
    // in intoTab, how many cells into a tab or wide character the column lies.
    int CharToColumn(int x, int y, int tabSize) const;
    int ColumnToChar(int column, int y, int tabSize, int *intoTab = nullptr) const;
    // The byte at (x, y), or 0 outside the line.
    char GetChar(int x, int y) const;
    // The text between two positions, line breaks left out.
    std::string GetText(int x0, int y0, int x1, int y1) const;
    int WordStart(int x, int y) const;
    int WordEnd(int x, int y) const;
    std::string GetWordAtCursor(int x, int y) const;
    static bool IsWordChar(int c);

    // ---- Settings: the document's own (its .editorconfig files), else its language's
    int GetSetting(char const *name) const;
    int GetTabSize() const;
    // Reads the .editorconfig files for the path into the document's own settings (a load
    // does it for its file); for a file that is new (newFile), its line ending too.
    void ApplyEditorConfig(std::string const &fullPath, bool newFile);
    std::map<std::string, int, std::less<>> const &GetOwnSettings() const { return m_ownSettings; }
    // Why the .editorconfig files were not used, for the caller to show; empty when they were.
    std::string const &GetEditorConfigError() const { return m_editorConfigError; }

    // ---- File
    Path const &GetPath() const { return m_path; }
    // The file's full path, or the provisional name of an untitled document.
    std::string const &GetFullPath() const { return HasFile() ? m_path.Full() : m_untitledName; }
    // An untitled document has only a full path (a provisional name) and no directory.
    bool HasFile() const { return !m_path.Directory().empty(); }
    void SetUntitledName(std::string const &name);
    bool IsReadOnly() const { return m_readOnly; }
    int64_t GetFileSize() const { return m_fileSize; }
    FileStamp const &GetModTime() const { return m_modTime; }

    // ---- Loading (DocumentLoad.cpp)
    // Loads the whole file, showing progress through the monitor (none: no display, no
    // cancel). False when the file could not be opened or read, or the user cancelled.
    bool Load(std::string const &path, LoadMonitor *monitor = nullptr);
    // The frame-driven form: BeginLoad, then ReadChunk (one slice of at most 0.1 s) until
    // it answers something other than Loading; CancelLoad stops it.
    bool BeginLoad(std::string const &path);
    LoadState ReadChunk();
    // One slice of at most that long.
    LoadState ReadChunkFor(double seconds);
    void CancelLoad();
    LoadState GetLoadState() const { return m_loadState; }
    bool IsLoading() const { return m_loadState == LoadState::Loading; }
    // 0..100; "finished" is GetLoadState() == Complete, never a percentage.
    int GetLoadProgress() const;
    // Why the load failed, for the caller to show.
    std::string const &GetLoadError() const { return m_loadError; }

    // ---- Saving (DocumentSave.cpp)
    // Writes the lines with the line-ending mode through the safe rewrite. Changes nothing
    // in the document but the file size. False (with GetSaveError()) on any failure.
    bool WriteLines(std::string const &path);
    // Hands the file's bytes to write in pieces; false as soon as write fails.
    bool WriteLinesTo(std::function<bool(std::string_view)> const &write) const;
    bool Save();
    bool SaveAs(std::string const &newPath);
    // The clean-up of the options (trailing space, tabs; each one undo step), then Save.
    // Refused for a document that was not loaded completely.
    bool SaveWithCleanUp(DocumentSaveOptions const &options);
    std::string const &GetSaveError() const { return m_saveError; }
    // What the system said when the file could not be written; empty for other failures.
    std::string const &GetSaveReason() const { return m_saveReason; }
    // What the watch list last saw of the file differs from what this document read or
    // wrote (cheap: no disk access; the watcher's thread keeps the list current).
    bool HasChangedOnDisk() const;
    // The same, asked of the disk now: another program replaced or rewrote the file since
    // it was read or saved here. A file that is gone counts as unchanged (a save makes it
    // again), and so does one this document never read.
    bool HasFileChangedSinceReadOrSaved() const;
    // Adds the owner's write bit to the file. False when the file is still read only.
    bool MakeWritable();

    // ---- White-space clean-up (DocumentCleanup.cpp), each one undo group
    void ConvertTabsToSpaces(int tabSize);
    void RemoveTrailingSpace();
    void RemoveLineTrailingSpace(int y);

    // ---- Other state
    // A request that the view bring the cursor into sight with this lead-ahead fraction;
    // the view takes (and clears) it on its next frame.
    void SetScrollHint(float leadAhead) { m_scrollHint = leadAhead; }
    std::optional<float> TakeScrollHint() { return std::exchange(m_scrollHint, std::nullopt); }
    // The earliest place whose text changed since the last call, or none: everything after
    // it (to the end of the document) may differ. The view rebuilds what it derives from
    // the text (syntax states, column indexes) from there; it is the only caller.
    struct TextPlace {
        int x = 0;
        int y = 0;
    };
    std::optional<TextPlace> TakeFirstChange() { return std::exchange(m_firstChange, std::nullopt); }
    // When the one change since the last TakeFirstChange was an edit inside one line (a
    // typed or deleted character): where, and how many bytes went and came. Taken before
    // TakeFirstChange, it lets the view move what it derived from the line instead of
    // rebuilding it.
    struct LineEdit {
        int x = 0;
        int y = 0;
        int removed = 0;
        int inserted = 0;
    };
    std::optional<LineEdit> TakeLineEdit() { return std::exchange(m_lineEdit, std::nullopt); }
    // Goes up with every change of the text, for copies of it that must know whether they
    // are still current (recovery files).
    std::uint64_t GetTextVersion() const { return m_textVersion; }
    // Listeners follow every edit (the recovery journal, a language server's copy); the
    // document shares their ownership so that either side may go first.
    void AddTextChangeListener(std::shared_ptr<TextChangeListener> listener);
    void RemoveTextChangeListener(TextChangeListener const *listener);
    bool HasTextChangeListener(TextChangeListener const *listener) const;
    // How the text at the saved state (as IsModified sees it) comes from the file as
    // GetModTime() describes it, so that a copy of the file can stand for that text.
    enum class SavedFile {
        None,    // it does not (never loaded or saved, or a load that did not finish)
        Read,    // a load: the lines are the file cut at each line feed, one carriage
                 // return before it belonging to the break
        Written, // a save: the lines joined by the document's line break
    };
    SavedFile GetSavedFile() const { return m_savedFile; }
    HighlighterLanguage *GetLanguage() const { return m_language; }
    void SetLanguage(HighlighterLanguage *language) { m_language = language; }
    bool GetSaveDeclined() const { return m_saveDeclined; }
    void SetSaveDeclined(bool declined) { m_saveDeclined = declined; }

    // Editing state shared with the editing operations and the view.
    int m_desiredColumn = -1;
    // Over several selections, the column each one's vertical moves keep, for as long as
    // the selections are the ones the last run over them left (document/MultiCursor.cpp).
    struct DesiredColumns {
        Selections of;
        std::vector<int> columns;
    } m_desiredColumns;
    // While an operation runs at one of several selections: the end of the selection before
    // it, where anything the operation reaches back for (Shift+Backspace's spaces) stops.
    TextPosition m_editFloor;
    bool m_overwrite = false;
    bool m_columnMode = false;

private:
    // The selection with both ends inside the text, marked as a column one in column mode.
    Selection ClampedSelection(Selection selection) const;
    // Undo replay: '\n' is a line break, any other byte (a carriage return too) a character.
    void RestoreChar(int x, int y, char c);
    // A range edit's record replayed: the text out goes, the text in comes (listeners told);
    // x and y receive the end of the text in.
    void SwapReplacedText(UndoRecord const &record, std::string_view out, std::string_view in, int &x, int &y);
    // Undo and redo of one record (DocumentUndoReplay.cpp): x and y receive the cursor.
    void UndoRecordText(UndoRecord &record, int &x, int &y);
    void RedoRecordText(UndoRecord &record, int &x, int &y);
    // The same, a character at a time: the reference the bulk replay is checked against.
    void UndoRecordOneByOne(UndoRecord &record, int &x, int &y);
    void RedoRecordOneByOne(UndoRecord &record, int &x, int &y);
    // Text with '\n' line breaks put in at (x, y) as single insertions there would leave
    // it, listeners told of every split. A reversed text is stored back to front.
    void InsertTextNoUndo(int x, int y, std::string_view text, bool reversed);
    // Where deleting count characters at (x, y) one by one would stop; returns how many
    // it would delete (DocumentBulkDelete.cpp).
    long long FindDeletionEnd(int x, int y, long long count, int &endX, int &endY) const;
    // Removes the count characters from (x, y) to (endX, endY), listeners told of every join.
    void EraseTextNoUndo(int x, int y, int endX, int endY, long long count);
    void StartWatching(FileStamp const &stamp);
    FileStamp StampOfWrite(std::string const &path) const;
    void StopWatching();
    void MarkSaved();
    bool CanWriteText() const;
    // Tells the listeners of an edit (see TextChangeListener).
    void NoteEdit(int x, int y, long long removed, std::string_view inserted, bool reversed = false)
    {
        for (auto const &listener : m_changeListeners)
            listener->TextReplaced(x, y, removed, inserted, reversed);
    }
    void SetLineEndingMode(int mode);
    // The kind and the other-kind lines, the listener told.
    void SetLineBreaks(int mode, std::vector<int> otherBreaks);
    // A line-ending record's lists of other-kind lines: before it, or after.
    static std::vector<int> LineBreaksOfRecord(UndoRecord const &record, bool after);
    // Where the kinds of a mixed file's breaks go in an edit (OtherLineBreaks).
    int FirstBreakMoved(int x, int y) const { return OtherLineBreaks::FirstBreakMoved(m_lines, x, y); }
    int FirstBreakTaken(int x, int y, int endX, int endY) const
    {
        return OtherLineBreaks::FirstBreakTaken(m_lines, x, y, endX, endY);
    }
    // The lines of a finished load whose break differs from the document's kind.
    void FindOtherLineBreaks();
    // The record at the top of the history deleted the other-kind breaks at these offsets
    // from its line (ascending); undoing it marks them again.
    void KeepOtherBreaks(UndoRecord &record, std::vector<int> offsets);
    void RestoreOtherBreaks(UndoRecord const &record, int recordIndex);
    // Every change of the line text passes here with the place where it starts.
    void NoteChange(int x, int y)
    {
        ++m_textVersion;
        if (!m_firstChange || y < m_firstChange->y || (y == m_firstChange->y && x < m_firstChange->x))
            m_firstChange = TextPlace{x, y};
        m_lineEdit.reset();
    }
    // A change that stays inside line y.
    void NoteLineEdit(int x, int y, int removed, int inserted)
    {
        bool const only = !m_firstChange;
        NoteChange(x, y);
        if (only)
            m_lineEdit = LineEdit{x, y, removed, inserted};
    }

    LineBuffer m_lines;
    Selections m_selections;
    struct StepSelectionsEntry {
        int lastRecord;
        Selections before;
        Selections after;
        int runKind;
    };
    std::map<int, StepSelectionsEntry> m_stepSelections; // by the step's first record
    std::uint64_t m_textVersion = 0;
    bool m_saveDeclined = false;
    Path m_path;
    std::string m_untitledName;
    int m_lineEnding = kLineEndingUnix; // the Linux convention for a new file
    OtherLineBreaks m_otherBreaks;
    // For each undo record (by index) with m_otherBreaks: the offsets from its line of the
    // deleted breaks that were of the other kind.
    std::map<int, std::vector<int>> m_recordOtherBreaks;
    int64_t m_fileSize = 0;
    int m_fileMode = -1; // permissions when last loaded or saved, to re-create a deleted file
    bool m_readOnly = false;
    std::unique_ptr<DocumentLoader> m_loader;
    LoadState m_loadState = LoadState::Complete;
    std::string m_loadError;
    std::string m_saveError;
    std::string m_saveReason;
    FileStamp m_modTime;
    FileStamp m_lastWritten; // the file the last WriteLines made, as it took its place
    bool m_watching = false; // this document holds a watch on m_path
    bool m_forceNewUndoRecord = true;
    int m_undoGroupDepth = 0; // open groups, nested ones counted
    int m_commandUndoGroups = 0; // of those, the ones "StartUndoGroup" opened
    std::vector<UndoRecord> m_undoRecords;
    int m_undoIndex = -1;
    int m_savedUndoIndex = -1;
    std::optional<float> m_scrollHint;
    std::optional<TextPlace> m_firstChange;
    std::optional<LineEdit> m_lineEdit;
    HighlighterLanguage *m_language = nullptr;
    std::map<std::string, int, std::less<>> m_ownSettings;
    std::string m_editorConfigError;
    std::vector<std::shared_ptr<TextChangeListener>> m_changeListeners;
    SavedFile m_savedFile = SavedFile::None;
};

// Keeps the unsaved text of open documents on disk while they are modified, so that a
// crash, a kill or a power cut loses at most the last moments of typing, whatever the
// rhythm of the typing.
//
// Each document's file is a base plus a journal of its edits (RecoveryFile.h). A listener
// on the document gathers the edits as they happen; once a frame the document manager
// hands its documents over, and the edits gathered go to the writer thread, which appends
// them at once and syncs them in batches. The base is made once per spell of changes: a
// copy of the document's own file when the text at its saved state is that file (the
// writer thread copies it), else written straight from the document's lines, without a
// copy in memory. When the journal has grown past a fraction of the base, the writer
// replays it into a new base. A document that is saved, closed or back to its saved text
// loses its file.
#pragma once

#include "document/RecoveryFolder.h"
#include "document/RecoveryJournalSink.h"
#include "document/RecoveryWriter.h"
#include "foundation/FileStamp.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Document;

struct KeptDocument {
    std::uint64_t id = 0; // stable while the document is open; never reused in a run
    Document *document = nullptr;
};

class RecoveryKeeper {
public:
    // A modified document's file holds its text as it was at most this long ago (on the
    // disk itself, past a power cut); a killed program loses less, about one frame.
    static constexpr double kMostLostSeconds = 2.0;
    // The journal is replayed into a new base once it holds more than this share of the
    // base, and at least this many bytes.
    static constexpr long long kCompactionShare = 4;
    static constexpr long long kCompactionMinimum = 1 << 20;

    explicit RecoveryKeeper(RecoveryFolder folder);

    // Prepares the folder and removes the temporaries that killed runs left in it; false
    // (with the reason) when it cannot be used: the keeper then does nothing, and the
    // caller reports it once.
    bool Start(std::string &error);

    // One frame's work. Returns when it next needs a frame (seconds on the same clock as
    // now), or infinity when it needs none.
    double Advance(std::vector<KeptDocument> const &documents, double now);
    // Follows the document's edits from now on, when it is at its saved text: a document
    // about to take recovered work, whose base is then its file, not a copy of its text.
    void FollowFromSavedText(std::uint64_t id, Document &document);
    // The document was saved or closed without saving: its file goes.
    void Forget(std::uint64_t id);
    // Brings every modified document's file up to date now and waits until it is on the
    // disk: before the program ends on a signal, or before anything that may hold up the
    // frames (a question box). The one entry point for "everything, now".
    void WriteAllNow(std::vector<KeptDocument> const &documents);
    // A clean exit: every file of this process goes.
    void RemoveAll();
    // Writes that failed since the last call, for the status bar.
    std::vector<std::string> TakeErrors();
    // Waits for the writes asked for so far.
    void Flush() { m_writer.Flush(); }

    // Takes over the files that runs which did not end cleanly left behind: each becomes
    // the file of the id that nextId gives (the id of the document the caller will open
    // with its text). Damaged files are set aside, and problems say where.
    struct Recovered {
        std::uint64_t id = 0;
        RecoveryRecord record;
    };
    std::vector<Recovered> TakeOverLeftOver(std::function<std::uint64_t()> const &nextId,
                                            std::vector<std::string> &problems);

    // The file kept for a document (tests).
    std::string FileFor(std::uint64_t id) const;
    // Temporaries of ended runs that Start removed (tests).
    int RemovedTemporaries() const { return m_removedTemporaries; }

private:
    // What the journal gathered since the saved state starts from, until a base is made.
    enum class SavedText {
        Unknown, // only the document itself has it
        Empty,
        File,    // the document's file, as m_stamp describes it
    };
    struct Kept {
        std::shared_ptr<RecoveryJournalSink> sink;
        SavedText saved = SavedText::Unknown;
        std::string source;
        FileStamp stamp;
        bool savedDos = false;
        bool savedAsRead = false; // the file is cut into lines as a load cuts it
        bool based = false;  // a base is on disk or asked for; the sink's records follow it
        bool onDisk = false; // a file exists (or is asked for), which goes with the changes
        std::string path;    // the name and kind the base was written with
        bool untitled = false;
        long long baseBytes = 0;    // the size of the base on disk
        long long startBytes = 0;   // the size of the text the sink's growth counts from
        long long journalBytes = 0; // records appended since the base
        double retryAt = 0; // after a base that could not be written
        bool present = false;
    };

    RecoveryRecord Header(Document const &document, bool dosLineEndings) const;
    std::string NextTemporary(std::uint64_t id);
    // The document's listener is this keeper's; a new one knows nothing of the past edits.
    void Attach(Kept &kept, Document &document);
    // The document is at its saved text: the journal starts over from there.
    void StartFromSavedText(Kept &kept, Document const &document);
    // Asks for the first base of a spell of changes; false when it could not be written.
    bool MakeBase(std::uint64_t id, Kept &kept, Document const &document);
    // Hands the gathered records over, and a compaction when the journal has grown.
    void HandOver(std::uint64_t id, Kept &kept);
    void BringUpToDate(std::uint64_t id, Kept &kept, Document &document, double now);
    void MarkBroken();
    void Drop(std::uint64_t id, Kept &kept);

    RecoveryFolder m_folder;
    ProcessIdentity m_self;
    bool m_started = false;
    int m_removedTemporaries = 0;
    unsigned m_serial = 0;
    std::map<std::uint64_t, Kept> m_kept;
    std::vector<std::string> m_errors;
    RecoveryWriter m_writer;
};

// Keeps the unsaved text of open documents on disk while they are modified, so that a
// crash, a kill or a power cut loses at most the last few seconds of typing.
//
// Once a frame the document manager hands over its documents. A modified document that has
// been left alone for a few seconds is copied a slice at a time (a 100 MB text never holds
// up a frame; a change meanwhile starts the copy over) and the copy is written by the
// writer thread. A document that is saved, closed or back to its saved text loses its file.
#pragma once

#include "document/RecoveryBlockPool.h"
#include "document/RecoveryFolder.h"
#include "document/RecoveryWriter.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

class Document;

struct KeptDocument {
    std::uint64_t id = 0; // stable while the document is open; never reused in a run
    Document const *document = nullptr;
};

class RecoveryKeeper {
public:
    static constexpr double kQuietSeconds = 3.0;
    // A frame copies at most this much into a block of its own: no block ever grows (a
    // growing 100 MB copy would move all it holds in one frame), and the fresh memory a
    // slice touches stays small. A long line is cut across slices.
    static constexpr size_t kSliceBytes = 64u << 10;
    // Written blocks come back for the next copy, up to this many (128 MB): copying the
    // text again after a change touches no fresh memory, which costs the main thread far
    // more than the copying itself. Past it, blocks are freed on the writer thread.
    static constexpr size_t kSpareBlocks = 2048;

    explicit RecoveryKeeper(RecoveryFolder folder);

    // Prepares the folder; false (with the reason) when it cannot be used: the keeper then
    // does nothing, and the caller reports it once.
    bool Start(std::string &error);

    // One frame's work. Returns when it next needs a frame (seconds on the same clock as
    // now), or infinity when it needs none.
    double Advance(std::vector<KeptDocument> const &documents, double now);
    // The document was saved or closed without saving: its file goes.
    void Forget(std::uint64_t id);
    // Writes every modified document now, whole, and waits for the writes (the program is
    // about to end on a signal).
    void WriteAllNow(std::vector<KeptDocument> const &documents);
    // A clean exit: every file of this process goes.
    void RemoveAll();
    // Writes that failed since the last call, for the status bar.
    std::vector<std::string> TakeErrors() { return m_writer.TakeErrors(); }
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
    // Copy blocks waiting to be used again (tests).
    size_t SpareBlocks() const { return m_pool.SpareCount(); }

private:
    struct Kept {
        bool seen = false;
        std::uint64_t seenVersion = 0;   // the text version last seen
        double changedAt = 0;            // when it was first seen
        std::uint64_t writtenVersion = 0; // the version on disk (or being written)
        bool written = false;
        // A copy under way.
        bool copying = false;
        std::uint64_t copyVersion = 0;
        int copyLine = 0;
        size_t copyOffset = 0; // into the line, when a slice ended inside it
        // The copy's blocks; a copy started over fills the blocks it already has, whose
        // memory is in place, and nothing is freed in the middle of a frame.
        std::vector<std::string> copy;
        size_t copyBlocks = 0; // blocks the copy under way has filled
        bool present = false; // seen in this frame
    };

    RecoveryRecord Header(Document const &document) const;
    static void StartCopy(Kept &kept);
    // Has the writer thread make the blocks a copy will need that the pool lacks.
    void StockFor(Kept const &kept, Document const &document);
    // Copies up to a slice; true when the copy is whole.
    bool CopySlice(Kept &kept, Document const &document);
    // The whole copy goes to the writer thread.
    void HandToWriter(std::uint64_t id, Kept &kept, Document const &document);
    void Drop(std::uint64_t id, Kept &kept);

    RecoveryFolder m_folder;
    ProcessIdentity m_self;
    bool m_started = false;
    std::map<std::uint64_t, Kept> m_kept;
    RecoveryBlockPool m_pool; // outlives the writer, which gives blocks back to it
    RecoveryWriter m_writer{&m_pool};
};

/*
 * Decides for each document handed in whether its recovery file should exist, be rebuilt or get
 * more records. Advance and WriteAllNow both go through BringUpToDate, which attaches a sink,
 * makes a base when none holds and passes the sink's records to the writer. Requests to the writer
 * are queued, so their failures come back later through TakeBroken, and MarkBroken turns them into
 * a new base. The state per document id is in m_kept; Advance and WriteAllNow do nothing until
 * Start has succeeded.
 */
#include "document/RecoveryKeeper.h"

#include "document/Document.h"

#include <utility>

RecoveryKeeper::RecoveryKeeper(RecoveryFolder folder) : m_folder(std::move(folder)), m_self(CurrentProcessIdentity())
{
}

bool RecoveryKeeper::Start(std::string &error)
{
    m_started = m_folder.Prepare(error);
    if (m_started)
        m_removedTemporaries = m_folder.RemoveStaleTemporaries();
    return m_started;
}

std::string RecoveryKeeper::FileFor(std::uint64_t id) const
{
    return m_folder.FileFor(m_self, static_cast<int>(id));
}

// The serial gives two temporaries of one document different names, which matters while an earlier
// request that names one is still queued.
std::string RecoveryKeeper::NextTemporary(std::uint64_t id)
{
    return m_folder.TemporaryFor(m_self, static_cast<int>(id), ++m_serial);
}

RecoveryRecord RecoveryKeeper::Header(Document const &document, bool dosLineEndings) const
{
    RecoveryRecord record;
    record.writer = m_self;
    record.untitled = !document.HasFile();
    record.path = document.GetFullPath();
    record.dosLineEndings = dosLineEndings;
    return record;
}

std::vector<std::string> RecoveryKeeper::TakeErrors()
{
    std::vector<std::string> errors = std::exchange(m_errors, {});
    for (std::string &error : m_writer.TakeErrors())
        errors.push_back(std::move(error));
    return errors;
}

void RecoveryKeeper::Attach(Kept &kept, Document &document)
{
    if (kept.sink && document.HasTextChangeListener(kept.sink.get()))
        return;
    if (kept.sink)
        document.RemoveTextChangeListener(kept.sink.get());
    kept.sink = std::make_shared<RecoveryJournalSink>();
    document.AddTextChangeListener(kept.sink);
    kept.saved = SavedText::Unknown;
    kept.based = false;
}

// Advance calls this on each frame that finds the document unmodified, so the records begin at the
// latest saved text. The sink must be attached already.
void RecoveryKeeper::StartFromSavedText(Kept &kept, Document const &document)
{
    kept.sink->Restart();
    kept.based = false;
    // Taken now because a later change of line ending reaches the journal as a record of its own.
    kept.savedDos = document.GetLineEnding() == Document::kLineEndingDos;
    kept.saved = SavedText::Unknown;
    // The file can serve as the base only with a known stamp, which the writer compares before and
    // after copying. A new untitled document, one line of length 0, counts as Empty; any other
    // text stays Unknown and is written from the lines.
    if (document.HasFile() && document.GetSavedFile() != Document::SavedFile::None && document.GetModTime().known) {
        kept.saved = SavedText::File;
        kept.savedAsRead = document.GetSavedFile() == Document::SavedFile::Read;
        kept.source = document.GetFullPath();
        kept.stamp = document.GetModTime();
    } else if (document.LineCount() == 1 && document.LineLength(0) == 0) {
        kept.saved = SavedText::Empty;
    }
}

// Gives the document a new file that the sink's records can follow. Over a file or an empty text,
// the records gathered since the saved state are kept, as they lead from that base to the present
// text. Otherwise the base already holds the present text, and keeping them would apply those
// edits twice. The path and kind are remembered so that BringUpToDate notices when the header goes
// out of date.
bool RecoveryKeeper::MakeBase(std::uint64_t id, Kept &kept, Document const &document)
{
    std::string const file = FileFor(id);
    std::string const temp = NextTemporary(id);
    kept.path = document.GetFullPath();
    kept.untitled = !document.HasFile();
    kept.journalBytes = 0;
    if (kept.saved == SavedText::File) {
        // The writer thread copies the file; the edits since its saved state follow.
        RecoveryRecord header = Header(document, kept.savedDos);
        header.baseAsRead = kept.savedAsRead;
        m_writer.BaseFromFile(file, temp, std::move(header), kept.source, kept.stamp);
        kept.baseBytes = kept.startBytes = kept.stamp.size;
    } else {
        // Written here, straight from the lines: no copy of the text is held. An empty
        // saved text is the same with nothing to write, the edits since following it.
        bool const fromEmpty = kept.saved == SavedText::Empty;
        if (!fromEmpty)
            kept.sink->Restart(); // the base is the text as it is now
        bool const dos = fromEmpty ? kept.savedDos : document.GetLineEnding() == Document::kLineEndingDos;
        long long length = 0;
        // The lines are gone through twice, first only to count the bytes, since WriteRecoveryBase
        // takes the length as an argument.
        if (!fromEmpty)
            document.WriteLinesTo([&](std::string_view piece) {
                length += static_cast<long long>(piece.size());
                return true;
            });
        std::string error;
        auto produce = [&](std::function<bool(std::string_view)> const &write) {
            return fromEmpty || document.WriteLinesTo(write);
        };
        // Breaks of both kinds: the base is cut as a load cuts a file.
        RecoveryRecord header = Header(document, dos);
        header.baseAsRead = !fromEmpty && document.HasMixedLineBreaks();
        if (!WriteRecoveryBase(temp, std::move(header), length, produce, error)) {
            m_errors.push_back("Couldn't write the recovery file for '" + kept.path + "': " + error);
            return false;
        }
        // Going through the queue puts the new base ahead of the records that HandOver appends
        // next.
        m_writer.Install(file, temp);
        kept.baseBytes = kept.startBytes = length;
    }
    kept.based = true;
    kept.onDisk = true;
    return true;
}

void RecoveryKeeper::HandOver(std::uint64_t id, Kept &kept)
{
    if (!kept.sink->HasRecords())
        return;
    std::string records = kept.sink->TakeRecords();
    // An edit typed and backspaced away counts as open in HasRecords yet leaves no bytes.
    if (records.empty())
        return;
    kept.journalBytes += static_cast<long long>(records.size());
    m_writer.Append(FileFor(id), std::move(records));
    // Both limits must be passed: with a base of 2 MiB a quarter is 512 KiB, so the 1 MiB minimum
    // decides; with 8 MiB the journal must exceed 2 MiB.
    if (kept.journalBytes > kCompactionMinimum && kept.journalBytes > kept.baseBytes / kCompactionShare) {
        m_writer.Compact(FileFor(id), NextTemporary(id));
        // The new base is the text the journal started from with what it added since.
        kept.baseBytes = kept.startBytes + kept.sink->NetGrowth();
        kept.journalBytes = 0;
    }
}

// Expects a modified document that is not loading. A base that could not be written is tried again
// after kMostLostSeconds: failing at 10.0 gives a retryAt of 12.0, and until then the sink goes on
// gathering.
void RecoveryKeeper::BringUpToDate(std::uint64_t id, Kept &kept, Document &document, double now)
{
    Attach(kept, document);
    if (kept.sink->Broken() ||
        (kept.based && (kept.path != document.GetFullPath() || kept.untitled != !document.HasFile()))) {
        kept.based = false; // the text was replaced, or the header no longer holds
        kept.saved = SavedText::Unknown;
    }
    if (!kept.based) {
        if (now < kept.retryAt)
            return;
        if (!MakeBase(id, kept, document)) {
            kept.retryAt = now + kMostLostSeconds;
            return;
        }
    }
    HandOver(id, kept);
}

// With the saved state set to Unknown the next base comes from the document's lines, whatever the
// refused one was made from.
void RecoveryKeeper::MarkBroken()
{
    for (std::string const &file : m_writer.TakeBroken())
        for (auto &[id, kept] : m_kept)
            if (kept.based && FileFor(id) == file) {
                kept.based = false;
                kept.saved = SavedText::Unknown;
            }
}

// The sink stays attached, so later edits are still gathered.
void RecoveryKeeper::Drop(std::uint64_t id, Kept &kept)
{
    if (kept.onDisk)
        m_writer.Remove(FileFor(id));
    kept.onDisk = false;
    kept.based = false;
}

// An id left out of the list is taken as closed and loses its file and its entry. The result is
// the earliest retryAt among the documents still without a base, so that a failed base is tried
// again even when no key is pressed.
double RecoveryKeeper::Advance(std::vector<KeptDocument> const &documents, double now)
{
    constexpr double kNever = std::numeric_limits<double>::infinity();
    if (!m_started)
        return kNever;
    MarkBroken();
    for (auto &[id, kept] : m_kept)
        kept.present = false;
    double next = kNever;
    for (KeptDocument const &entry : documents) {
        Document &document = *entry.document;
        Kept &kept = m_kept[entry.id];
        kept.present = true;
        if (document.IsLoading()) {
            Drop(entry.id, kept);
            continue;
        }
        if (!document.IsModified()) {
            Drop(entry.id, kept);
            Attach(kept, document);
            StartFromSavedText(kept, document);
            continue;
        }
        BringUpToDate(entry.id, kept, document, now);
        if (!kept.based)
            next = std::min(next, kept.retryAt);
    }
    for (auto it = m_kept.begin(); it != m_kept.end();) {
        if (!it->second.present) {
            Drop(it->first, it->second);
            it = m_kept.erase(it);
        } else {
            ++it;
        }
    }
    return next;
}

void RecoveryKeeper::FollowFromSavedText(std::uint64_t id, Document &document)
{
    if (!m_started || document.IsLoading() || document.IsModified())
        return;
    Kept &kept = m_kept[id];
    Attach(kept, document);
    StartFromSavedText(kept, document);
}

void RecoveryKeeper::Forget(std::uint64_t id)
{
    auto const found = m_kept.find(id);
    if (found == m_kept.end())
        return;
    Drop(id, found->second);
    m_kept.erase(found);
}

// Works in two passes, because the writer may refuse a base copied from the document's file only
// after the first pass has queued it.
void RecoveryKeeper::WriteAllNow(std::vector<KeptDocument> const &documents)
{
    if (!m_started)
        return;
    MarkBroken();
    for (KeptDocument const &entry : documents) {
        Document &document = *entry.document;
        if (!document.IsModified() || document.IsLoading())
            continue;
        Kept &kept = m_kept[entry.id];
        kept.retryAt = 0;
        BringUpToDate(entry.id, kept, document, 0);
    }
    m_writer.Flush();
    // A base the writer could not make from the document's file is made from the text.
    MarkBroken();
    bool again = false;
    for (KeptDocument const &entry : documents) {
        auto const found = m_kept.find(entry.id);
        if (found != m_kept.end() && !found->second.based && entry.document->IsModified() &&
            !entry.document->IsLoading()) {
            // A base the writer refused still has a retryAt of 0 and is made now from the lines.
            // One that failed in MakeBase has 2.0, and as 0 < 2.0 this call returns without trying
            // it again.
            BringUpToDate(entry.id, found->second, *entry.document, 0);
            again = true;
        }
    }
    if (again)
        m_writer.Flush();
}

// Waits at the end, so the removals have been carried out when it returns.
void RecoveryKeeper::RemoveAll()
{
    for (auto &[id, kept] : m_kept)
        Drop(id, kept);
    m_kept.clear();
    m_writer.Flush();
}

// Each id given out here must be among the documents of the next Advance, which otherwise takes it
// as closed and removes its file.
std::vector<RecoveryKeeper::Recovered> RecoveryKeeper::TakeOverLeftOver(std::function<std::uint64_t()> const &nextId,
                                                                        std::vector<std::string> &problems)
{
    std::vector<Recovered> recovered;
    if (!m_started)
        return recovered;
    for (std::string const &leftOver : m_folder.FindLeftOver()) {
        std::uint64_t const id = nextId();
        std::string claimed;
        if (!m_folder.Claim(leftOver, m_self, static_cast<int>(id), claimed))
            continue; // another instance took it first
        Recovered found;
        found.id = id;
        std::string reason;
        RecoveryReadResult const result = ReadRecoveryFile(claimed, found.record, reason);
        if (result != RecoveryReadResult::Read) {
            std::string const aside = m_folder.SetAside(claimed);
            problems.push_back("A recovery file could not be used (" + reason + ")" +
                               (aside.empty() ? std::string() : "; it was kept as '" + aside + "'"));
            continue;
        }
        // The file stays until the document is saved or closed; the document's own base
        // replaces it once the keeper first sees it.
        m_kept[id].onDisk = true;
        recovered.push_back(std::move(found));
    }
    return recovered;
}

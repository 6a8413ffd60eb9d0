/*
 * Decides when a modified document's text goes to disk, and copies it for the writer thread.
 * Advance waits out the quiet time, then takes one slice per document and call with CopySlice
 * until the copy is whole; HandToWriter passes the blocks on and marks the version as written.
 * m_kept holds this progress by document id, and Drop resets it and asks for the file's removal.
 * Until Start has succeeded, Advance, WriteAllNow and TakeOverLeftOver return at once. Writes and
 * removals are queued to m_writer, so a caller that needs them carried out must wait with Flush.
 */
#include "document/RecoveryKeeper.h"

#include "document/Document.h"

#include <algorithm>
#include <utility>

namespace {

constexpr size_t kLongestLineBreak = 2; // "\r\n", appended after a block's last line

} // namespace

RecoveryKeeper::RecoveryKeeper(RecoveryFolder folder)
    : m_folder(std::move(folder)), m_self(CurrentProcessIdentity()), m_pool(kSliceBytes + kLongestLineBreak, kSpareBlocks)
{
}

bool RecoveryKeeper::Start(std::string &error)
{
    m_started = m_folder.Prepare(error);
    return m_started;
}

std::string RecoveryKeeper::FileFor(std::uint64_t id) const
{
    return m_folder.FileFor(m_self, static_cast<int>(id));
}

RecoveryRecord RecoveryKeeper::Header(Document const &document) const
{
    RecoveryRecord record;
    record.writer = m_self;
    record.untitled = !document.HasFile();
    record.path = document.GetFullPath();
    record.dosLineEndings = document.GetLineEnding() == Document::kLineEndingDos;
    return record;
}

// Rewinds the position but leaves kept.copy alone, so CopySlice refills the blocks from the first
// one on.
void RecoveryKeeper::StartCopy(Kept &kept)
{
    kept.copyLine = 0;
    kept.copyOffset = 0;
    kept.copyBlocks = 0;
}

void RecoveryKeeper::StockFor(Kept const &kept, Document const &document)
{
    // The file's size is the text's size give or take the typing since; an untitled text
    // is copied into blocks made as it goes.
    size_t const blocks = static_cast<size_t>(document.GetFileSize()) / kSliceBytes + 1;
    if (blocks <= kept.copy.size())
        return; // the blocks of its last copy are in place
    m_pool.WantStock(blocks - kept.copy.size());
    m_writer.Stock();
}

// Fills one block from where the last slice stopped. The position is a line and an offset into it,
// so the text must not change between slices; Advance starts over when the version does.
bool RecoveryKeeper::CopySlice(Kept &kept, Document const &document)
{
    std::string_view const lineBreak = document.GetLineBreak();
    if (kept.copyBlocks == kept.copy.size())
        kept.copy.push_back(m_pool.Take());
    std::string &block = kept.copy[kept.copyBlocks++];
    block.clear();
    int const count = document.LineCount();
    while (kept.copyLine < count && block.size() < kSliceBytes) {
        std::string_view const line = document.GetLine(kept.copyLine).substr(kept.copyOffset);
        // A line of 100,000 bytes at the start of a block gives 65,536 bytes now and leaves
        // copyOffset there; the next slice takes the other 34,464 and goes on with the following
        // line.
        size_t const take = std::min(line.size(), kSliceBytes - block.size());
        block.append(line.substr(0, take));
        kept.copyOffset += take;
        if (take < line.size())
            break; // the block is full inside the line
        // The last line gets no break, so the text doesn't gain a line. A break may take the block
        // past kSliceBytes, which is why blocks have room for two bytes more.
        if (kept.copyLine + 1 < count)
            block.append(lineBreak);
        ++kept.copyLine;
        kept.copyOffset = 0;
    }
    return kept.copyLine >= count;
}

void RecoveryKeeper::HandToWriter(std::uint64_t id, Kept &kept, Document const &document)
{
    // After a restart the text may need fewer blocks than the vector holds. Those past copyBlocks
    // hold stale text and must not reach the file.
    auto const filled = kept.copy.begin() + static_cast<std::ptrdiff_t>(kept.copyBlocks);
    std::vector<std::string> text(std::make_move_iterator(kept.copy.begin()), std::make_move_iterator(filled));
    m_writer.Write(FileFor(id), Header(document), std::move(text));
    m_writer.Dispose(std::exchange(kept.copy, {})); // the blocks a longer text once needed
    kept.copyBlocks = 0;
    kept.copying = false;
    kept.written = true;
    kept.writtenVersion = document.GetTextVersion();
}

// Harmless to repeat, as Advance does for an unmodified document: with written false and no blocks
// left, nothing is queued.
void RecoveryKeeper::Drop(std::uint64_t id, Kept &kept)
{
    if (kept.written)
        m_writer.Remove(FileFor(id));
    kept.written = false;
    kept.copying = false;
    m_writer.Dispose(std::exchange(kept.copy, {}));
    kept.copyBlocks = 0;
}

double RecoveryKeeper::Advance(std::vector<KeptDocument> const &documents, double now)
{
    constexpr double kNever = std::numeric_limits<double>::infinity();
    if (!m_started)
        return kNever;
    // Entries still unmarked after the loop belong to documents no longer in the list, and the
    // sweep at the end drops them.
    for (auto &[id, kept] : m_kept)
        kept.present = false;
    double next = kNever;
    for (KeptDocument const &entry : documents) {
        Document const &document = *entry.document;
        Kept &kept = m_kept[entry.id];
        kept.present = true;
        if (!document.IsModified() || document.IsLoading()) {
            Drop(entry.id, kept);
            continue;
        }
        std::uint64_t const version = document.GetTextVersion();
        // seen is needed because a document's first version may equal the initial seenVersion of
        // 0. The quiet time runs from the call that noticed the change.
        if (!kept.seen || version != kept.seenVersion) {
            kept.seen = true;
            kept.seenVersion = version;
            kept.changedAt = now;
        }
        if (kept.written && kept.writtenVersion == version)
            continue; // on disk already
        if (kept.copying && kept.copyVersion != version) {
            kept.copying = false; // changed under the copy: start again once quiet
        }
        if (!kept.copying) {
            // A change noticed at 10.0 is due at 13.0: a call at 11.0 returns at most 13.0, and
            // one at 13.0 starts the copy.
            double const due = kept.changedAt + kQuietSeconds;
            if (now < due) {
                next = std::min(next, due);
                continue;
            }
            kept.copying = true;
            kept.copyVersion = version;
            StartCopy(kept);
            StockFor(kept, document);
        }
        if (CopySlice(kept, document)) {
            HandToWriter(entry.id, kept, document);
        } else {
            // No due time found later in the loop can replace this, since each one is greater than
            // now.
            next = now; // more slices to copy: the next frame at once
        }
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

void RecoveryKeeper::Forget(std::uint64_t id)
{
    auto const found = m_kept.find(id);
    if (found == m_kept.end())
        return;
    Drop(id, found->second);
    m_kept.erase(found);
}

// Skips the quiet time and takes all slices in one go, so it may block for long.
void RecoveryKeeper::WriteAllNow(std::vector<KeptDocument> const &documents)
{
    if (!m_started)
        return;
    for (KeptDocument const &entry : documents) {
        Document const &document = *entry.document;
        Kept &kept = m_kept[entry.id];
        if (!document.IsModified() || document.IsLoading() ||
            (kept.written && kept.writtenVersion == document.GetTextVersion()))
            continue;
        // Advance may have left a half-made copy of an older version, so the copy starts from the
        // first line.
        StartCopy(kept);
        while (!CopySlice(kept, document)) {
        }
        HandToWriter(entry.id, kept, document);
    }
    // Needed even if the loop wrote nothing: writes queued by earlier Advance calls may still be
    // pending.
    m_writer.Flush();
}

// Covers files taken over from earlier runs too, since TakeOverLeftOver enters them in m_kept as
// written.
void RecoveryKeeper::RemoveAll()
{
    for (auto &[id, kept] : m_kept)
        Drop(id, kept);
    m_kept.clear();
    m_writer.Flush();
}

std::vector<RecoveryKeeper::Recovered> RecoveryKeeper::TakeOverLeftOver(std::function<std::uint64_t()> const &nextId,
                                                                        std::vector<std::string> &problems)
{
    std::vector<Recovered> recovered;
    if (!m_started)
        return recovered;
    for (std::string const &leftOver : m_folder.FindLeftOver()) {
        std::uint64_t const id = nextId();
        std::string claimed;
        // Claiming comes before reading, so that two instances can't both open the same text. The
        // id is used up even if the claim fails.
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
        // By the next Advance the document must be in the list under this id, modified and done
        // loading; otherwise Drop removes the file.
        Kept &kept = m_kept[id];
        kept.written = true; // the file goes once the document is saved or closed
        recovered.push_back(std::move(found));
    }
    return recovered;
}

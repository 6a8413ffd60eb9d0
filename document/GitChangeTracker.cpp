/*
 * Keeps a list of changed lines and a branch name up to date with at most one background job at a
 * time. Follow first takes a finished job's result, then starts a full comparison if the path, the
 * text version or the staged blob moved, or else a cheap look at the index once enough time has
 * passed. Jobs work on copies of what they need and touch no member; their results reach the
 * members through the future, on the thread that calls Follow.
 */
#include "document/GitChangeTracker.h"

#include "document/Document.h"
#include "document/GitRepository.h"
#include "foundation/FrameLoopWaker.h"

#include <algorithm>
#include <chrono>

GitChangeTracker::~GitChangeTracker()
{
    WaitForComparison();
}

void GitChangeTracker::WaitForComparison() const
{
    if (m_job.valid())
        m_job.wait();
}

bool GitChangeTracker::Follow(Document const &document, double now)
{
    // Taking the result empties m_job, so a new job can start in this same frame.
    bool const changed = TakeComparison();
    if (!m_job.valid() && document.GetLoadState() == LoadState::Complete) {
        std::string const &path = document.HasFile() ? document.GetFullPath() : std::string();
        bool const moved = !m_started || m_indexMoved || path != m_path || document.GetTextVersion() != m_version;
        if (moved)
            StartComparison(document, now);
        else if (now - m_lastStart >= kIndexRecheckSeconds)
            StartIndexCheck(now);
    }
    return changed;
}

bool GitChangeTracker::TakeComparison()
{
    if (!m_job.valid() || m_job.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return false;
    Comparison done = m_job.get();
    if (done.path != m_path)
        return false; // the document took another file meanwhile
    bool const branchChanged = done.branch != m_branch;
    m_branch = std::move(done.branch);
    if (done.indexOnly) {
        // Another staged text: compared in full from the next frame.
        m_indexMoved = done.blobId != m_blobId;
        return branchChanged;
    }
    m_indexMoved = false;
    m_blobId = std::move(done.blobId);
    m_base = std::move(done.base);
    bool const changed = done.changes != m_changes;
    m_changes = std::move(done.changes);
    return changed || branchChanged;
}

void GitChangeTracker::StartComparison(Document const &document, double now)
{
    std::string const path = document.HasFile() ? document.GetFullPath() : std::string();
    if (path != m_path) {
        // The id and text of another file must not pass for this one's base.
        m_blobId.clear();
        m_base.reset();
    }
    // Noted before the early returns below, so that a text too large to compare is not tried again
    // every frame, but once its version changes.
    m_started = true;
    m_indexMoved = false;
    m_path = path;
    m_version = document.GetTextVersion();
    m_lastStart = now;
    if (path.empty() || document.GetFileSize() >= static_cast<int64_t>(kMaxTextBytes)) {
        m_changes.clear();
        m_branch.clear();
        return;
    }
    std::string text;
    text.reserve(static_cast<size_t>(std::max<int64_t>(document.GetFileSize(), 0)) + 4096); // one copy, no regrowth
    bool const whole = document.WriteLinesTo([&text](std::string_view bytes) {
        // The size known for the file can differ from that of the edited text, so the limit is
        // checked again while copying.
        if (text.size() + bytes.size() >= kMaxTextBytes)
            return false;
        text.append(bytes);
        return true;
    });
    if (!whole) {
        m_changes.clear();
        return;
    }
    // The base is handed over as a shared pointer to constant text, so neither thread copies or
    // changes it.
    m_job = std::async(std::launch::async, [path, text = std::move(text), blobId = m_blobId, base = m_base]() mutable {
        Comparison done = Compare(std::move(path), std::move(text), std::move(blobId), std::move(base));
        WakeFrameLoop();
        return done;
    });
}

// Only the index entry's id and the branch are read: the text is copied only when they
// say the staged file changed.
void GitChangeTracker::StartIndexCheck(double now)
{
    m_lastStart = now;
    if (m_path.empty())
        return;
    m_job = std::async(std::launch::async, [path = m_path, blobId = m_blobId, branch = m_branch] {
        GitFileBase file = ReadGitFileBase(path, blobId);
        Comparison done;
        done.path = path;
        done.indexOnly = true;
        done.blobId = std::move(file.blobId);
        done.branch = std::move(file.branch);
        if (done.blobId != blobId || done.branch != branch)
            WakeFrameLoop();
        return done;
    });
}

GitChangeTracker::Comparison GitChangeTracker::Compare(std::string path, std::string text, std::string blobId,
                                                       std::shared_ptr<std::string const> base)
{
    Comparison done;
    done.path = std::move(path);
    // Without a base in hand the known id is withheld, so that the text is read.
    GitFileBase file = ReadGitFileBase(done.path, base ? blobId : std::string());
    done.branch = std::move(file.branch);
    if (!file.tracked)
        return done; // `git diff` shows nothing of a file the index does not hold
    done.blobId = std::move(file.blobId);
    // An unchanged id means that file.text was left empty, and the base already held is used
    // again.
    done.base = done.blobId == blobId && base ? std::move(base)
                                              : std::make_shared<std::string const>(std::move(file.text));
    done.changes = DiffLines(*done.base, text);
    return done;
}

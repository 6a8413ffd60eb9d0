#include "docmanager/DocViewManager.h"

#include "commands/StatusMessages.h"
#include "document/Document.h"
#include "document/RecoveryText.h"
#include "docview/DocView.h"
#include "foundation/Diagnostics.h"
#include "platform/FramePacer.h"

#include <cmath>

std::vector<KeptDocument> DocViewManager::KeptDocuments() const
{
    std::vector<KeptDocument> kept;
    kept.reserve(m_docs.size());
    for (DocEntry const &entry : m_docs)
        kept.push_back({entry.id, &entry.view->GetDocument()});
    return kept;
}

void DocViewManager::StartKeepingUnsavedWork(std::string const &folder)
{
    auto keeper = std::make_unique<RecoveryKeeper>(RecoveryFolder(folder));
    std::string error;
    if (!keeper->Start(error)) {
        ReportKeepingFailure(error);
        return;
    }
    m_keeper = std::move(keeper);
}

// Said once a run: a failing folder would otherwise repeat it every time a write is tried.
// Editing goes on; the documents themselves are untouched.
void DocViewManager::ReportKeepingFailure(std::string const &reason)
{
    if (std::exchange(m_keepingFailureShown, true))
        return;
    ShowError("%s (unsaved work is not kept on disk)", reason.c_str());
}

void DocViewManager::ForgetUnsavedWork(uint64_t id)
{
    if (m_keeper)
        m_keeper->Forget(id);
}

void DocViewManager::FlushKeptWork()
{
    if (m_keeper)
        m_keeper->Flush();
}

bool DocViewManager::KeepAllUnsavedWorkNow()
{
    if (!m_keeper)
        return false;
    m_keeper->WriteAllNow(KeptDocuments());
    bool kept = true;
    for (std::string const &failure : m_keeper->TakeErrors()) {
        DebugOut("Couldn't keep an unsaved document: %s\n", failure.c_str());
        kept = false;
    }
    return kept;
}

bool DocViewManager::IsRecovered(int index) const
{
    return index >= 0 && index < Count() && m_docs[index].recovered;
}

void DocViewManager::KeepUnsavedWork(double now)
{
    if (!m_keeper)
        return;
    double const next = m_keeper->Advance(KeptDocuments(), now);
    if (std::isfinite(next))
        GetFramePacer().RequestWakeUpBy(next);
    for (std::string const &failure : m_keeper->TakeErrors()) {
        DebugOut("Recovery: %s\n", failure.c_str()); // each one in the log; the status bar says it once
        ReportKeepingFailure(failure);
    }
    // Saved, reloaded or undone to the file's text: nothing recovered is left unsaved.
    for (DocEntry &entry : m_docs)
        if (entry.recovered && !entry.view->GetDocument().IsModified())
            entry.recovered = false;
}

void DocViewManager::OpenRecovered(RecoveryRecord const &record, uint64_t id, std::string &name)
{
    int index = -1;
    if (!record.untitled) {
        // A document already holding changes (a second run's work on the same file) is
        // left alone: this text comes back as a document of its own.
        int const open = GetDocViewIndex(record.path);
        if (open < 0)
            index = LoadDoc(record.path, false);
        else if (!m_docs[open].recovered && !m_docs[open].view->GetDocument().IsModified())
            index = open;
    }
    if (index < 0) {
        NewUntitledDoc();
        index = m_current;
    }
    DocEntry &entry = m_docs[index];
    // The recovery file was taken over under this id: the document keeps it from now on.
    entry.id = id;
    entry.recovered = true;
    Document &doc = entry.view->GetDocument();
    if (m_keeper)
        m_keeper->FollowFromSavedText(id, doc); // the recovered changes become its journal
    ApplyRecoveredText(doc, record.text, record.dosLineEndings);
    name = doc.GetFullPath();
    if (!record.untitled && !doc.HasFile())
        name += " (from " + record.path + ")";
}

void DocViewManager::RecoverLeftOverWork()
{
    if (!m_keeper)
        return;
    std::vector<std::string> problems;
    std::vector<RecoveryKeeper::Recovered> const found =
        m_keeper->TakeOverLeftOver([this] { return m_nextId++; }, problems);
    std::string report;
    for (RecoveryKeeper::Recovered const &recovered : found) {
        std::string name;
        OpenRecovered(recovered.record, recovered.id, name);
        report += (report.empty() ? "Recovered unsaved work: " : ", ") + name;
    }
    RebuildFileList();
    if (!found.empty())
        MakeDocCurrent(IndexOfId(found.front().id));
    for (std::string const &problem : problems)
        report += (report.empty() ? "" : "; ") + problem;
    if (!problems.empty())
        ShowError("%s", report.c_str());
    else if (!report.empty())
        ShowMessage("%s", report.c_str());
}

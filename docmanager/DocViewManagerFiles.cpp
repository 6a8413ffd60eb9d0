#include "docmanager/DocViewManager.h"

#include "commands/CommandSender.h"
#include "commands/PostedCommands.h"
#include "commands/StatusMessages.h"
#include "docmanager/FileDialogSetting.h"
#include "docmanager/OpenedFiles.h"
#include "document/Document.h"
#include "document/DocumentCommands.h"
#include "document/DocumentServices.h"
#include "docview/DocView.h"
#include "docview/LoadProgress.h"
#include "docview/SessionLoadProgress.h"
#include "foundation/Diagnostics.h"
#include "foundation/FileSystem.h"
#include "foundation/MessageBox.h"
#include "foundation/Path.h"
#include "foundation/ProgramPaths.h"
#include "foundation/Service.h"
#include "gui/CommandLineBar.h"
#include "gui/ContainerLine.h"
#include "gui/GuiManager.h"
#include "platform/ExitRequest.h"
#include "platform/FileDialog.h"
#include "platform/Platform.h"
#include "settings/PrefsManager.h"

#include <unistd.h>

#include <algorithm>
#include <utility>

namespace {

constexpr char const *kCaption = "Code Plinket";

MessageBoxAnswer Ask(std::string const &text, MessageBoxButtons buttons)
{
    return ShowMessageBox(kCaption, text, buttons);
}

} // namespace

// ---- Leaving documents: close and exit

bool DocViewManager::MayDiscard(int index)
{
    Document &doc = m_docs[index].view->GetDocument();
    if (!doc.IsModified())
        return true;
    switch (Ask("Save changes to " + doc.GetFullPath() + "?", MessageBoxButtons::YesNoCancel)) {
    case MessageBoxAnswer::No:
        return true;
    case MessageBoxAnswer::Yes:
        if (!doc.HasFile()) {
            // The dialog answers later: the document closes once it is saved there.
            m_closeAfterSaveId = m_docs[index].id;
            SaveAsWithDialog(index, false);
            // False keeps the document open for now; EndDialogSave closes it when the save has
            // succeeded.
            return false;
        }
        // A failed save counts as a refusal, so the text is not thrown away with the document.
        return SaveDoc(index);
    default:
        return false;
    }
}

// Nobody is there to answer (no display), or nobody waits for an answer (a close signal):
// the unsaved documents are written to the recovery folder, where the next run finds
// them, and the program ends.
void DocViewManager::KeepUnsavedForNextRun()
{
    if (!m_keeper) {
        DebugOut("Couldn't keep the unsaved documents: there is no usable recovery folder\n");
        return;
    }
    KeepAllUnsavedWorkNow();
    long const modified = std::count_if(m_docs.begin(), m_docs.end(), [](DocEntry const &entry) {
        return entry.view->GetDocument().IsModified();
    });
    if (modified > 0)
        DebugOut("Kept %ld unsaved document(s) in %s\n", modified, StatePath("recovery").c_str());
}

ExitDecision DocViewManager::CheckUnsavedDocuments()
{
    if (!GetPlatform().CanAskUser() || IsExitKeepingWork()) {
        KeepUnsavedForNextRun();
        return ExitDecision::GoAhead;
    }
    if (m_exitWaitingForId != 0)
        return ExitDecision::Cancel; // a save dialog for the exit is still open
    for (int i = 0; i < Count(); ++i) {
        Document &doc = m_docs[i].view->GetDocument();
        if (!doc.IsModified() || doc.GetSaveDeclined())
            continue;
        if (i != m_current) {
            ShowDoc(i); // the question comes next frame, with the document on screen
            return ExitDecision::Defer;
        }
        MessageBoxAnswer const answer = Ask("Save changes to " + doc.GetFullPath(), MessageBoxButtons::YesNoCancel);
        bool cancelled = answer == MessageBoxAnswer::Cancel || answer == MessageBoxAnswer::Ok;
        if (answer == MessageBoxAnswer::No)
            doc.SetSaveDeclined(true);
        if (answer == MessageBoxAnswer::Yes && !doc.HasFile()) {
            // The exit waits for the dialog and the save; their end asks for it again.
            m_exitWaitingForId = m_docs[i].id;
            SaveAsWithDialog(i, false);
            return ExitDecision::Cancel;
        }
        if (answer == MessageBoxAnswer::Yes && !SaveDoc(i))
            cancelled = true;
        if (cancelled) {
            for (DocEntry &entry : m_docs)
                entry.view->GetDocument().SetSaveDeclined(false);
            return ExitDecision::Cancel;
        }
    }
    // Every question is answered and every save done: a clean exit keeps nothing.
    if (m_keeper)
        m_keeper->RemoveAll();
    return ExitDecision::GoAhead;
}

// A save asked for by "Close" or the exit has ended: close the document or go on with the
// exit once it is saved; otherwise the document stays as it is and the exit is given up.
void DocViewManager::EndDialogSave(uint64_t id, bool saved)
{
    // The test against 0 matters because AnswerPrompt can pass id 0, which would otherwise match
    // "nothing is waiting".
    if (m_closeAfterSaveId != 0 && m_closeAfterSaveId == id) {
        // Cleared whether or not the save worked, so a later save of the same document does not
        // close it unexpectedly.
        m_closeAfterSaveId = 0;
        if (saved)
            CloseDoc(IndexOfId(id), false);
    }
    if (m_exitWaitingForId == 0 || m_exitWaitingForId != id)
        return;
    m_exitWaitingForId = 0;
    if (saved) {
        // The exit check runs again from the start; the document just saved is no longer modified
        // and is passed over.
        RequestAppExit();
        return;
    }
    for (DocEntry &entry : m_docs)
        entry.view->GetDocument().SetSaveDeclined(false);
}

// ---- opened_files.prj

void DocViewManager::SaveOpenedFiles()
{
    if (!Service<ProgramPaths>::Get())
        return;
    std::vector<OpenedFile> files;
    for (int k = Count() - 1; k >= 0; --k) {
        Document const &doc = m_docs[DocAtRecentPosition(k)].view->GetDocument();
        if (doc.HasFile())
            files.push_back({doc.GetFullPath(), doc.CursorY()});
    }
    std::string error;
    if (UpdateOpenedFiles(StatePath("opened_files.prj"), m_knownFiles, files, error))
        m_knownFiles.clear();
    else
        DebugOut("Couldn't write the list of open files: %s\n", error.c_str());
}

bool DocViewManager::LoadPreviousFiles()
{
    if (!Service<ProgramPaths>::Get())
        return false;
    std::string const path = StatePath("opened_files.prj");
    if (!FileExists(path))
        return false;
    std::vector<OpenedFile> const files = ReadOpenedFiles(path);
    SessionLoadProgress progress(int(files.size()));
    for (OpenedFile const &file : files) {
        progress.Opening(file.path, int(&file - files.data()));
        m_knownFiles.insert(file.path);
        m_knownFiles.insert(NormalisedPath(AbsolutePath(file.path)));
        int const index = OpenDoc(file.path);
        if (index < 0)
            continue;
        Document &doc = m_docs[index].view->GetDocument();
        doc.SetCursor(0, std::clamp(file.cursorLine, 0, doc.LineCount() - 1), false);
        doc.SetScrollHint(0.3f);
    }
    return true;
}

// ---- Reloading

bool DocViewManager::ReloadDoc(int index, bool force)
{
    if (index < 0 || index >= Count())
        return false;
    DocEntry &entry = m_docs[index];
    Document &doc = entry.view->GetDocument();
    if (!doc.HasFile() || !FileExists(doc.GetFullPath())) {
        ShowError("Can't reload: file does not exist in the filesystem");
        return false;
    }
    if (!force && !doc.HasChangedOnDisk())
        return true;
    if (doc.IsModified() &&
        Ask("You will lose your changes to " + doc.GetFullPath() + "?", MessageBoxButtons::OkCancel) !=
            MessageBoxAnswer::Ok)
        return false;
    // Into a new document, swapped in only when the whole file was read.
    auto fresh = std::make_unique<DocView>(&m_viewSlot);
    Document &loaded = fresh->GetDocument();
    LoadProgress progress;
    if (!loaded.Load(doc.GetFullPath(), &progress)) {
        ShowError("Couldn't reload %s: %s", doc.GetFullPath().c_str(), loaded.GetLoadError().c_str());
        return false;
    }
    loaded.SetLanguage(doc.GetLanguage());
    int const line = std::min(doc.CursorY(), loaded.LineCount() - 1);
    loaded.SetCursor(std::min(doc.CursorX(), loaded.LineLength(line)), line, false);
    // The view stays where it was: the scroll follows the cursor only when it had to move.
    fresh->SetScroll(entry.view->Scroll());
    std::string const name = doc.GetPath().Name();
    bool const shown = index == m_current;
    Detach(entry.view.get());
    entry.view = std::move(fresh);
    ForgetUnsavedWork(entry.id);
    if (shown)
        ShowDoc(index);
    else
        PlaceViews(); // another pane may show it
    ShowMessage("%s reloaded", name.c_str());
    return true;
}

// Another program changed a document's file. An unmodified document is read again at once
// (unless the settings say not to); a modified one keeps its text, and the status bar offers
// to read the file again or keep the text (a save asks before it overwrites the file). Each
// version of the file is handled once, so a failed reload is not tried every frame.
void DocViewManager::FollowFilesChangedOnDisk()
{
    FileWatch *watch = Service<FileWatch>::Get();
    if (!watch)
        return;
    PrefsManager const *prefs = Service<PrefsManager>::Get();
    bool const reloadUnmodified = !prefs || prefs->GetInt("ReloadUnmodifiedFiles") != 0;
    std::vector<uint64_t> ids;
    for (DocEntry const &entry : m_docs)
        ids.push_back(entry.id);
    for (uint64_t id : ids) {
        int const index = IndexOfId(id);
        if (index < 0)
            continue;
        DocEntry &entry = m_docs[index];
        Document const &doc = entry.view->GetDocument();
        if (!doc.HasFile() || doc.IsLoading() || !doc.HasChangedOnDisk())
            continue;
        FileStamp const onDisk = watch->GetModTime(doc.GetFullPath());
        if (onDisk == entry.diskVersionSeen || !FileExists(doc.GetFullPath()))
            continue;
        entry.diskVersionSeen = onDisk;
        if (!doc.IsModified() && reloadUnmodified)
            ReloadDoc(index, false);
        else
            OfferReload(entry);
    }
}

void DocViewManager::OfferReload(DocEntry const &entry)
{
    Document const &doc = entry.view->GetDocument();
    std::string const id = std::to_string(entry.id);
    PostStatusOffer(doc.GetPath().Name() + " was changed by another program" +
                        (doc.IsModified() ? "; your changes are kept" : ""),
                    {{"Reload", "DocViewManager", "ReloadChangedDocument", id},
                     {"Keep mine", "DocViewManager", "KeepChangedDocument", id}});
}

void DocViewManager::KeepTextOverChangedFile(uint64_t id)
{
    int const index = IndexOfId(id);
    if (index < 0)
        return;
    ShowMessage("Kept your text of %s; saving asks before it overwrites the file",
                m_docs[index].view->GetDocument().GetPath().Name().c_str());
}

// ---- Saving

bool DocViewManager::SaveDoc(int index)
{
    DocView *view = ViewAt(index);
    if (!view)
        return false;
    Document &doc = view->GetDocument();
    if (!doc.HasFile()) {
        SaveAsWithDialog(index, false);
        return false; // saved later, when the dialog answers
    }
    // Asks first when another program changed the file or it is read only.
    if (!SaveDocumentAndReport(doc))
        return false;
    ForgetUnsavedWork(m_docs[index].id);
    return true;
}

// A save under a new name or a copy may write the file: it is not open here, and the user
// agreed to replace it when it exists.
bool DocViewManager::MayWriteTo(std::string const &full)
{
    if (GetDocViewIndex(full) >= 0) {
        Ask("A file with that name is already open.\nPlease close it before saving over it.", MessageBoxButtons::Ok);
        return false;
    }
    // The question comes only when the file exists; a new name is accepted at once.
    return !FileExists(full) || Ask("A file with that name already exists.\nDo you wish to overwrite it?\n",
                                    MessageBoxButtons::OkCancel) == MessageBoxAnswer::Ok;
}

DocView *DocViewManager::ViewToWriteTo(int index, std::string const &path, std::string &full)
{
    DocView *view = ViewAt(index);
    if (!view || path.empty())
        return nullptr;
    // Made absolute once, so that the checks and the caller's write all use the same path.
    full = NormalisedPath(AbsolutePath(path));
    return MayWriteTo(full) ? view : nullptr;
}

bool DocViewManager::SaveDocAs(int index, std::string const &path)
{
    std::string full;
    DocView *view = ViewToWriteTo(index, path, full);
    if (!view)
        return false;
    Document &doc = view->GetDocument();
    if (doc.HasFile())
        m_knownFiles.insert(doc.GetFullPath()); // the old name leaves the list of open files
    if (!doc.SaveAs(full)) {
        // The system's reason first, where there is one.
        Ask(doc.GetSaveReason().empty() ? "Couldn't save file " + full + ":\n" + doc.GetSaveError()
                                        : "Couldn't save file: " + doc.GetSaveReason() + "\n\n" + doc.GetSaveError(),
            MessageBoxButtons::Ok);
        return false;
    }
    ShowMessage("File saved");
    ForgetUnsavedWork(m_docs[index].id);
    if (!doc.GetLanguage())
        doc.SetLanguage(ChooseLanguageForPath(full));
    // The document moves to its place among the files.
    DocEntry entry = RemoveEntry(index);
    MakeDocCurrent(InsertEntry(std::move(entry)));
    m_openFilesChanged = true;
    return true;
}

bool DocViewManager::SaveDocCopy(int index, std::string const &path)
{
    std::string full;
    DocView *view = ViewToWriteTo(index, path, full);
    if (!view)
        return false;
    // Unlike SaveDocAs, this leaves the entry, its place in the list and its recovery copy alone.
    if (!view->GetDocument().WriteLines(full)) {
        ShowError("Couldn't save file %s", full.c_str());
        return false;
    }
    ShowMessage("Copy saved");
    return true;
}

bool DocViewManager::SaveAll()
{
    std::vector<uint64_t> modified;
    for (DocEntry const &entry : m_docs)
        if (entry.view->GetDocument().IsModified())
            modified.push_back(entry.id);
    bool allSaved = true;
    for (uint64_t id : modified) {
        int const index = IndexOfId(id);
        if (index < 0)
            continue;
        // An untitled document is reported but does not count as a failure: one untitled document
        // and one successful save still return true.
        if (!m_docs[index].view->GetDocument().HasFile())
            ShowMessage("Not saving untitled document.");
        else if (!SaveDoc(index))
            allSaved = false;
    }
    return allSaved;
}

void DocViewManager::DeleteCurrentFile()
{
    DocView *view = ViewAt(m_current);
    if (!view)
        return;
    Document const &doc = view->GetDocument();
    if (!doc.HasFile()) {
        ShowError("An untitled document has no file to delete");
        return;
    }
    // A copy, because CloseDoc destroys the document and the message after it still needs the
    // path.
    std::string const path = doc.GetFullPath();
    if (Ask("Delete the file " + path + "?", MessageBoxButtons::OkCancel) != MessageBoxAnswer::Ok)
        return;
    if (unlink(path.c_str()) != 0) {
        ShowError("Couldn't delete %s", path.c_str());
        return;
    }
    // Closes without asking about unsaved changes, since the user has already agreed to the
    // deletion.
    CloseDoc(m_current, false);
    ShowMessage("Deleted %s", path.c_str());
}

// ---- Dialogs: the answers come back as posted commands naming the document

void DocViewManager::SaveAsWithDialog(int index, bool copy)
{
    DocView *view = ViewAt(index);
    if (!view)
        return;
    Document const &doc = view->GetDocument();
    FileDialogRequest request;
    request.kind = FileDialogKind::Save;
    request.choice = FileDialogChoiceSetting();
    request.folder = doc.GetPath().Directory();
    request.name = doc.HasFile() ? doc.GetPath().Name() : "";
    if (!doc.HasFile())
        if (DocView const *previous = ViewAt(DocAtRecentPosition(1)))
            request.folder = previous->GetDocument().GetPath().Directory();
    uint64_t const id = m_docs[index].id;
    std::string const suggested = request.folder + request.name;
    m_dialogs->Start(request, [id, copy, suggested](FileDialogResult result) {
        std::string const idText = std::to_string(id);
        if (result.outcome == FileDialogOutcome::Chosen)
            PostCommand("DocViewManager", "DocViewManager", copy ? "SaveDocumentCopy" : "SaveDocumentAs",
                        (idText + ":" + result.paths.front()).c_str());
        else if (result.outcome == FileDialogOutcome::NoDialogProgram)
            PostCommand("DocViewManager", "DocViewManager", copy ? "PromptSaveCopy" : "PromptSaveAs",
                        (idText + ":" + suggested).c_str());
        else
            PostCommand("DocViewManager", "DocViewManager", "SaveDialogClosed", idText.c_str());
    });
}

// Without a dialog program the path is asked for on the command line.
void DocViewManager::AskForPathOnCommandLine(uint64_t id, bool copy, std::string const &suggested)
{
    auto *bar = dynamic_cast<CommandLineBar *>(m_gui.GetWidgetByName("CommandLine"));
    if (!bar || !bar->WaitForPath(copy ? "Save a copy as:" : "Save as:", suggested, PromptFolder(), "DocViewManager",
                                  "PromptAnswer")) {
        // No answer will come, so the save is ended as not done. Otherwise m_exitWaitingForId
        // would stay set and CheckUnsavedDocuments would refuse every later exit.
        EndDialogSave(id, false);
        return;
    }
    m_promptId = id;
    m_promptCopy = copy;
}

// Where a relative path typed on the command line starts: the current document's folder,
// else the working folder.
std::string DocViewManager::PromptFolder()
{
    if (DocView const *view = ViewAt(m_current); view && view->GetDocument().HasFile())
        return view->GetDocument().GetPath().Directory();
    return AbsolutePath(".");
}

void DocViewManager::AnswerPrompt(std::string const &path)
{
    // Cleared as it is read, so a second answer finds id 0 and saves nothing.
    uint64_t const id = std::exchange(m_promptId, 0);
    int const index = IndexOfId(id);
    // An empty path or a document closed meanwhile counts as not saved, and EndDialogSave is still
    // told.
    bool const saved = index >= 0 && !path.empty() &&
                       (m_promptCopy ? SaveDocCopy(index, path) : SaveDocAs(index, path));
    EndDialogSave(id, saved);
}

void DocViewManager::StartOpenDialog(std::string const &folder)
{
    FileDialogRequest request;
    request.kind = FileDialogKind::Open;
    request.choice = FileDialogChoiceSetting();
    request.folder = folder;
    m_dialogs->Start(request, [this, folder](FileDialogResult result) {
        if (result.outcome == FileDialogOutcome::NoDialogProgram) {
            PostCommand("DocViewManager", "DocViewManager", "PromptOpen", folder.c_str());
            return;
        }
        if (result.outcome != FileDialogOutcome::Chosen)
            return;
        {
            std::lock_guard<std::mutex> lock(m_pendingLock);
            for (std::string const &path : result.paths)
                m_pendingOpens.push_back(path);
        }
        PostCommand("DocViewManager", "DocViewManager", "WakeUp", "");
    });
}

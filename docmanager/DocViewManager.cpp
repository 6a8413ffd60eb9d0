/*
 * Keeps the list of open documents, picks the current one and has the panes show it. A path goes
 * through OpenDoc: LoadDoc checks and loads it, InsertEntry puts it at its sorted place, and
 * MakeDocCurrent shows it and stamps it as used. m_current is an index, or -1 for none, and is
 * adjusted when entries come and go; the panes hold ids instead, which do not shift. Upkeep does
 * the work that must go on without the list widget, such as queued opens and saving the list of
 * files, while Advance serves the widget itself.
 */
#include "docmanager/DocViewManager.h"

#include "docmanager/DocPaneBox.h"
#include "docmanager/DocPaneMirror.h"

#include "commands/StatusMessages.h"
#include "document/Document.h"
#include "document/DocumentServices.h"
#include "docview/DocView.h"
#include "docview/LoadProgress.h"
#include "foundation/FileSystem.h"
#include "foundation/Path.h"
#include "foundation/Profiler.h"
#include "foundation/ProgramPaths.h"
#include "foundation/Service.h"
#include "gui/ContainerLine.h"
#include "gui/GuiManager.h"
#include "platform/FileDialog.h"
#include "platform/InputManager.h"
#include "platform/Platform.h"
#include "settings/PrefsManager.h"
#include "settings/RecentFiles.h"

#include <sys/stat.h>

namespace {

DocViewManager *g_manager = nullptr;

DocumentSortKey SortKeyOf(Document const &doc)
{
    if (!doc.HasFile())
        return {true, "", ""};
    return {false, doc.GetPath().Directory(), doc.GetPath().Name()};
}

// Only regular files are documents; directories, FIFOs and devices are refused.
bool IsRegularFile(std::string const &path, std::string &reason)
{
    // stat follows symbolic links, so a link to a regular file is accepted.
    struct stat status;
    if (stat(path.c_str(), &status) != 0) {
        reason = "Couldn't open " + path + ": no such file";
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        reason = "Couldn't open " + path + ": not a regular file";
        return false;
    }
    return true;
}

} // namespace

DocViewManager *FindDocViewManager()
{
    return g_manager;
}

DocViewManager::DocViewManager(GuiManager &gui, ContainerLine &managerSlot, ContainerLine &viewSlot)
    : Widget("DocViewManager", &managerSlot, 120), m_gui(gui), m_viewSlot(viewSlot), m_scrollBar(this),
      m_fileMenu("DVM File Context Menu", this), m_folderMenu("DVM Dir Context Menu", this),
      m_dialogs(std::make_unique<FileDialogRunner>())
{
    // In the placeholder's place in its line (the file tree shares the panel).
    managerSlot.ReplaceChild("DocViewManager", this);
    m_blank = viewSlot.GetWidgetByName("BLANK_FOR_DOCVIEW_MANAGER");
    m_scrollBar.SetLineStep(30 * GuiLineHeight());
    MakePaneWidgets();
    auto item = [](Menu &menu, char const *label, int hotkey, char const *command, char const *argument) {
        MenuItem entry;
        entry.label = label;
        entry.hotkeyIndex = hotkey;
        entry.object = "DocViewManager";
        entry.command = command;
        if (argument)
            entry.argument = argument;
        menu.AddItem(std::move(entry));
    };
    item(m_fileMenu, "Copy filename(s) to clipboard (Unix separators)", 2, "CopyAllSelectedFilenamesToClipboard",
         "false");
    item(m_fileMenu, "Copy filename(s) to clipboard (Windows separators)", 2, "CopyAllSelectedFilenamesToClipboard",
         "true");
    item(m_fileMenu, "Reload", 0, "ReloadAllSelected", nullptr);
    item(m_fileMenu, "Close", 0, "CloseSelected", nullptr);
    item(m_folderMenu, "Open from folder", 0, "OpenInThisFolder", nullptr);
    item(m_folderMenu, "Reload folder", 0, "ReloadAllInFolder", nullptr);
    item(m_folderMenu, "Close folder", 0, "CloseAllInFolder", nullptr);
    if (AppWindow *window = Service<AppWindow>::Get())
        window->SetFileOpenEventHandler(this);
    gui.SetDocumentArea(this);
    g_manager = this;
}

DocViewManager::~DocViewManager()
{
    m_dialogs.reset(); // closes open dialogs before the documents go
    if (g_manager == this)
        g_manager = nullptr;
    if (AppWindow *window = Service<AppWindow>::Get())
        window->SetFileOpenEventHandler(nullptr);
    m_gui.SetDocumentArea(nullptr);
    DetachPaneWidgets();
}

DocView *DocViewManager::ViewAt(int index) const
{
    return index >= 0 && index < Count() ? m_docs[index].view.get() : nullptr;
}

Widget *DocViewManager::GetCurrentDocView()
{
    // A view that is still loading isn't in m_docs, so it can't be found through m_current.
    if (m_loadingView)
        return m_loadingView;
    return ViewAt(m_current);
}

void DocViewManager::HandleFileOpenEvent(std::string const &path)
{
    OpenDoc(path);
}

DocViewManager::DocEntry DocViewManager::MakeEntry(std::unique_ptr<DocView> view)
{
    DocEntry entry;
    entry.view = std::move(view);
    // Taken from a counter that goes up with each entry, so a closed document's id isn't given to
    // a later one.
    entry.id = m_nextId++;
    return entry;
}

int DocViewManager::IndexOfId(uint64_t id) const
{
    for (int i = 0; i < Count(); ++i)
        if (m_docs[i].id == id)
            return i;
    return -1;
}

int DocViewManager::InsertEntry(DocEntry entry)
{
    std::vector<DocumentSortKey> keys;
    keys.reserve(m_docs.size());
    for (DocEntry const &doc : m_docs)
        keys.push_back(SortKeyOf(doc.view->GetDocument()));
    int const index = int(InsertionIndex(keys, SortKeyOf(entry.view->GetDocument())));
    m_docs.insert(m_docs.begin() + index, std::move(entry));
    // An insertion at or before the current document pushes it down: current 2, inserted at 1,
    // becomes 3. The rows are rebuilt after this because they are built from m_current.
    if (m_current >= index)
        ++m_current;
    m_onlyAutomaticUntitled = false;
    RebuildFileList();
    return index;
}

// Takes the entry out of the list; the caller keeps it or lets it go.
DocViewManager::DocEntry DocViewManager::RemoveEntry(int index)
{
    // The view is detached while the entry still owns it. With current 3, removing 1 leaves 2, and
    // removing 3 leaves -1 until another document is shown. The rows are not rebuilt here; that is
    // left to the caller.
    if (index == m_current) {
        Detach(m_docs[index].view.get());
        m_current = -1;
    } else if (m_current > index) {
        --m_current;
    }
    DocEntry entry = std::move(m_docs[index]);
    m_docs.erase(m_docs.begin() + index);
    return entry;
}

void DocViewManager::RebuildFileList()
{
    std::vector<RowSource> sources;
    sources.reserve(m_docs.size());
    for (DocEntry const &entry : m_docs) {
        Document const &doc = entry.view->GetDocument();
        std::string const &full = doc.GetFullPath();
        size_t const slash = full.rfind('/');
        // For /src/a.c the last slash is at 4, giving the folder /src and the name a.c.
        if (doc.HasFile() && slash != std::string::npos)
            sources.push_back({full.substr(0, slash), full.substr(slash + 1)});
        else
            sources.push_back({"Untitled", UntitledLabel(entry.untitledNumber)});
    }
    m_rows = BuildFileListRows(sources, m_current, RowHeight());
}

int DocViewManager::DocAtRecentPosition(int k) const
{
    std::vector<int> stamps;
    stamps.reserve(m_docs.size());
    for (DocEntry const &entry : m_docs)
        stamps.push_back(entry.lastUsed);
    return DocumentAtRecentPosition(stamps, k);
}

std::vector<std::string> DocViewManager::GetAllFilenames() const
{
    std::vector<std::string> paths;
    for (int k = 0; k < Count(); ++k) {
        Document const &doc = m_docs[DocAtRecentPosition(k)].view->GetDocument();
        if (doc.HasFile())
            paths.push_back(doc.GetFullPath());
    }
    return paths;
}

int DocViewManager::GetDocViewIndex(std::string const &path) const
{
    if (path.empty())
        return -1;
    std::string const full = NormalisedPath(AbsolutePath(path));
    for (int i = 0; i < Count(); ++i) {
        Document const &doc = m_docs[i].view->GetDocument();
        // A document with a file is compared by normalised absolute path, so relative spellings
        // find it too. One without a file is compared with the text as given, since turning its
        // name into a path would spoil the match.
        if (doc.GetFullPath() == (doc.HasFile() ? full : path))
            return i;
    }
    return -1;
}

void DocViewManager::ShowDoc(int index)
{
    for (FileListRow &row : m_rows)
        row.selected = false;
    RearrangePanes([&] { m_panes.Show(IdOfDoc(index)); });
    if (m_current < 0)
        return;
    int const row = RowOfDoc(index);
    if (row >= 0) {
        m_rows[row].selected = true;
        m_anchorRow = row;
    }
    m_gui.SetFocus(ViewAt(index));
    if (row >= 0) {
        // Scrolls just far enough to bring the whole row into sight. With row 10, line height 20
        // and list height 100, r is 200; from target 0 it is past 80, so the target becomes 200 +
        // 20 - 100 = 120, which puts the row at the bottom edge.
        double const lineHeight = RowHeight();
        double const r = row * lineHeight;
        double &target = m_scroll.m_targetY;
        if (target > r)
            target = r;
        else if (r > Height() + target - lineHeight)
            target = r + lineHeight - Height();
    }
}

// In the place of the shown widget, in whichever container holds it (a pane box or the slot).
void DocViewManager::SwapShownWidget(Widget *out, Widget *in)
{
    // The slot is the fallback when the outgoing widget is null or its parent is not a line that
    // holds it.
    ContainerLine *holder = &m_viewSlot;
    if (auto *line = out ? dynamic_cast<ContainerLine *>(out->GetParent()) : nullptr; line && line->IndexOf(out) >= 0)
        holder = line;
    if (out && holder->IndexOf(out) >= 0)
        holder->ForgetChild(out);
    if (in)
        holder->AddChild(in);
    m_viewSlot.SetRect(m_viewSlot.Left(), m_viewSlot.Top(), m_viewSlot.Width(), m_viewSlot.Height());
}

void DocViewManager::StampCurrent()
{
    // Raised before it is stored, so right after this the current document's stamp equals
    // m_useCounter; AdvanceUseStamps tests for that.
    if (m_current >= 0)
        m_docs[m_current].lastUsed = ++m_useCounter;
}

void DocViewManager::MakeDocCurrent(int index)
{
    // Also lets callers pass the -1 of a failed lookup, which changes nothing.
    if (index < 0 || index >= Count())
        return;
    ShowDoc(index);
    StampCurrent();
}

void DocViewManager::NewUntitledDoc()
{
    std::vector<int> inUse;
    for (DocEntry const &entry : m_docs)
        if (!entry.view->GetDocument().HasFile())
            inUse.push_back(entry.untitledNumber);
    DocEntry entry = MakeEntry(std::make_unique<DocView>(&m_viewSlot));
    entry.untitledNumber = SmallestFreeUntitledNumber(inUse);
    entry.view->GetDocument().SetUntitledName(UntitledName(entry.untitledNumber));
    MakeDocCurrent(InsertEntry(std::move(entry)));
}

void DocViewManager::NewAutomaticUntitledDoc()
{
    // InsertEntry clears the flag, so it is set only once the document is in the list.
    NewUntitledDoc();
    m_onlyAutomaticUntitled = true;
}

// The automatic untitled document gives way to the first file while it is unmodified.
void DocViewManager::ReplaceAutomaticUntitled()
{
    if (!m_onlyAutomaticUntitled || Count() != 1 || m_docs[0].view->GetDocument().IsModified())
        return;
    CloseDoc(0, false);
}

int DocViewManager::LoadDoc(std::string const &path, bool forceReload, std::string *failure)
{
    if (AppWindow *window = Service<AppWindow>::Get())
        window->Raise();
    // An open document is reloaded rather than opened twice. The index is looked up again
    // afterwards, so the result holds even if the reload changed the list.
    int const open = GetDocViewIndex(path);
    if (open >= 0) {
        ReloadDoc(open, forceReload);
        return GetDocViewIndex(path);
    }
    std::string const full = NormalisedPath(AbsolutePath(path));
    std::string reason;
    if (!IsRegularFile(full, reason)) {
        // Passed through %s because the path in it may contain percent signs.
        ShowError("%s", reason.c_str());
        if (failure)
            *failure = reason;
        return -1;
    }
    auto view = std::make_unique<DocView>(&m_viewSlot);
    Document &doc = view->GetDocument();
    // While it loads, the new view stands where the current one is shown, so that the
    // progress frames show the top of the file, and it is the current view, to which the
    // keys for scrolling go; it joins the list once the load is done.
    LoadProgress progress(view.get());
    Widget *const shown = ViewAt(m_current) ? static_cast<Widget *>(ViewAt(m_current)) : m_blank;
    SwapShownWidget(shown, view.get());
    m_loadingView = view.get();
    bool const loaded = doc.Load(full, &progress);
    // Cleared before either return: on failure the view is destroyed with this function, and
    // GetCurrentDocView must not hand it out. The swap back also happens on both outcomes, so a
    // failed load leaves the earlier widget in place.
    m_loadingView = nullptr;
    SwapShownWidget(view.get(), shown);
    if (!loaded) {
        ShowError("%s", doc.GetLoadError().c_str());
        if (failure)
            *failure = doc.GetLoadError();
        return -1;
    }
    doc.SetLanguage(ChooseLanguageForPath(doc.GetFullPath()));
    if (!doc.GetEditorConfigError().empty())
        ShowError("%s", doc.GetEditorConfigError().c_str());
    // Must come before InsertEntry, which clears the flag and raises the count, both of which are
    // tested there. Waiting for a successful load keeps the untitled document when a load fails.
    ReplaceAutomaticUntitled();
    m_openFilesChanged = true;
    return InsertEntry(MakeEntry(std::move(view)));
}

int DocViewManager::OpenDoc(std::string const &path, std::string *reason)
{
    int const index = LoadDoc(path, false, reason);
    if (index >= 0)
        MakeDocCurrent(index);
    return index;
}

bool DocViewManager::CloseDoc(int index, bool ask)
{
    if (index < 0 || index >= Count())
        return false;
    if (ask && !MayDiscard(index))
        return false;
    index = index < Count() ? index : Count() - 1; // a save may have moved nothing, but be safe
    Document const &doc = m_docs[index].view->GetDocument();
    if (doc.HasFile()) {
        if (RecentFiles *recent = Service<RecentFiles>::Get())
            recent->Add(doc.GetFullPath());
        m_knownFiles.insert(doc.GetFullPath());
        m_openFilesChanged = true;
    }
    // Both are read now because RemoveEntry resets m_current and takes the entry away, while
    // ClosePaneDoc still needs them at the end.
    bool const wasCurrent = index == m_current;
    uint64_t const id = m_docs[index].id;
    // The removed entry is a temporary that lives to the end of this statement, so its view is
    // destroyed after ForgetUnsavedWork has run and before the rows are rebuilt.
    ForgetUnsavedWork(RemoveEntry(index).id); // saved, or the user said No
    RebuildFileList();
    ClosePaneDoc(id, wasCurrent);
    return true;
}

void DocViewManager::ShowBlankIfEmpty()
{
    if (Count() > 0 || !m_blank || m_viewSlot.GetWidgetByName("BLANK_FOR_DOCVIEW_MANAGER"))
        return;
    m_viewSlot.AddChild(m_blank);
    m_viewSlot.SetRect(m_viewSlot.Left(), m_viewSlot.Top(), m_viewSlot.Width(), m_viewSlot.Height());
    m_gui.SetFocus(this);
}

// Walking with "NextDoc" under Ctrl only shows documents; the one reached becomes the most
// recent once Ctrl is let go or the focus moved on.
void DocViewManager::AdvanceUseStamps()
{
    InputManager const *input = Service<InputManager>::Get();
    bool const ctrlReleased = input && input->WasKeyReleased(InputManager::kKeyCtrl);
    bool const ctrlHeld = input && input->IsKeyHeld(InputManager::kKeyCtrl);
    // Goes on when Ctrl was just released, or when it isn't held and the focus is elsewhere than
    // on this list.
    if (!ctrlReleased && (ctrlHeld || IsFocused()))
        return;
    // An equal stamp means this document is already the latest, so the counter doesn't climb on
    // each call. Otherwise the walk ends here and its cursor goes back to 0.
    if (m_current >= 0 && m_docs[m_current].lastUsed != m_useCounter) {
        m_mruCursor = 0;
        StampCurrent();
    }
}

void DocViewManager::UpdateWindowTitle()
{
    ProfileScope profile("UpdateWindowTitle");
    std::string title;
    if (DocView const *view = ViewAt(m_current)) {
        Document const &doc = view->GetDocument();
        std::string const shown = doc.HasFile() ? doc.GetFullPath() : UntitledLabel(m_docs[m_current].untitledNumber);
        title = WindowTitleFor(&shown, doc.IsModified(), doc.HasChangedOnDisk());
    } else {
        title = WindowTitleFor(nullptr, false, false);
    }
    // The last title is remembered so that the platform is called only on a change.
    if (title == m_windowTitle)
        return;
    m_windowTitle = title;
    GetPlatform().SetWindowTitle(m_windowTitle);
}

void DocViewManager::DrainPendingOpens()
{
    std::vector<std::string> paths;
    {
        // Swapped out under the lock, which is released before the files load, so a thread adding
        // a path doesn't wait for them. Paths added meanwhile stay for the next call.
        std::lock_guard<std::mutex> lock(m_pendingLock);
        paths.swap(m_pendingOpens);
    }
    for (std::string const &path : paths)
        OpenDoc(path);
}

// Also while the file tree stands in the list's place and this widget is not advanced.
void DocViewManager::Upkeep()
{
    ProfileScope profile("DocViewManagerUpkeep");
    // Saving comes first, so files opened by the drain below are recorded on the next Upkeep. The
    // blank widget is considered after the drain, so a file just opened keeps it away.
    if (m_openFilesChanged) {
        SaveOpenedFiles();
        m_openFilesChanged = false;
    }
    DrainPendingOpens();
    FollowFilesChangedOnDisk();
    ShowBlankIfEmpty();
    AdvanceUseStamps();
    UpdateWindowTitle();
}

void DocViewManager::Advance()
{
    ProfileScope profile("DocViewManager");
    SelectWithMouse();
    // A document picked in the list is stamped and titled in this frame.
    AdvanceUseStamps();
    UpdateWindowTitle();
    OpenContextMenu();
    GlideScroll();
}

DocViewManager *InstallDocViewManager(GuiManager &gui, std::string const &file)
{
    auto *managerSlot = dynamic_cast<ContainerLine *>(gui.GetWidgetByName("DocContainerOuter"));
    auto *viewSlot = dynamic_cast<ContainerLine *>(gui.GetWidgetByName("DocContainerInner"));
    if (!managerSlot || !viewSlot)
        return nullptr;
    auto *manager = gui.Adopt(std::make_unique<DocViewManager>(gui, *managerSlot, *viewSlot));
    PrefsManager const *prefs = Service<PrefsManager>::Get();
    // Without preferences the previous files are loaded, as if the setting were on.
    if (!prefs || prefs->GetInt("LoadPreviousFilesOnStartup") != 0)
        manager->LoadPreviousFiles();
    // Opened after the previous files, so that the requested one ends up current.
    if (!file.empty())
        manager->OpenDoc(file);
    if (Service<ProgramPaths>::Get()) {
        manager->StartKeepingUnsavedWork(StatePath("recovery"));
        manager->RecoverLeftOverWork();
        // Recovering may have made another document current, so the requested one is picked again.
        // If it couldn't be opened the lookup gives -1, which MakeDocCurrent ignores.
        if (!file.empty())
            manager->MakeDocCurrent(manager->GetDocViewIndex(file));
    }
    if (manager->Current() < 0)
        manager->NewAutomaticUntitledDoc();
    manager->RestorePanes();
    return manager;
}

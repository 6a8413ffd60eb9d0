// The document manager: owns every open document, shows the current one in the document
// slot of the widget tree, and is the narrow panel that lists them by folder. It opens
// files (command line, another instance, drops, the open dialog), keeps the
// most-recently-used order and the window title, remembers the open files between runs,
// and asks about unsaved documents before the program ends.
//
// The class is split over several files by job:
//   DocViewManager.cpp          documents: open, show, close, untitled, use order, title
//   DocViewManagerCommands.cpp  the command table
//   DocViewManagerFiles.cpp     the exit check, opened_files.prj, save/reload/delete flows
//   DocViewManagerPanel.cpp     the panel: layout, mouse, context menus, glide, drawing
//   DocViewManagerRecovery.cpp  unsaved work kept on disk and brought back after a crash
//   DocViewManagerPanes.cpp     the split into two panes, each with its own document
//
// The current document is the focused pane's; with one pane the views stand in the slot
// as they always did, with two the slot holds a line of two pane boxes.
#pragma once

#include "commands/CommandTable.h"
#include "docmanager/DocPanes.h"
#include "docmanager/DocumentOrder.h"
#include "document/RecoveryKeeper.h"
#include "docview/ScrollTarget.h"
#include "foundation/FileStamp.h"
#include "gui/DocumentArea.h"
#include "gui/OpenDocumentList.h"
#include "gui/Menu.h"
#include "gui/PressBehaviour.h"
#include "gui/ScrollBar.h"
#include "gui/Widget.h"
#include "platform/AppWindow.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class ContainerHori;
class ContainerLine;
class ContainerVert;
class DocPaneBox;
class DocPaneMirror;
class DocView;
class FileDialogRunner;
class GuiManager;

class DocViewManager : public Widget, public DocumentArea, public FileOpenEventHandler, public OpenDocumentList {
public:
    // Takes the "DocViewManager" slot of the tree; views go into "DocContainerInner" in
    // place of the "BLANK_FOR_DOCVIEW_MANAGER" placeholder.
    DocViewManager(GuiManager &gui, ContainerLine &managerSlot, ContainerLine &viewSlot);
    ~DocViewManager() override;

    CommandValue HandleCommand(char const *sender, char const *command, char const *argument) override;
    // Its commands, for the command catalogue.
    static std::vector<CommandInfo> DescribeOwnCommands();
    void SetRect(int left, int top, int width, int height) override;
    void Advance() override;
    void Render() override;

    // DocumentArea
    Widget *GetCurrentDocView() override;
    ExitDecision CheckUnsavedDocuments() override;
    void SaveOpenedFiles() override;
    void Upkeep() override;
    // FileOpenEventHandler: another instance's file, a dropped file.
    void HandleFileOpenEvent(std::string const &path) override;

    // ---- Documents
    int Count() const { return int(m_docs.size()); }
    int Current() const { return m_current; }
    DocView *ViewAt(int index) const;
    // Loads (or re-reads when already open) and makes current. The index, or -1 with the
    // reason on the status bar (and in *reason when given).
    int OpenDoc(std::string const &path, std::string *reason = nullptr);
    int GetDocViewIndex(std::string const &path) const;
    void MakeDocCurrent(int index);
    void ShowDoc(int index);
    void NewUntitledDoc();
    // Start-up: when nothing was opened, an untitled document that the first opened file
    // replaces while it is unmodified.
    void NewAutomaticUntitledDoc();
    // Asks about unsaved changes when ask is set; true when the document was closed.
    bool CloseDoc(int index, bool ask);
    // Re-reads a document that changed on disk, or any when forced; a document with
    // unsaved changes is re-read only when the user agrees. True when re-read or nothing
    // needed doing. A failed re-read keeps the document as it was.
    bool ReloadDoc(int index, bool force);
    bool LoadPreviousFiles();
    // The full paths of the documents that have files, most recently used first.
    std::vector<std::string> GetAllFilenames() const;
    // The same, for the go-anywhere box.
    std::vector<std::string> GetOpenDocumentPaths() override { return GetAllFilenames(); }
    // The document at most-recently-used position k (0 = the most recent).
    int DocAtRecentPosition(int k) const;
    // A document's identity, which survives other documents opening and closing; and the
    // index of an identity (-1 when that document is closed).
    uint64_t IdOfDoc(int index) const { return index >= 0 && index < Count() ? m_docs[index].id : 0; }
    int IndexOfId(uint64_t id) const;

    // ---- Saving (the save dialog answers through posted commands naming the document)
    bool SaveDoc(int index);
    bool SaveDocAs(int index, std::string const &path);
    bool SaveDocCopy(int index, std::string const &path);
    void SaveAsWithDialog(int index, bool copy);
    bool SaveAll();
    void DeleteCurrentFile();
    void StartOpenDialog(std::string const &folder);
    // An exit waits for the save dialog of an untitled document.
    bool IsExitWaitingForSave() const { return m_exitWaitingForId != 0; }

    // ---- Panel
    std::vector<FileListRow> const &Rows() const { return m_rows; }
    int AnchorRow() const { return m_anchorRow; }
    // A row is as high as the taller of the interface line and the document font, whose
    // text it shows, so that nothing below the baseline is cut.
    int RowHeight() const;
    double GetScrollTarget() const { return m_scroll.m_targetY; }
    double GetScrollCurrent() const { return m_scroll.m_scrollY; }
    std::string const &WindowTitle() const { return m_windowTitle; }
    Menu &FileMenu() { return m_fileMenu; }
    Menu &FolderMenu() { return m_folderMenu; }

    // ---- Panes (DocViewManagerPanes.cpp)
    DocPanes const &Panes() const { return m_panes; }
    // Two panes in that direction (None: one); the second shows the current document and
    // takes the focus. Fails without a document.
    CommandValue SplitPanes(SplitDirection direction);
    CommandValue UnsplitPanes();
    // Ctrl+\: side by side, or back to one pane.
    CommandValue ToggleSplit();
    // 0-based; fails for a pane that is not there.
    CommandValue FocusPane(int pane);
    // The widget standing in a pane: its document's view, or the mirror that draws the
    // focused pane's view a second time (nullptr for no pane).
    Widget *PaneWidget(int pane);
    // "<none|side|above> <focused pane, from 1>", then each pane's document path a line.
    std::string DescribePanes() const;
    // The split of the last run, once the documents are open again; from then on the
    // panes are remembered as they change.
    void RestorePanes();

    // ---- Unsaved work kept on disk (DocViewManagerRecovery.cpp)
    // From now on the unsaved text of every modified document is kept in the folder, a few
    // seconds after its last change. A folder that cannot be used is reported once.
    void StartKeepingUnsavedWork(std::string const &folder);
    // Opens what runs that did not end cleanly left in the folder, each as a modified
    // document, and says on the status bar what came back.
    void RecoverLeftOverWork();
    // Once a frame, whatever has the focus: writes what is due, and asks the frame pacer
    // to wake the loop when more will be (now: seconds on the GetHighResTime clock).
    void KeepUnsavedWork(double now);
    // The document holds recovered work that is not saved yet (marked in the list).
    bool IsRecovered(int index) const;
    // Waits for the recovery writes asked for so far (tests).
    void FlushKeptWork();
    // Brings every modified document's recovery up to date now and waits for the writes
    // (before the main thread blocks, or the program ends, with unsaved work). False when
    // nothing could be kept; failures are logged.
    bool KeepAllUnsavedWorkNow();

private:
    // The target of a save under a new name is not open and may be replaced (asks).
    bool MayWriteTo(std::string const &full);
    // The view at the index when the path (made absolute into full) may be written; else
    // nullptr, the user having been told why.
    DocView *ViewToWriteTo(int index, std::string const &path, std::string &full);
    struct DocEntry {
        std::unique_ptr<DocView> view;
        int lastUsed = 0;
        uint64_t id = 0;        // identity that survives insertions and closes
        int untitledNumber = 0; // for untitled documents
        bool recovered = false; // holds unsaved work a previous run left
        FileStamp diskVersionSeen; // the version of the file another program left, once handled
    };

    // DocViewManager.cpp
    DocEntry MakeEntry(std::unique_ptr<DocView> view);
    int InsertEntry(DocEntry entry);
    DocEntry RemoveEntry(int index);
    void RebuildFileList();
    void ReplaceAutomaticUntitled();
    void ShowBlankIfEmpty();
    void StampCurrent();
    void AdvanceUseStamps();
    void UpdateWindowTitle();
    void DrainPendingOpens();
    int LoadDoc(std::string const &path, bool forceReload, std::string *failure = nullptr);
    // Puts `in` in the view slot in place of `out` (either may be none).
    void SwapShownWidget(Widget *out, Widget *in);
    // DocViewManagerCommands.cpp
    static Command<DocViewManager> const kCommands[];
    // Commands' steps.
    void StepThroughRecent(bool next);
    void StepThroughList(bool up);
    void SelectAllRows();
    CommandValue OpenCommand(std::string const &path);
    CommandValue PromptForSavePath(char const *argument, bool copy);
    std::string SelectedFilenames() const;
    std::vector<uint64_t> SelectedIds() const;
    std::vector<uint64_t> IdsInAnchorFolder() const;
    void CloseIds(std::vector<uint64_t> const &ids);
    void ReloadIds(std::vector<uint64_t> const &ids, bool force);
    // DocViewManagerFiles.cpp
    bool MayDiscard(int index);
    void EndDialogSave(uint64_t id, bool saved);
    void KeepUnsavedForNextRun();
    void FollowFilesChangedOnDisk();
    void OfferReload(DocEntry const &entry);
    void KeepTextOverChangedFile(uint64_t id);
    void AskForPathOnCommandLine(uint64_t id, bool copy, std::string const &suggested);
    void AnswerPrompt(std::string const &path);
    std::string PromptFolder();
    // DocViewManagerRecovery.cpp
    std::vector<KeptDocument> KeptDocuments() const;
    void ForgetUnsavedWork(uint64_t id);
    // A document with the recovered text, given the id its recovery file now has. There
    // is always one (a file that cannot be opened gives an untitled document with the
    // text): the keeper removes the file of an id no document has. name receives what
    // the status bar calls it.
    void OpenRecovered(RecoveryRecord const &record, uint64_t id, std::string &name);
    void ReportKeepingFailure(std::string const &reason);
    // DocViewManagerPanes.cpp
    // Takes the widget out of the container that holds it.
    static void Detach(Widget *widget);
    void MakePaneWidgets();
    void DetachPaneWidgets();
    Widget *ShownArea() const;
    void PutInPane(int pane, Widget *widget);
    // Puts the views (or the blank, or the split) in their places for the panes as they are.
    void PlaceViews();
    void SavePanePlaces();
    void RestorePanePlaces();
    // Every change to the panes: the live panes' places kept, the change, the current
    // document and the widgets following it, the places put back, the state remembered.
    void RearrangePanes(std::function<void()> const &change);
    void FollowPaneFocus();
    void ClosePaneDoc(uint64_t id, bool wasCurrent);
    void RememberPanes();
    // DocViewManagerPanel.cpp
    int RowAt(int mouseY) const;
    int RowOfDoc(int index) const;
    void SelectWithMouse();
    void OpenContextMenu();
    void GlideScroll();
    // The furthest the list scrolls: its last row at the bottom of the panel, 0 when it fits.
    double ScrollEnd() const;
    // Rows placed for another height (the document font was made anew) are placed again.
    void FollowRowHeight();
    void RenderRows(int usableWidth);
    void RenderFileRow(FileListRow const &row, int y);
    void RenderPathLabel(int x, int y, std::string const &path, int maxWidth);

    GuiManager &m_gui;
    ContainerLine &m_viewSlot;
    Widget *m_blank = nullptr;
    // The view of a file being opened, the current view until its load ends.
    Widget *m_loadingView = nullptr;
    // Before the documents, so that their views leave the pane boxes before the boxes go.
    DocPanes m_panes;
    std::unique_ptr<ContainerHori> m_splitSide;
    std::unique_ptr<ContainerVert> m_splitAbove;
    std::unique_ptr<DocPaneBox> m_paneBoxes[DocPanes::kMaxPanes];
    std::unique_ptr<DocPaneMirror> m_mirrors[DocPanes::kMaxPanes];
    // The panes are remembered only once the last run's came back (start-up opens
    // documents before that).
    bool m_panesRestored = false;
    std::vector<DocEntry> m_docs;
    std::vector<FileListRow> m_rows;
    int m_current = -1;
    uint64_t m_nextId = 1;
    bool m_onlyAutomaticUntitled = false;
    bool m_openFilesChanged = false;
    // The files opened, closed or read from opened_files.prj since this run last wrote it;
    // the other entries there are another instance's and are kept.
    std::set<std::string> m_knownFiles;
    std::string m_windowTitle = "Code Plinket - [";
    int m_useCounter = 0;
    int m_mruCursor = 0;
    int m_anchorRow = -1;
    PressBehaviour m_rowPress;
    int m_pressedRow = -2;
    ScrollTarget m_scroll; // only the vertical offsets are used
    VScrollBar m_scrollBar;
    Menu m_fileMenu;
    Menu m_folderMenu;
    std::mutex m_pendingLock;
    std::vector<std::string> m_pendingOpens;
    // The untitled document whose save dialog the exit waits for (0: none).
    uint64_t m_exitWaitingForId = 0;
    // The untitled document that "Close" answered Yes for closes once saved (0: none).
    uint64_t m_closeAfterSaveId = 0;
    // The document a save-as question on the command line is for.
    uint64_t m_promptId = 0;
    bool m_promptCopy = false;
    std::unique_ptr<FileDialogRunner> m_dialogs;
    std::unique_ptr<RecoveryKeeper> m_keeper; // none until started, or when the folder is unusable
    bool m_keepingFailureShown = false;
};

// Builds the manager into the GUI manager's tree (which BuildWidgetTree made), reopens the
// files of the last run when the settings say so, opens the file named on the command
// line, brings back the unsaved work of runs that did not end cleanly (with a home folder:
// ProgramPaths), and makes an untitled document when nothing else is open.
DocViewManager *InstallDocViewManager(GuiManager &gui, std::string const &file);
// The installed manager (nullptr before start-up made it).
DocViewManager *FindDocViewManager();

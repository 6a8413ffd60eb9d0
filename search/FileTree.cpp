/*
 * Draws the model's rows as a widget and turns commands, mouse events, command-line answers and
 * disk changes into calls on that model. The model owns the rows and the selection; the widget
 * adds the scroll position, the question being asked and the git read in progress. Whatever moves
 * the selection or changes the rows is followed by KeepSelectionVisible, and whatever expands a
 * folder by RememberState, which also renews the list of watched folders. Each frame Advance polls
 * the preference, the open documents, the folder watch and the git result before it handles the
 * mouse, so the main thread does not wait for git there.
 */
#include "search/FileTree.h"

#include "commands/StatusMessages.h"
#include "docmanager/DocViewManager.h"
#include "document/Document.h"
#include "docview/DocView.h"
#include "foundation/Bitmap.h"
#include "foundation/Diagnostics.h"
#include "foundation/FileSystem.h"
#include "foundation/MessageBox.h"
#include "foundation/Path.h"
#include "foundation/Profiler.h"
#include "foundation/ProjectRoot.h"
#include "foundation/Service.h"
#include "foundation/TextRenderer.h"
#include "foundation/UiScale.h"
#include "gui/CommandLineBar.h"
#include "gui/Container.h"
#include "gui/GuiManager.h"
#include "gui/MenuBar.h"
#include "gui/WidgetDrawing.h"
#include "platform/InputManager.h"
#include "search/FileTreeOperations.h"
#include "search/GitStatus.h"
#include "settings/PrefsManager.h"
#include "settings/WidgetHistory.h"

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdlib>

namespace {

constexpr char kName[] = "FileTree";
// The step for each level of depth, and also the room kept before a name for the + or - of a
// folder.
constexpr ScaledLength kIndent{12};

std::string Arg(char const *argument)
{
    return argument ? argument : "";
}

MenuItem Item(char const *label, char const *command)
{
    MenuItem item;
    item.label = label;
    item.object = kName;
    item.command = command;
    return item;
}

} // namespace

// HandleCommand finds the command here by name and passes the tree to its function. The context
// menu and the command-line prompt name these entries as plain strings, so a renamed entry has to
// be renamed there too.
Command<FileTree> const FileTree::kCommands[] = {
    {"GetRoot", "The folder at the top of the file tree",
     [](FileTree &t, char const *) { return CommandValue::Text(t.m_model.Root()); }},
    {"GetSelected", "The path selected in the file tree",
     [](FileTree &t, char const *) {
         // There are no rows until a root is set; once there are, the model keeps the selection
         // inside them.
         auto const &rows = t.m_model.Rows();
         return CommandValue::Text(rows.empty() ? "" : rows[t.m_model.Selected()].path);
     },
     kCommandInternal},
    {"OpenFolder", "Show a folder in the file tree (asks for one without an argument)",
     [](FileTree &t, char const *a) {
         std::string const folder = Arg(a);
         // The question only starts here. Its answer comes back later as a PromptAnswer command.
         if (folder.empty())
             t.Ask(Pending::OpenFolder);
         else
             t.OpenFolder(AbsolutePath(folder));
     },
     0, Takes("folder")},
    {"TogglePanel", "Show the file tree or the list of open documents", [](FileTree &t, char const *) { t.TogglePanel(); }},
    {"CursorUp", "Select the row above in the file tree", [](FileTree &t, char const *) {
         t.m_model.MoveSelection(-1);
         t.KeepSelectionVisible();
     }},
    {"CursorDown", "Select the row below in the file tree", [](FileTree &t, char const *) {
         t.m_model.MoveSelection(1);
         t.KeepSelectionVisible();
     }},
    {"PageUp", "Select the row a page up in the file tree", [](FileTree &t, char const *) {
         // The model clamps the move, so a page up from row 2 with 10 rows visible ends on row 0.
         t.m_model.MoveSelection(-t.VisibleRows());
         t.KeepSelectionVisible();
     }},
    {"PageDown", "Select the row a page down in the file tree", [](FileTree &t, char const *) {
         t.m_model.MoveSelection(t.VisibleRows());
         t.KeepSelectionVisible();
     }},
    {"CursorTop", "Select the file tree's first row", [](FileTree &t, char const *) {
         t.m_model.Select(0);
         t.KeepSelectionVisible();
     }},
    {"CursorBottom", "Select the file tree's last row", [](FileTree &t, char const *) {
         // With no rows this is Select(-1), which the model ignores.
         t.m_model.Select(int(t.m_model.Rows().size()) - 1);
         t.KeepSelectionVisible();
     }},
    {"StepIn", "Expand the selected folder, or select its first entry", [](FileTree &t, char const *) {
         t.m_model.StepIn();
         t.KeepSelectionVisible();
         // Stepping in may have listed a folder for the first time, and RememberState also puts it
         // under watch.
         t.RememberState();
     }},
    {"StepOut", "Collapse the selected folder, or select its parent", [](FileTree &t, char const *) {
         t.m_model.StepOut();
         t.KeepSelectionVisible();
         t.RememberState();
     }},
    {"Activate", "Open the selected file, or expand or collapse the selected folder",
     [](FileTree &t, char const *) { t.Activate(); }},
    {"NewFile", "Make an empty file in the selected folder", [](FileTree &t, char const *) { t.Ask(Pending::NewFile); }},
    {"NewFolder", "Make a folder in the selected folder", [](FileTree &t, char const *) { t.Ask(Pending::NewFolder); }},
    {"Rename", "Rename the selected file or folder", [](FileTree &t, char const *) { t.Ask(Pending::Rename); }},
    {"Delete", "Move the selected file or folder to the trash", [](FileTree &t, char const *) { t.DeleteSelected(); }},
    {"Refresh", "List the file tree's folders again", [](FileTree &t, char const *) {
         // This lists again each folder read so far, not only the expanded ones. The git read
         // follows in a later frame, once m_gitStale is seen.
         t.m_model.ReloadAll();
         t.m_gitStale = true;
     }},
    {"PromptAnswer", "The name typed on the command line", [](FileTree &t, char const *a) { t.Answer(Arg(a)); },
     kCommandInternal, Takes("text")},
};

std::vector<CommandInfo> FileTree::DescribeOwnCommands()
{
    return DescribeCommands(kCommands);
}

CommandValue FileTree::HandleCommand(char const *sender, char const *command, char const *argument)
{
    CommandValue value = RunCommand(kCommands, *this, command, argument);
    // A None value from the table hands the command on to the base widget.
    return value.IsNone() ? Widget::HandleCommand(sender, command, argument) : value;
}

FileTree::FileTree(GuiManager &gui, Widget *parent) : Widget(kName, parent, 120), m_gui(gui), m_menu("FileTreeMenu", this)
{
    // Without a remembered choice the panel shows the document list.
    WidgetHistory const *history = Service<WidgetHistory>::Get();
    if (!history || history->GetInt("FileTreeHidden", 1) != 0)
        SetHiddenState(HiddenState::Hidden);
    // Each item's command has to be a name from kCommands, as the item is addressed to this widget
    // by name.
    m_menu.AddItem(Item("New &file...", "NewFile"));
    m_menu.AddItem(Item("New f&older...", "NewFolder"));
    m_menu.AddItem(Item("&Rename...", "Rename"));
    m_menu.AddItem(Item("&Delete", "Delete"));
    m_menu.AddItem(MenuItem{});
    m_menu.AddItem(Item("R&efresh", "Refresh"));
}

FileTree::~FileTree()
{
    // The git read runs on its own thread, so the tree waits for it to end before it goes away.
    if (m_gitStatus.valid())
        m_gitStatus.wait();
}

// ---- The root and the panel

bool FileTree::OpenFolder(std::string const &folder)
{
    std::string reason;
    // A folder that can't be listed leaves the old root, its rows and the scroll position as they
    // were.
    if (!m_model.SetRoot(folder, reason)) {
        ShowError("Couldn't open the folder: %s", reason.c_str());
        return false;
    }
    // Set before TogglePanel below, which calls TakeRootFromProject; that would otherwise put the
    // project's root in place of this one.
    m_rootChosen = true;
    m_firstRow = 0;
    // Comes before RestoreState, which finds folders by their rows: an ignored folder that was
    // expanded has a row only while ignored entries are shown.
    m_model.SetShowIgnored(m_showIgnored);
    RestoreState();
    m_gitStale = true;
    // Comes after RestoreState, so that the folders it listed are watched too.
    m_watch.WatchFolders(m_model.ListedFolders());
    if (WidgetHistory *history = Service<WidgetHistory>::Get())
        history->SetText("FileTreeRoot", m_model.Root().c_str());
    if (IsHidden())
        TogglePanel();
    return true;
}

void FileTree::TakeRootFromProject()
{
    if (m_rootChosen || IsHidden())
        return;
    // Set before the attempt, so that a root that fails is not tried again every frame. Only
    // OpenFolder stores its root in the history; one taken from the project is not kept.
    m_rootChosen = true;
    std::string file;
    if (DocViewManager const *manager = FindDocViewManager())
        if (DocView const *view = manager->ViewAt(manager->Current()); view && view->GetDocument().HasFile())
            file = view->GetDocument().GetFullPath();
    std::string reason;
    if (m_model.SetRoot(FindProjectRoot(file), reason)) {
        m_model.SetShowIgnored(m_showIgnored);
        RestoreState();
        m_watch.WatchFolders(m_model.ListedFolders());
    }
}

void FileTree::TogglePanel()
{
    // The two widgets share one place, so showing one hides the other and hands over width and
    // focus.
    Widget *list = m_gui.GetWidgetByName("DocViewManager");
    // The panel keeps its width whichever of the two it shows.
    if (IsHidden()) {
        if (list && list != this)
            SetPreferredWidth(list->PreferredWidth());
        Show(kName);
        if (list && list != this)
            list->Hide();
        // Comes after Show, because it does nothing while the tree is hidden.
        TakeRootFromProject();
        m_gui.SetFocus(this);
    } else {
        Hide();
        if (list) {
            list->SetPreferredWidth(PreferredWidth());
            list->Show("DocViewManager");
            m_gui.SetFocus(list);
        }
    }
    // The parent is given its own rectangle again so that it lays out its children after the swap.
    if (Widget *parent = GetParent())
        parent->SetRect(parent->Left(), parent->Top(), parent->Width(), parent->Height());
}

// The expanded folders, one a line, under the root's own entry.
void FileTree::RememberState()
{
    WidgetHistory *history = Service<WidgetHistory>::Get();
    if (!history || !m_model.HasRoot())
        return;
    std::string lines;
    // The root's own relative path is empty. With the root /p and its folder src expanded, the
    // text is an empty line and then "src", stored under "FileTreeExpanded:/p".
    for (std::string const &folder : m_model.ExpandedFolders())
        lines += folder + "\n";
    history->SetText(("FileTreeExpanded:" + m_model.Root()).c_str(), lines.c_str());
    // Expanding may have listed folders that were not watched until now.
    m_watch.WatchFolders(m_model.ListedFolders());
}

void FileTree::RestoreState()
{
    WidgetHistory const *history = Service<WidgetHistory>::Get();
    char const *text = history ? history->GetText(("FileTreeExpanded:" + m_model.Root()).c_str()) : nullptr;
    // Without an entry the tree stays as SetRoot left it, with only the root expanded.
    if (!text)
        return;
    std::vector<std::string> folders;
    std::string const all = text;
    for (size_t at = 0; at < all.size();) {
        // An empty line counts as a folder, since it stands for the root. From "\nsrc\n" come ""
        // and "src"; a last line without its newline is taken as well.
        size_t end = all.find('\n', at);
        if (end == std::string::npos)
            end = all.size();
        folders.push_back(all.substr(at, end - at));
        at = end + 1;
    }
    m_model.ExpandFolders(folders);
}

// ---- Layout

int FileTree::RowHeight() const
{
    TextRenderer const *font = GetMainFont();
    // The two added pixels leave room for the text, drawn one pixel down, and for the line under
    // open files. They also keep the height above zero, as RowAt and VisibleRows divide by it.
    return std::max(GuiLineHeight(), font ? font->GetCharHeight() : 0) + 2;
}

int FileTree::VisibleRows() const
{
    // Counts whole rows: a height of 100 with rows of 18 gives 5. It is at least 1, so that paging
    // moves the selection even in a very low panel.
    return std::max(1, Height() / RowHeight());
}

int FileTree::RowAt(int y) const
{
    // Needs its own test because integer division rounds towards zero: 5 pixels above the top, -5
    // / 18 is 0 and would hit the first visible row.
    if (y < Top())
        return -1;
    int const row = m_firstRow + (y - Top()) / RowHeight();
    // The space below the last row belongs to no row.
    return row < int(m_model.Rows().size()) ? row : -1;
}

void FileTree::KeepSelectionVisible()
{
    // Scrolls no further than needed. With 5 rows visible from row 0, selecting row 7 makes row 3
    // the first, so that rows 3 to 7 show.
    int const selected = m_model.Selected();
    if (selected < m_firstRow)
        m_firstRow = selected;
    else if (selected >= m_firstRow + VisibleRows())
        m_firstRow = selected - VisibleRows() + 1;
    // After rows have gone, the first row may lie too far down. With 12 rows left and 5 visible it
    // can be 7 at most, which leaves no empty space at the end.
    int const last = std::max(0, int(m_model.Rows().size()) - VisibleRows());
    m_firstRow = std::clamp(m_firstRow, 0, last);
}

// ---- Input

void FileTree::Activate()
{
    auto const &rows = m_model.Rows();
    if (rows.empty())
        return;
    // A copy, because Toggle rebuilds the rows and a reference into them would not survive that.
    FileTreeRow const row = rows[m_model.Selected()];
    if (row.folder) {
        m_model.Toggle(m_model.Selected());
        RememberState();
        return;
    }
    DocViewManager *manager = FindDocViewManager();
    // The focus moves to the document only when it did open; otherwise it stays where it is.
    if (manager && manager->OpenDoc(row.path) >= 0)
        m_gui.SetFocus(manager->GetCurrentDocView());
}

void FileTree::FollowOpenDocuments()
{
    DocViewManager const *manager = FindDocViewManager();
    if (!manager)
        return;
    std::vector<std::string> paths = manager->GetAllFilenames();
    // Runs every frame, so the set is built and given to the model only when the list differs from
    // the last one.
    if (paths == m_openPaths)
        return;
    m_openPaths = std::move(paths);
    m_model.SetOpenPaths(std::set<std::string>(m_openPaths.begin(), m_openPaths.end()));
}

void FileTree::FollowDisk()
{
    // A folder the model has not listed is ignored by Reload, so a late notice about one does no
    // harm.
    std::set<std::string> const changed = m_watch.TakeChangedFolders();
    for (std::string const &folder : changed)
        m_model.Reload(folder);
    if (!changed.empty()) {
        // Folders that are gone have dropped out of the model, so the watch gets the current list.
        // What changed on disk may have changed the git state too.
        m_watch.WatchFolders(m_model.ListedFolders());
        m_gitStale = true;
        KeepSelectionVisible();
    }
}

// git runs off the main thread; its answer is taken in a later frame.
void FileTree::StartGitStatus()
{
    // One read at a time: the future stays valid from the start of a read until TakeGitStatus has
    // taken its result.
    if (!m_gitStale || m_gitStatus.valid() || !m_model.HasRoot())
        return;
    // Cleared before the read starts, so that a change noticed while git runs sets it again and
    // another read follows.
    m_gitStale = false;
    // The thread gets its own copy of the root, as the model may change on the main thread
    // meanwhile.
    m_gitStatus = std::async(std::launch::async, [root = m_model.Root()] { return ReadGitStatus(root); });
}

void FileTree::TakeGitStatus()
{
    // Waiting for zero seconds only asks whether the result is there. get() then leaves the future
    // invalid, which lets StartGitStatus begin the next read.
    if (m_gitStatus.valid() && m_gitStatus.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        m_model.SetGitMarks(m_gitStatus.get());
}

void FileTree::FollowDiskNow()
{
    // The same steps as in a frame, but waiting for git instead of looking in on it. When nothing
    // is stale and no read is running, there is nothing to wait for.
    FollowDisk();
    StartGitStatus();
    if (m_gitStatus.valid())
        m_gitStatus.wait();
    TakeGitStatus();
}

void FileTree::HandleMouse()
{
    InputManager const *input = Service<InputManager>::Get();
    if (!input || !IsMouseOver())
        return;
    // Part of a notch is rounded: 0.4 scrolls nothing, 0.6 a full notch.
    if (int const wheel = static_cast<int>(std::lround(input->GetWheelNotches())); wheel != 0) {
        int const last = std::max(0, int(m_model.Rows().size()) - VisibleRows());
        // Three rows a notch, towards the top for positive values: from row 10, two notches lead
        // to row 4. The selection stays, so it can scroll out of view.
        m_firstRow = std::clamp(m_firstRow - wheel * 3, 0, last);
    }
    // The second press of a double click does not count as a click of its own.
    bool const left = input->IsLeftButtonClicked() || input->IsDoubleClick();
    bool const right = input->IsButtonReleased(MouseButton::Right);
    if (!left && !right)
        return;
    // A right click selects its row first, so that the menu's commands act on what was clicked.
    // Below the last row the selection is kept and the menu opens all the same.
    int const row = RowAt(input->GetMouseY());
    if (row >= 0)
        m_model.Select(row);
    if (right) {
        OpenContextMenu(input->GetMouseX(), input->GetMouseY());
        return;
    }
    if (row < 0)
        return;
    // A click opens or closes a folder (its double click's second press leaves it so); a
    // double click opens a file.
    bool const folder = m_model.Rows()[row].folder;
    // True for a folder clicked once and for a file clicked twice. A single click on a file only
    // selects it, and a double click on a folder does not toggle it a second time.
    if (folder != input->IsDoubleClick())
        Activate();
    m_gui.SetFocus(this);
}

void FileTree::OpenContextMenu(int x, int y)
{
    if (MenuBar *bar = FindMenuBar()) {
        m_menu.SetRect(x, y, -1, -1);
        bar->ShowContextMenu(m_menu);
    }
}

void FileTree::Advance()
{
    ProfileScope profile("FileTree");
    // Read even while the tree is hidden, so that the model already has the setting when the panel
    // is shown.
    if (PrefsManager const *prefs = Service<PrefsManager>::Get()) {
        bool const show = prefs->GetInt("FileTreeShowIgnored") != 0;
        if (show != m_showIgnored) {
            m_showIgnored = show;
            m_model.SetShowIgnored(show);
        }
    }
    TakeRootFromProject();
    if (IsHidden())
        return;
    FollowOpenDocuments();
    FollowDisk();
    // Taking comes before starting: a finished result frees the future, so a waiting change can
    // start the next read in the same frame.
    TakeGitStatus();
    StartGitStatus();
    if (InputManager *input = Service<InputManager>::Get()) {
        constexpr int kMenuKey = 0x5d;
        // The menu opens under the selected row: with row 5 selected and row 3 the first visible,
        // three row heights below the top.
        if (IsFocused() && input->WasKeyReleased(kMenuKey))
            OpenContextMenu(Left() + 20, Top() + (m_model.Selected() - m_firstRow + 1) * RowHeight());
    }
    HandleMouse();
}

// ---- Making, renaming and deleting

std::string FileTree::TargetFolder() const
{
    auto const &rows = m_model.Rows();
    // The selected row may be a file, whose folder is then used: /p/src/a.cpp gives /p/src.
    if (rows.empty())
        return m_model.Root();
    FileTreeRow const &row = rows[m_model.Selected()];
    return row.folder ? row.path : ParentDirectoryOf(row.path);
}

void FileTree::Ask(Pending what)
{
    // The bar only starts the question here. What was asked and the path it concerns wait in
    // m_pending and m_pendingPath until PromptAnswer calls Answer.
    auto *bar = dynamic_cast<CommandLineBar *>(m_gui.GetWidgetByName("CommandLine"));
    if (!bar)
        return;
    auto const &rows = m_model.Rows();
    bool asked = false;
    // The one question that makes sense without a root, so it comes before the test for one.
    if (what == Pending::OpenFolder) {
        std::string const start = m_model.HasRoot() ? m_model.Root() : AbsolutePath(".");
        asked = bar->WaitForPath("Open folder:", start + "/", start, kName, "PromptAnswer");
    } else if (!m_model.HasRoot() || rows.empty()) {
        ShowError("The file tree has no folder open");
        return;
    } else if (what == Pending::Rename) {
        // Row 0 is the root itself, on which all the other paths rest.
        if (m_model.Selected() == 0) {
            ShowError("The tree's own folder can't be renamed here");
            return;
        }
        // The path is kept now, since the selection can move before the answer arrives.
        m_pendingPath = rows[m_model.Selected()].path;
        asked = bar->WaitForInput("Rename to:", FileNameOf(m_pendingPath), kName, "PromptAnswer");
    } else {
        m_pendingPath = TargetFolder();
        asked = bar->WaitForInput(what == Pending::NewFile ? "New file:" : "New folder:", "", kName, "PromptAnswer");
    }
    // When the bar did not take the question, an earlier one stays pending.
    if (asked)
        m_pending = what;
}

void FileTree::Answer(std::string const &text)
{
    // Cleared first, so that one question is answered once; a second answer finds None and does
    // nothing. An empty answer drops the question.
    Pending const what = std::exchange(m_pending, Pending::None);
    if (text.empty() || what == Pending::None)
        return;
    if (what == Pending::OpenFolder) {
        OpenFolder(text);
        return;
    }
    // A name must stay in its folder. With a slash, or as "." or "..", the joined path would lead
    // somewhere else.
    if (text.find('/') != std::string::npos || text == "." || text == "..") {
        ShowError("'%s' is not a name for a file", text.c_str());
        return;
    }
    std::string reason, made;
    bool done = false;
    if (what == Pending::Rename) {
        // Only the last part changes: /p/src/a.cpp answered with b.cpp becomes /p/src/b.cpp.
        made = ParentDirectoryOf(m_pendingPath) + "/" + text;
        done = RenamePath(m_pendingPath, made, reason);
    } else {
        made = m_pendingPath + "/" + text;
        done = what == Pending::NewFile ? CreateEmptyFile(made, reason) : CreateFolder(made, reason);
    }
    if (!done) {
        ShowError("%s", reason.c_str());
        return;
    }
    // The model has to know the new entry before Reveal can find it, and this does not wait for
    // the folder watch. If the folder was never listed, Reload does nothing and Reveal reads it by
    // expanding it.
    m_model.Reload(ParentDirectoryOf(made));
    m_gitStale = true;
    if (int const row = m_model.Reveal(made); row >= 0)
        m_model.Select(row);
    KeepSelectionVisible();
    RememberState();
    if (what == Pending::NewFile)
        Activate();
}

void FileTree::DeleteSelected()
{
    auto const &rows = m_model.Rows();
    // The root, row 0, can't be deleted from the tree.
    if (rows.empty() || m_model.Selected() == 0)
        return;
    std::string const path = rows[m_model.Selected()].path;
    std::string const what = IsDirectory(path) ? "the folder '" + path + "' and everything in it" : "'" + path + "'";
    if (ShowMessageBox("Delete", "Move " + what + " to the trash?", MessageBoxButtons::YesNo) != MessageBoxAnswer::Yes)
        return;
    std::string reason;
    // Deleting for good is only offered when the trash fails, with the reason and a question of
    // its own. Anything but Yes leaves the entry alone.
    if (!MoveToTrash(path, reason)) {
        if (ShowMessageBox("Delete", reason + ".\n\nDelete " + what + " for good instead?", MessageBoxButtons::YesNo) !=
            MessageBoxAnswer::Yes)
            return;
        if (!DeletePermanently(path, reason)) {
            ShowError("%s", reason.c_str());
            return;
        }
        ShowMessage("Deleted %s", path.c_str());
    } else {
        ShowMessage("Moved %s to the trash", path.c_str());
    }
    // The deleted path has no row any more, so the selection keeps its index and falls on the row
    // that moved up, or on the new last row.
    m_model.Reload(ParentDirectoryOf(path));
    m_gitStale = true;
    KeepSelectionVisible();
}

// ---- Drawing

void FileTree::Render()
{
    ProfileScope profile("FileTree");
    FillBackground(Left(), Top(), Width(), Height(), IsFocused());
    // The row drawn past the last whole one would otherwise run over the lower edge.
    ScopedClip clip(Left(), Top(), Width(), Height());
    auto const &rows = m_model.Rows();
    int const height = RowHeight();
    // One row more than VisibleRows fills the strip left below the whole rows: at a height of 100
    // with rows of 18, the sixth starts at 90.
    int const last = std::min(int(rows.size()), m_firstRow + VisibleRows() + 1);
    for (int r = m_firstRow; r < last; ++r)
        RenderRow(rows[r], Top() + (r - m_firstRow) * height, r == m_model.Selected(), Width());
}

void FileTree::RenderRow(FileTreeRow const &row, int y, bool selected, int width)
{
    TextRenderer const *font = GetMainFont();
    int const height = RowHeight();
    if (selected)
        DrawFilledRect(Left() + 1, y, width - 2, height, CurrentGuiColours().selection);
    int x = Left() + 4 + row.depth * kIndent;
    Colour colour = Colour(0xc8, 0xc8, 0xc8);
    char const *mark = nullptr;
    // Later tests win over earlier ones: open over ignored, ignored over git. The letter stays, so
    // an open modified file has the open colour and still shows its M.
    if (row.git == GitMark::Modified) {
        colour = Colour(0xe0, 0xb0, 0x50);
        mark = "M";
    } else if (row.git == GitMark::New) {
        colour = Colour(0x70, 0xd0, 0x70);
        mark = "N";
    }
    if (row.ignored)
        colour = Colour(0x78, 0x78, 0x78);
    if (row.open)
        colour = Colour(0xf0, 0xf0, 0xff);
    SetTextColour(colour);
    if (row.folder)
        DrawString(font, x, y + 1, row.expanded ? "-" : "+");
    // Done for files too, so that names of the same depth line up whether or not a + or - stands
    // before them.
    x += kIndent;
    int const nameWidth = DrawString(font, x, y + 1, row.name.c_str(), int(row.name.size()));
    if (row.open)
        DrawHLine(x, y + height - 2, nameWidth, colour);
    // Placed from the right edge by its own width, so the letters form a column whatever the depth
    // of the row.
    if (mark)
        DrawString(font, Left() + width - 4 - TextWidth(font, mark), y + 1, mark);
}

// ---- Installing

FileTree *InstallFileTree(GuiManager &gui, std::string const &folder)
{
    Widget *placeholder = gui.GetWidgetByName(kName);
    auto *parent = placeholder ? dynamic_cast<Container *>(placeholder->GetParent()) : nullptr;
    // The widget tree must already hold a widget of this name inside a container; the new tree
    // takes its place.
    ReleaseAssert(parent != nullptr, "The widget tree has no place for %s", kName);
    // The manager becomes the owner; the pointer stays for the calls below.
    auto *tree = gui.Adopt(std::make_unique<FileTree>(gui, parent));
    parent->ReplaceChild(kName, tree);
    if (Widget const *list = gui.GetWidgetByName("DocViewManager"))
        tree->SetPreferredWidth(list->PreferredWidth());
    // A given folder wins and brings the panel up. The remembered root is only used while the tree
    // is showing and the folder still exists; otherwise TakeRootFromProject chooses a root once
    // the tree is visible.
    if (!folder.empty())
        tree->OpenFolder(folder);
    else if (WidgetHistory const *history = Service<WidgetHistory>::Get())
        if (char const *root = history->GetText("FileTreeRoot"); root && *root && IsDirectory(root) && !tree->IsHidden())
            tree->OpenFolder(root);
    gui.SetRect(gui.Left(), gui.Top(), gui.Width(), gui.Height());
    return tree;
}

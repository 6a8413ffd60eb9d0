/*
 * Turns text commands from keys, scripts, menus and dialogs into calls on the document manager.
 * HandleCommand looks the name up in one table, whose entries receive the manager and the argument
 * text, and passes on to the base widget what the table does not handle. Commands for several
 * documents first gather identities from the list rows and then act on each, because indices shift
 * as documents close or move. Dialog answers arrive as later commands carrying an identity, so
 * they still find their document after the list has changed. While a file is loading, only
 * commands whose names begin with "Get" run.
 */
#include "docmanager/DocViewManager.h"

#include "commands/CommandReceiver.h"
#include "commands/CommandTable.h"
#include "commands/StatusMessages.h"
#include "document/Document.h"
#include "docview/DocView.h"
#include "gui/CommandLineBar.h"
#include "gui/GuiManager.h"
#include "platform/Clipboard.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>

namespace {

// A command may come without an argument. The null pointer becomes an empty string here, because
// building a std::string from null is undefined; number parsing then gives 0 for it.
std::string Arg(char const *argument)
{
    return argument ? argument : "";
}

// A dialog's answer names the document it was asked for: "<id>:<path>".
bool SplitIdAndPath(char const *argument, uint64_t &id, std::string &path)
{
    // Only the first colon separates, so a path may hold colons itself: "7:/notes/a:b.txt" gives
    // id 7 and the path "/notes/a:b.txt". The path may be empty, as in "7:", and callers must cope
    // with that.
    std::string const text = Arg(argument);
    size_t const colon = text.find(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    // strtoull gives 0 for text that does not start with a number. Identities are counted from 1
    // and 0 stands for no document, so 0 is refused below; id and path have been overwritten by
    // then.
    id = std::strtoull(text.substr(0, colon).c_str(), nullptr, 10);
    path = text.substr(colon + 1);
    return id != 0;
}

} // namespace

// One path a line, in list order, with no newline at the end. Folder rows have a negative docIndex
// and must be skipped before m_docs is indexed.
std::string DocViewManager::SelectedFilenames() const
{
    std::string names;
    for (FileListRow const &row : m_rows) {
        if (!row.selected || row.docIndex < 0)
            continue;
        if (!names.empty())
            names += '\n';
        names += m_docs[row.docIndex].view->GetDocument().GetFullPath();
    }
    return names;
}

// Gives identities rather than indices, so the result stays usable while the caller closes or
// reloads documents one after another.
std::vector<uint64_t> DocViewManager::SelectedIds() const
{
    std::vector<uint64_t> ids;
    for (FileListRow const &row : m_rows)
        if (row.selected && row.docIndex >= 0)
            ids.push_back(m_docs[row.docIndex].id);
    return ids;
}

// The documents below the clicked folder row, up to the next row without a document. With the rows
// folder, a, b, folder, c and the anchor at 0, the loop takes a and b and stops at row 3. An
// anchor of -1 gives an empty list.
std::vector<uint64_t> DocViewManager::IdsInAnchorFolder() const
{
    std::vector<uint64_t> ids;
    if (m_anchorRow < 0)
        return ids;
    for (size_t r = size_t(m_anchorRow) + 1; r < m_rows.size() && m_rows[r].docIndex >= 0; ++r)
        ids.push_back(m_docs[m_rows[r].docIndex].id);
    return ids;
}

// By identity: a close or a failed reload moves the indices of the documents after it.
void DocViewManager::CloseIds(std::vector<uint64_t> const &ids)
{
    // The index is looked up afresh for each identity. A document the user chooses to keep does
    // not stop the loop: the remaining ones are still asked about and closed.
    for (uint64_t id : ids)
        CloseDoc(IndexOfId(id), true);
    // The rows must be rebuilt before the anchor is set, since RowOfDoc gives a place in m_rows.
    // The list then goes back to its top with the current document's row selected, if it has one.
    RebuildFileList();
    m_scroll.m_targetY = 0.0;
    m_anchorRow = RowOfDoc(m_current);
    if (m_anchorRow >= 0)
        m_rows[m_anchorRow].selected = true;
}

// Skips identities that are no longer open. Without force, ReloadDoc leaves a document alone when
// its file has not changed; in either case it asks before unsaved changes are lost.
void DocViewManager::ReloadIds(std::vector<uint64_t> const &ids, bool force)
{
    for (uint64_t id : ids)
        if (int const index = IndexOfId(id); index >= 0)
            ReloadDoc(index, force);
}

void DocViewManager::StepThroughRecent(bool next)
{
    // The count is the divisor below, so an empty list must return first.
    int const count = Count();
    if (count == 0)
        return;
    // Walks the use order as a ring. Going back adds count - 1 instead of subtracting 1, so the
    // remainder cannot be negative: with 4 documents and the cursor at 0, next gives 1 and
    // previous gives (0 + 3) % 4 = 3. A cursor left too high by closed documents comes back into
    // range too: 5 with 3 documents steps forward to 0.
    m_mruCursor = next ? (m_mruCursor + 1) % count : (m_mruCursor + count - 1) % count;
    ShowDoc(DocAtRecentPosition(m_mruCursor));
}

void DocViewManager::StepThroughList(bool up)
{
    // Moves by place in the list, not by recent use, and wraps at both ends: with 3 documents, up
    // from 0 shows 2 and down from 2 shows 0. With no current document (-1), up shows the last and
    // down the first.
    int const count = Count();
    if (count > 0)
        ShowDoc(up ? (m_current - 1 < 0 ? count - 1 : m_current - 1) : (m_current + 1) % count);
    // Set after ShowDoc so that the keyboard ends up on the list, even when there was no document
    // to show.
    m_gui.SetFocus(this);
}

void DocViewManager::SelectAllRows()
{
    // Folder rows are cleared rather than skipped, so a folder selected earlier does not stay
    // selected.
    for (FileListRow &row : m_rows)
        row.selected = row.docIndex >= 0;
}

// A script gets the document's index on success. On failure it gets OpenDoc's reason, or a general
// message naming the path when OpenDoc gave none.
CommandValue DocViewManager::OpenCommand(std::string const &path)
{
    std::string reason;
    int const index = OpenDoc(path, &reason);
    if (index >= 0)
        return CommandValue::Integer(index);
    return CommandValue::Failed(reason.empty() ? "Couldn't open '" + path + "'" : reason);
}

namespace {

using Manager = DocViewManager;

// Puts a newline before each further line, so the text has none at its end and an empty list gives
// empty text.
std::string JoinLines(std::vector<std::string> const &lines)
{
    std::string all;
    for (std::string const &line : lines)
        all += (all.empty() ? "" : "\n") + line;
    return all;
}

} // namespace

// Each entry holds a name, a description, the function to run, then optional flags and a note on
// the argument. The functions capture nothing and get the manager as m; they may use its private
// members because the table is itself a static member of the class.
Command<DocViewManager> const DocViewManager::kCommands[] = {
    // The list of documents.
    {"NextDoc", "Show the next most recently used document", [](Manager &m, char const *) { m.StepThroughRecent(true); }},
    {"PrevDoc", "Show the previous most recently used document",
     [](Manager &m, char const *) { m.StepThroughRecent(false); }},
    {"CursorUp", "Show the document above in the list", [](Manager &m, char const *) { m.StepThroughList(true); }},
    {"CursorDown", "Show the document below in the list", [](Manager &m, char const *) { m.StepThroughList(false); }},
    {"FirstDoc", "Show the first document of the list",
     [](Manager &m, char const *) {
         m.MakeDocCurrent(0);
         m.m_gui.SetFocus(&m);
     }},
    {"LastDoc", "Show the last document of the list",
     [](Manager &m, char const *) {
         m.MakeDocCurrent(m.Count() - 1);
         m.m_gui.SetFocus(&m);
     }},
    {"MakeDocCurrent", "Show the document at a place in the list",
     [](Manager &m, char const *a) { m.MakeDocCurrent(std::atoi(Arg(a).c_str())); }, kCommandInternal, Takes("index")},
    {"VScroll", "Scroll the list of documents by pixels",
     [](Manager &m, char const *a) {
         // Within the list: the glide never heads past either end.
         m.m_scroll.m_targetY = std::clamp(m.m_scroll.m_targetY + std::atoi(Arg(a).c_str()), 0.0, m.ScrollEnd());
     },
     kCommandInternal, Takes("pixels")},
    {"GetAllSelectedFilenames", "The paths of the documents selected in the list",
     [](Manager &m, char const *) { return CommandValue::Text(m.SelectedFilenames()); }, kCommandInternal},
    {"GetAllFilenames", "The paths of the open documents",
     [](Manager &m, char const *) { return CommandValue::Text(JoinLines(m.GetAllFilenames())); }, kCommandInternal},
    {"GetRecoveredFilenames", "The paths of the documents holding work brought back after a crash",
     [](Manager &m, char const *) {
         // In list order.
         std::vector<std::string> paths;
         for (int i = 0; i < m.Count(); ++i)
             if (m.IsRecovered(i))
                 paths.push_back(m.ViewAt(i)->GetDocument().GetFullPath());
         return CommandValue::Text(JoinLines(paths));
     },
     kCommandInternal},
    {"CopyAllSelectedFilenamesToClipboard", "Copy the paths of the selected documents",
     [](Manager &m, char const *a) {
         // Works on its own copy of the text, so turning slashes into backslashes touches neither
         // the documents nor the newlines between paths. The word "true" is accepted in any case;
         // any other argument keeps the slashes.
         std::string names = m.SelectedFilenames();
         if (strcasecmp(Arg(a).c_str(), "true") == 0)
             std::replace(names.begin(), names.end(), '/', '\\');
         SetClipboardText(names);
     },
     0, MayTake("true for backslashes")},
    {"SelectAll", "Select every document in the list", [](Manager &m, char const *) { m.SelectAllRows(); }},
    {"GiveFocusToDoc", "Give the keyboard to the current document",
     [](Manager &m, char const *) {
         if (DocView *view = m.ViewAt(m.m_current))
             m.m_gui.SetFocus(view);
     }},
    {"GetDocViewIndex", "The place in the list of the document of a path, or -1",
     [](Manager &m, char const *a) { return CommandValue::Integer(m.GetDocViewIndex(Arg(a))); }, kCommandInternal,
     Takes("path")},
    {"Open", "Open a file", [](Manager &m, char const *a) { return m.OpenCommand(Arg(a)); }, 0, Takes("path")},
    {"New", "Make a new untitled document", [](Manager &m, char const *) { m.NewUntitledDoc(); }},
    // Files: closing, reloading, saving.
    {"Close", "Close the current document",
     [](Manager &m, char const *) {
         m.CloseDoc(m.m_current, true);
         m.RebuildFileList();
     }},
    {"CloseAll", "Close every document",
     [](Manager &m, char const *) {
         // Replaces the user's selection with every document row, so that closing all follows the
         // same path as closing the selected ones, questions included.
         m.SelectAllRows();
         m.CloseIds(m.SelectedIds());
     }},
    {"CloseSelected", "Close the documents selected in the list",
     [](Manager &m, char const *) { m.CloseIds(m.SelectedIds()); }},
    {"CloseAllInFolder", "Close the documents of the folder clicked in the list",
     [](Manager &m, char const *) { m.CloseIds(m.IdsInAnchorFolder()); }},
    {"ReloadAllSelected", "Reload the documents selected in the list",
     [](Manager &m, char const *) { m.ReloadIds(m.SelectedIds(), false); }},
    {"RecloadAllSelected", "Reload the documents selected in the list (the old spelling)",
     [](Manager &m, char const *) { m.ReloadIds(m.SelectedIds(), false); }, kCommandInternal},
    {"ReloadAllInFolder", "Reload the documents of the folder clicked in the list",
     [](Manager &m, char const *) { m.ReloadIds(m.IdsInAnchorFolder(), false); }},
    {"ReloadFile", "Re-read the document of a file this editor rewrote",
     [](Manager &m, char const *a) {
         // Forced, so the file is read again without first checking whether it changed on disk. A
         // path that is not open is ignored.
         if (int const index = m.GetDocViewIndex(Arg(a)); index >= 0)
             m.ReloadDoc(index, true);
     },
     kCommandInternal, Takes("path")},
    {"ReloadDoc", "Reload the current document from its file",
     [](Manager &m, char const *) { m.ReloadDoc(m.m_current, true); }},
    // Offered on the status bar for a document whose file another program changed.
    {"ReloadChangedDocument", "Reload a document whose file another program changed",
     [](Manager &m, char const *a) { m.ReloadDoc(m.IndexOfId(std::strtoull(Arg(a).c_str(), nullptr, 10)), true); },
     kCommandInternal, Takes("id")},
    {"KeepChangedDocument", "Keep the text of a document whose file another program changed",
     [](Manager &m, char const *a) { m.KeepTextOverChangedFile(std::strtoull(Arg(a).c_str(), nullptr, 10)); },
     kCommandInternal, Takes("id")},
    {"ReloadAll", "Reload every document that changed on disk",
     [](Manager &m, char const *) {
         // The identities are copied out first, because a reload can show questions and change the
         // entries. The reload is not forced, so unchanged files are not read again.
         std::vector<uint64_t> all;
         for (DocEntry const &entry : m.m_docs)
             all.push_back(entry.id);
         m.ReloadIds(all, false);
     }},
    {"OpenDialog", "Open files chosen in a dialog",
     [](Manager &m, char const *) {
         // There may be no current document; the dialog then gets an empty folder.
         DocView const *view = m.ViewAt(m.m_current);
         m.StartOpenDialog(view ? view->GetDocument().GetPath().Directory() : "");
     }},
    {"OpenInThisFolder", "Open files of the folder clicked in the list",
     [](Manager &m, char const *) {
         // The folder row carries no document, so the folder is taken from the first document
         // below it. The order of the tests matters: the anchor must be known not to be -1 before
         // it is converted to an unsigned size, and the next row must exist before it is read.
         if (m.m_anchorRow >= 0 && size_t(m.m_anchorRow) + 1 < m.m_rows.size() &&
             m.m_rows[m.m_anchorRow + 1].docIndex >= 0)
             m.StartOpenDialog(m.m_docs[m.m_rows[m.m_anchorRow + 1].docIndex].view->GetDocument().GetPath().Directory());
     }},
    {"Delete", "Delete the current document's file", [](Manager &m, char const *) { m.DeleteCurrentFile(); }},
    {"Save", "Save the current document", [](Manager &m, char const *) { m.SaveDoc(m.m_current); }},
    {"SaveAs", "Save the current document under a new path",
     [](Manager &m, char const *a) { m.SaveDocAs(m.m_current, Arg(a)); }, 0, Takes("path")},
    {"SaveACopy", "Save a copy of the current document",
     [](Manager &m, char const *a) { m.SaveDocCopy(m.m_current, Arg(a)); }, 0, Takes("path")},
    {"SaveAsWithDialog", "Save the current document under a path chosen in a dialog",
     [](Manager &m, char const *) { m.SaveAsWithDialog(m.m_current, false); }},
    {"SaveACopyWithDialog", "Save a copy of the current document to a path chosen in a dialog",
     [](Manager &m, char const *) { m.SaveAsWithDialog(m.m_current, true); }},
    {"SaveAll", "Save every modified document", [](Manager &m, char const *) { m.SaveAll(); }},
    // A dialog's answers name the document they were asked for: "<id>:<path>".
    {"SaveDocumentAs", "Save a document under the path its dialog chose",
     [](Manager &m, char const *a) {
         uint64_t id = 0;
         std::string path;
         if (!SplitIdAndPath(a, id, path))
             return CommandValue::None();
         // The save runs first and its result tells EndDialogSave whether a waiting close or exit
         // may go on. If the document has been closed meanwhile, the index is -1, the save gives
         // false and the wait ends. The identity is passed on because a successful save can move
         // the document to another index.
         m.EndDialogSave(id, m.SaveDocAs(m.IndexOfId(id), path));
         return CommandValue::Nothing();
     },
     kCommandInternal, Takes("id:path")},
    {"SaveDocumentCopy", "Save a copy of a document to the path its dialog chose",
     [](Manager &m, char const *a) {
         uint64_t id = 0;
         std::string path;
         if (!SplitIdAndPath(a, id, path))
             return CommandValue::None();
         // Unlike a save under a new name, a copy leaves the document with its own path and its
         // place in the list.
         m.EndDialogSave(id, m.SaveDocCopy(m.IndexOfId(id), path));
         return CommandValue::Nothing();
     },
     kCommandInternal, Takes("id:path")},
    {"SaveDialogClosed", "A save dialog closed without a path",
     [](Manager &m, char const *a) { m.EndDialogSave(std::strtoull(Arg(a).c_str(), nullptr, 10), false); },
     kCommandInternal, Takes("id")},
    {"PromptSaveAs", "Ask on the command line where to save a document",
     [](Manager &m, char const *a) { return m.PromptForSavePath(a, false); }, kCommandInternal, Takes("id:path")},
    {"PromptSaveCopy", "Ask on the command line where to save a copy of a document",
     [](Manager &m, char const *a) { return m.PromptForSavePath(a, true); }, kCommandInternal, Takes("id:path")},
    {"PromptAnswer", "The path typed on the command line", [](Manager &m, char const *a) { m.AnswerPrompt(Arg(a)); },
     kCommandInternal, Takes("path")},
    {"PromptOpen", "Ask on the command line for a file to open",
     [](Manager &m, char const *a) {
         // The cast gives null when the widget is missing or of another type, and nothing is
         // asked. The typed path comes back later as this manager's "Open" command, with the given
         // folder, or else PromptFolder, as the start for relative paths.
         if (auto *bar = dynamic_cast<CommandLineBar *>(m.m_gui.GetWidgetByName("CommandLine")))
             bar->WaitForPath("Open:", "", Arg(a).empty() ? m.PromptFolder() : Arg(a), "DocViewManager", "Open");
     },
     0, MayTake("folder")},
    // Panes.
    {"Split", "Show two panes, side by side (\"side\") or one above the other (\"above\")",
     [](Manager &m, char const *a) {
         // None must be refused here, since SplitPanes takes it as a request for a single pane.
         SplitDirection const direction = SplitDirectionNamed(a);
         if (direction == SplitDirection::None)
             return CommandValue::Failed("Split: say \"side\" or \"above\"");
         return m.SplitPanes(direction);
     },
     0, Takes("side|above")},
    {"Unsplit", "Show only the focused pane", [](Manager &m, char const *) { return m.UnsplitPanes(); }},
    {"ToggleSplit", "Split the documents side by side, or show one pane again",
     [](Manager &m, char const *) { return m.ToggleSplit(); }},
    {"FocusPane", "Give the keyboard to the first (1) or the second (2) pane",
     [](Manager &m, char const *a) { return m.FocusPane(std::atoi(Arg(a).c_str()) - 1); }, 0, Takes("1|2")},
    {"GetPanes", "The split, the focused pane and each pane's document, a line each",
     [](Manager &m, char const *) { return CommandValue::Text(m.DescribePanes()); }, kCommandInternal},
    {"GetPaneRect", "A pane's place in the window, \"left top width height\"",
     [](Manager &m, char const *a) {
         // Panes are counted from 1 in commands and from 0 inside. A missing or non-numeric
         // argument parses as 0 and becomes -1, which is no pane and gives the failure below.
         Widget const *pane = m.PaneWidget(std::atoi(Arg(a).c_str()) - 1);
         if (!pane)
             return CommandValue::Failed("There is no pane " + Arg(a));
         return CommandValue::Text(std::to_string(pane->Left()) + " " + std::to_string(pane->Top()) + " " +
                                   std::to_string(pane->Width()) + " " + std::to_string(pane->Height()));
     },
     kCommandInternal, Takes("1|2")},
    // Posted by the open dialog's thread so the frame loop runs and opens its files.
    {"WakeUp", "Let the frame loop run", [](Manager &, char const *) {}, kCommandInternal},
};

CommandValue DocViewManager::PromptForSavePath(char const *argument, bool copy)
{
    // The path in the argument is only the suggestion to start from, and for an untitled document
    // it may be just a folder. The typed answer arrives later as "PromptAnswer", which carries no
    // identity; AskForPathOnCommandLine remembers it in m_promptId.
    uint64_t id = 0;
    std::string path;
    if (!SplitIdAndPath(argument, id, path))
        return CommandValue::None();
    AskForPathOnCommandLine(id, copy, path);
    return CommandValue::Nothing();
}

// Static, so the catalogue can list the commands without a manager existing.
std::vector<CommandInfo> DocViewManager::DescribeOwnCommands()
{
    return DescribeCommands(kCommands);
}

CommandValue DocViewManager::HandleCommand(char const *sender, char const *command, char const *argument)
{
    // A script or a key run from the frames of a load asks only questions of the list it is
    // not yet in; what would open, close or switch documents waits for the end of the load.
    if (m_loadingView && command && strncasecmp(command, "Get", 3) != 0) {
        // Returns at once, so a refused command does not reach the base widget either. The prefix
        // test ignores case and looks only at the first three letters, so a new command that
        // changes anything must not have a name starting with "Get".
        ShowError("Still loading a file: wait for it, or press Escape to cancel the load");
        return CommandValue::Nothing();
    }
    // The table comes first, so an entry here takes precedence over a base widget command of the
    // same name.
    if (CommandValue value = RunCommand(kCommands, *this, command, argument); value.IsHandled())
        return value;
    return Widget::HandleCommand(sender, command, argument);
}

#include "docmanager/DocViewManager.h"

#include "commands/CommandReceiver.h"
#include "document/Document.h"
#include "docview/DocView.h"
#include "gui/CommandLineBar.h"
#include "gui/GuiManager.h"
#include "platform/Clipboard.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>

namespace {

bool Is(char const *command, char const *name)
{
    return strcasecmp(command, name) == 0;
}

std::string Arg(char const *argument)
{
    return argument ? argument : "";
}

// A dialog's answer names the document it was asked for: "<id>:<path>".
bool SplitIdAndPath(char const *argument, uint64_t &id, std::string &path)
{
    std::string const text = Arg(argument);
    size_t const colon = text.find(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    id = std::strtoull(text.substr(0, colon).c_str(), nullptr, 10);
    path = text.substr(colon + 1);
    return id != 0;
}

} // namespace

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

std::vector<uint64_t> DocViewManager::SelectedIds() const
{
    std::vector<uint64_t> ids;
    for (FileListRow const &row : m_rows)
        if (row.selected && row.docIndex >= 0)
            ids.push_back(m_docs[row.docIndex].id);
    return ids;
}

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
    for (uint64_t id : ids)
        CloseDoc(IndexOfId(id), true);
    RebuildFileList();
    m_scroll.m_targetY = 0.0;
    m_anchorRow = RowOfDoc(m_current);
    if (m_anchorRow >= 0)
        m_rows[m_anchorRow].selected = true;
}

void DocViewManager::ReloadIds(std::vector<uint64_t> const &ids, bool force)
{
    for (uint64_t id : ids)
        if (int const index = IndexOfId(id); index >= 0)
            ReloadDoc(index, force);
}

char *DocViewManager::HandleDocumentListCommand(char const *command, char const *argument, bool &handled)
{
    handled = true;
    int const count = Count();
    if (Is(command, "NextDoc") || Is(command, "PrevDoc")) {
        if (count > 0) {
            m_mruCursor = Is(command, "NextDoc") ? (m_mruCursor + 1) % count : (m_mruCursor + count - 1) % count;
            ShowDoc(DocAtRecentPosition(m_mruCursor));
        }
    } else if (Is(command, "CursorUp") || Is(command, "CursorDown")) {
        if (count > 0)
            ShowDoc(Is(command, "CursorUp") ? (m_current - 1 < 0 ? count - 1 : m_current - 1) : (m_current + 1) % count);
        m_gui.SetFocus(this);
    } else if (Is(command, "FirstDoc") || Is(command, "LastDoc")) {
        MakeDocCurrent(Is(command, "FirstDoc") ? 0 : count - 1);
        m_gui.SetFocus(this);
    } else if (Is(command, "MakeDocCurrent")) {
        MakeDocCurrent(std::atoi(Arg(argument).c_str()));
    } else if (Is(command, "VScroll")) {
        // Within the list: the glide never heads past either end.
        m_scroll.m_targetY = std::clamp(m_scroll.m_targetY + std::atoi(Arg(argument).c_str()), 0.0, ScrollEnd());
    } else if (Is(command, "GetAllSelectedFilenames")) {
        return CommandResultText(SelectedFilenames());
    } else if (Is(command, "GetAllFilenames")) {
        std::string all;
        for (std::string const &path : GetAllFilenames())
            all += (all.empty() ? "" : "\n") + path;
        return CommandResultText(all);
    } else if (Is(command, "GetRecoveredFilenames")) {
        // The documents holding unsaved work a previous run left, in list order.
        std::string all;
        for (int i = 0; i < Count(); ++i)
            if (IsRecovered(i))
                all += (all.empty() ? "" : "\n") + ViewAt(i)->GetDocument().GetFullPath();
        return CommandResultText(all);
    } else if (Is(command, "CopyAllSelectedFilenamesToClipboard")) {
        std::string names = SelectedFilenames();
        if (strcasecmp(Arg(argument).c_str(), "true") == 0)
            std::replace(names.begin(), names.end(), '/', '\\');
        SetClipboardText(names);
    } else if (Is(command, "SelectAll")) {
        for (FileListRow &row : m_rows)
            row.selected = row.docIndex >= 0;
    } else if (Is(command, "GiveFocusToDoc")) {
        if (DocView *view = ViewAt(m_current))
            m_gui.SetFocus(view);
    } else if (Is(command, "GetDocViewIndex")) {
        return CommandResultText(std::to_string(GetDocViewIndex(Arg(argument))));
    } else if (Is(command, "Open")) {
        return CommandResultText(std::to_string(OpenDoc(Arg(argument))));
    } else if (Is(command, "New")) {
        NewUntitledDoc();
    } else {
        handled = false;
    }
    return CommandNothing();
}

char *DocViewManager::HandleFileCommand(char const *command, char const *argument, bool &handled)
{
    handled = true;
    uint64_t id = 0;
    std::string path;
    if (Is(command, "Close")) {
        CloseDoc(m_current, true);
        RebuildFileList();
    } else if (Is(command, "CloseAll")) {
        HandleDocumentListCommand("SelectAll", nullptr, handled);
        CloseIds(SelectedIds());
    } else if (Is(command, "CloseSelected")) {
        CloseIds(SelectedIds());
    } else if (Is(command, "CloseAllInFolder")) {
        CloseIds(IdsInAnchorFolder());
    } else if (Is(command, "ReloadAllSelected") || Is(command, "RecloadAllSelected")) {
        ReloadIds(SelectedIds(), false);
    } else if (Is(command, "ReloadAllInFolder")) {
        ReloadIds(IdsInAnchorFolder(), false);
    } else if (Is(command, "ReloadFile")) {
        // A file rewritten by this editor (a replace across files): re-read its document.
        if (int const index = GetDocViewIndex(Arg(argument)); index >= 0)
            ReloadDoc(index, true);
    } else if (Is(command, "ReloadDoc")) {
        ReloadDoc(m_current, true);
    } else if (Is(command, "ReloadAll")) {
        std::vector<uint64_t> all;
        for (DocEntry const &entry : m_docs)
            all.push_back(entry.id);
        ReloadIds(all, false);
    } else if (Is(command, "OpenDialog")) {
        DocView const *view = ViewAt(m_current);
        StartOpenDialog(view ? view->GetDocument().GetPath().Directory() : "");
    } else if (Is(command, "OpenInThisFolder")) {
        if (m_anchorRow >= 0 && size_t(m_anchorRow) + 1 < m_rows.size() && m_rows[m_anchorRow + 1].docIndex >= 0)
            StartOpenDialog(m_docs[m_rows[m_anchorRow + 1].docIndex].view->GetDocument().GetPath().Directory());
    } else if (Is(command, "Delete")) {
        DeleteCurrentFile();
    } else if (Is(command, "Save")) {
        SaveDoc(m_current);
    } else if (Is(command, "SaveAs")) {
        SaveDocAs(m_current, Arg(argument));
    } else if (Is(command, "SaveACopy")) {
        SaveDocCopy(m_current, Arg(argument));
    } else if (Is(command, "SaveAsWithDialog") || Is(command, "SaveACopyWithDialog")) {
        SaveAsWithDialog(m_current, Is(command, "SaveACopyWithDialog"));
    } else if (Is(command, "SaveAll")) {
        SaveAll();
    } else if (Is(command, "SaveDocumentAs") && SplitIdAndPath(argument, id, path)) {
        EndDialogSave(id, SaveDocAs(IndexOfId(id), path));
    } else if (Is(command, "SaveDocumentCopy") && SplitIdAndPath(argument, id, path)) {
        EndDialogSave(id, SaveDocCopy(IndexOfId(id), path));
    } else if (Is(command, "SaveDialogClosed")) {
        EndDialogSave(std::strtoull(Arg(argument).c_str(), nullptr, 10), false);
    } else if ((Is(command, "PromptSaveAs") || Is(command, "PromptSaveCopy")) && SplitIdAndPath(argument, id, path)) {
        AskForPathOnCommandLine(id, Is(command, "PromptSaveCopy"), path);
    } else if (Is(command, "PromptAnswer")) {
        AnswerPrompt(Arg(argument));
    } else if (Is(command, "PromptOpen")) {
        if (auto *bar = dynamic_cast<CommandLineBar *>(m_gui.GetWidgetByName("CommandLine")))
            bar->WaitForPath("Open:", "", Arg(argument).empty() ? PromptFolder() : Arg(argument), "DocViewManager",
                             "Open");
    } else if (Is(command, "WakeUp")) {
        // Posted by the open dialog's thread so the frame loop runs and opens its files.
    } else {
        handled = false;
    }
    return CommandNothing();
}

char *DocViewManager::HandleCommand(char const *sender, char const *command, char const *argument)
{
    if (!command)
        return Widget::HandleCommand(sender, command, argument);
    bool handled = false;
    char *result = HandleDocumentListCommand(command, argument, handled);
    if (handled)
        return result;
    result = HandleFileCommand(command, argument, handled);
    if (handled)
        return result;
    return Widget::HandleCommand(sender, command, argument);
}

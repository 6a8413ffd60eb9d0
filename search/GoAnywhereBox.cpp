#include "search/GoAnywhereBox.h"

#include "commands/CommandSender.h"
#include "commands/StatusMessages.h"
#include "document/Document.h"
#include "docview/DocView.h"
#include "foundation/Service.h"
#include "gui/GuiManager.h"
#include "gui/OpenDocumentList.h"
#include "settings/RecentFiles.h"

namespace {

// The file of the current document, else the first open one, else the newest recent one:
// the project the box lists.
std::string FileForProject(std::vector<std::string> const &open, std::vector<std::string> const &recent)
{
    if (auto *view = dynamic_cast<DocView *>(Service<GuiManager>::Require().GetWidgetByName("CurrentDoc")))
        if (view->GetDocument().HasFile())
            return view->GetDocument().GetFullPath();
    if (!open.empty())
        return open.front();
    return recent.empty() ? std::string() : recent.front();
}

} // namespace

GoAnywhereBox::GoAnywhereBox(GuiManager &gui) : PickerBox("GoAnywhereBox", gui)
{
    // The last query of the previous run is offered selected, as after every close.
    m_box.SelectAll();
}

Command<GoAnywhereBox> const GoAnywhereBox::kCommands[] = {
    {"Open", "Go to a file, a line or a definition", [](GoAnywhereBox &b, char const *) { b.m_gui.SetModalWidget(&b); }},
    {"Close", "Close the go-anywhere box", [](GoAnywhereBox &b, char const *) { b.Close(); }},
    {"Next", "Mark the next file", [](GoAnywhereBox &b, char const *) { b.MoveMark(1); }, kCommandInternal},
    {"Prev", "Mark the previous file", [](GoAnywhereBox &b, char const *) { b.MoveMark(-1); }, kCommandInternal},
    {"EditBoxReturn", "Open the marked file", [](GoAnywhereBox &b, char const *) { b.ChooseMarked(); },
     kCommandInternal},
};

std::vector<CommandInfo> GoAnywhereBox::DescribeOwnCommands()
{
    return DescribeCommands(kCommands);
}

CommandValue GoAnywhereBox::RunOwnCommand(char const *command, char const *argument)
{
    return RunCommand(kCommands, *this, command, argument);
}

// ---- Opening and filtering

void GoAnywhereBox::Begin()
{
    m_openDocuments.clear();
    if (OpenDocumentList *open = Service<OpenDocumentList>::Get())
        m_openDocuments = open->GetOpenDocumentPaths();
    RecentFiles const *recent = Service<RecentFiles>::Get();
    m_recentFiles = recent ? recent->Paths() : std::vector<std::string>();
    std::string const file = FileForProject(m_openDocuments, m_recentFiles);
    m_root = FindProjectRoot(file);
    m_project.reset();
    m_projectTakenIn = false;
    m_list.SetSources(m_openDocuments, m_recentFiles, nullptr);
}

// The query stays, all selected, as it closes: the next opening offers it again, and the
// first letter typed (even in the frame of the opening key) replaces it.
void GoAnywhereBox::End()
{
    m_box.SelectAll();
}

// The walk publishes what it found so far now and then; a new list is taken in, a part
// each frame.
void GoAnywhereBox::AdvanceRows()
{
    if (m_root.empty())
        return;
    std::shared_ptr<ProjectFileList const> const project = m_projectIndex.Get(m_root);
    if (project == m_project && m_projectTakenIn)
        return;
    m_project = project;
    m_projectTakenIn = m_list.UpdateProject(m_project.get());
    Refilter(); // and the next frame comes at once for the rest
}

void GoAnywhereBox::Filter(std::string const &text)
{
    m_list.Filter(ParseGoAnywhereQuery(text).pattern, kMaxRows);
}

// ---- Commands

void GoAnywhereBox::ChooseMarked()
{
    int const marked = MarkedRow();
    if (marked < 0) {
        ShowError("No file matches '%s'", m_box.GetText().c_str());
        return;
    }
    std::string const path = m_list.Rows()[static_cast<size_t>(marked)].path;
    int const line = ParseGoAnywhereQuery(m_box.GetText()).line;
    m_box.PushHistory();
    Close();
    CommandValue const opened = SendCommand("GoAnywhereBox", "DocViewManager", "Open", path.c_str());
    if (opened.IsNone()) {
        ShowError("Nothing answered to open '%s'", path.c_str());
        return;
    }
    // A file that could not be opened leaves every document where it was.
    if (opened.IsFailed()) {
        ShowError("%s", opened.GetReason().c_str());
        return;
    }
    if (line > 0)
        SendCommandAndFree("GoAnywhereBox", "CurrentDoc", "GotoLine", std::to_string(line).c_str());
}

// ---- Render

std::vector<PickerRow> GoAnywhereBox::RowsToDraw() const
{
    std::vector<PickerRow> rows;
    for (GoAnywhereRow const &row : m_list.Rows())
        rows.push_back({&row.shown, &row.matched});
    return rows;
}

char const *GoAnywhereBox::EmptyText() const
{
    bool const walking = m_project && !m_project->complete;
    return walking ? "Looking for files\xE2\x80\xA6" : "No matching files";
}

GoAnywhereBox *InstallGoAnywhereBox(GuiManager &gui)
{
    GoAnywhereBox *box = gui.Adopt(std::make_unique<GoAnywhereBox>(gui));
    gui.AddModalBox(box);
    return box;
}

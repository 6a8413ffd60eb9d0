#include "search/GoAnywhereBox.h"

#include "commands/CommandSender.h"
#include "commands/StatusMessages.h"
#include "document/Document.h"
#include "docview/DocView.h"
#include "foundation/Service.h"
#include "gui/GuiManager.h"
#include "gui/OpenDocumentList.h"
#include "platform/FramePacer.h"
#include "search/PickerBox.h"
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

GoAnywhereBox::GoAnywhereBox(GuiManager &gui) : Widget("GoAnywhereBox", &gui, 20), m_gui(gui)
{
    SetHiddenState(HiddenState::Shown);
    // The last query of the previous run is offered selected, as after every close.
    m_box.SelectAll();
}

Widget *GoAnywhereBox::GetWidgetByName(char const *name)
{
    if (HasName(name))
        return this;
    return m_box.GetWidgetByName(name);
}

Command<GoAnywhereBox> const GoAnywhereBox::kCommands[] = {
    {"Open", "Go to a file, a line or a definition", [](GoAnywhereBox &b, char const *) { b.m_gui.SetModalWidget(&b); }},
    {"Close", "Close the go-anywhere box", [](GoAnywhereBox &b, char const *) { b.Close(); }},
    {"Next", "Mark the next file", [](GoAnywhereBox &b, char const *) { b.MoveMark(1); }, kCommandInternal},
    {"Prev", "Mark the previous file", [](GoAnywhereBox &b, char const *) { b.MoveMark(-1); }, kCommandInternal},
    {"EditBoxReturn", "Open the marked file", [](GoAnywhereBox &b, char const *) { b.OpenMarked(); },
     kCommandInternal},
};

std::vector<CommandInfo> GoAnywhereBox::DescribeOwnCommands()
{
    return DescribeCommands(kCommands);
}

CommandValue GoAnywhereBox::HandleCommand(char const *sender, char const *command, char const *argument)
{
    if (!command)
        return CommandValue::Nothing();
    if (RunCommand(kCommands, *this, command, argument).IsNone())
        m_box.HandleCommand(sender, command, argument);
    return CommandValue::Nothing();
}

void GoAnywhereBox::MoveMark(int step)
{
    int const rows = static_cast<int>(m_list.Rows().size());
    if (rows > 0)
        m_selected = (m_selected + rows + step) % rows;
}

// ---- Advance

void GoAnywhereBox::Advance()
{
    if (m_gui.GetModalWidget() != this) {
        if (m_active)
            End();
        return;
    }
    if (!m_active)
        Begin();
    Layout();
    m_box.AdvanceInput();
    TakeProjectFiles();
    if (m_box.GetText() != m_filteredText)
        Refilter();
    HandleMouse();
}

void GoAnywhereBox::Begin()
{
    m_active = true;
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
    // The text is what was typed since the box became modal, maybe in that same frame.
    Refilter();
}

// The query stays, all selected, as it closes: the next opening offers it again, and the
// first letter typed (even in the frame of the opening key) replaces it.
void GoAnywhereBox::End()
{
    m_active = false;
    m_box.SelectAll();
}

void GoAnywhereBox::Layout()
{
    LayOutPickerBox(*this, m_box, m_gui, m_list.Rows().size());
}

// The walk publishes what it found so far now and then; a new list is taken in, a part
// each frame.
void GoAnywhereBox::TakeProjectFiles()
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

void GoAnywhereBox::Refilter()
{
    m_filteredText = m_box.GetText();
    m_list.Filter(ParseGoAnywhereQuery(m_filteredText).pattern, kMaxRows);
    m_selected = 0;
    GetFramePacer().ResetCounter();
}

void GoAnywhereBox::HandleMouse()
{
    int const row = PickerRowClicked(*this, m_list.Rows().size());
    if (row == -2) {
        Close();
    } else if (row >= 0) {
        m_selected = row;
        OpenMarked();
    }
}

// ---- Commands

void GoAnywhereBox::Close()
{
    if (m_active)
        End();
    if (m_gui.GetModalWidget() == this)
        m_gui.SetModalWidget(nullptr);
}

void GoAnywhereBox::OpenMarked()
{
    // Enter may come in the frame of the last typed character, before its filtering.
    if (m_box.GetText() != m_filteredText)
        Refilter();
    std::vector<GoAnywhereRow> const &rows = m_list.Rows();
    if (m_selected < 0 || m_selected >= static_cast<int>(rows.size())) {
        ShowError("No file matches '%s'", m_box.GetText().c_str());
        return;
    }
    std::string const path = rows[static_cast<size_t>(m_selected)].path;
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

void GoAnywhereBox::Render()
{
    if (m_gui.GetModalWidget() != this)
        return;
    std::vector<PickerRow> rows;
    for (GoAnywhereRow const &row : m_list.Rows())
        rows.push_back({&row.shown, &row.matched});
    bool const walking = m_project && !m_project->complete;
    RenderPickerBox(*this, m_box, rows, m_selected, walking ? "Looking for files\xE2\x80\xA6" : "No matching files");
}

GoAnywhereBox *InstallGoAnywhereBox(GuiManager &gui)
{
    GoAnywhereBox *box = gui.Adopt(std::make_unique<GoAnywhereBox>(gui));
    gui.AddModalBox(box);
    return box;
}

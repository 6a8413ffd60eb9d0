#include "search/GoAnywhereBox.h"

#include "commands/CommandSender.h"
#include "commands/StatusMessages.h"
#include "docmanager/DocViewManager.h"
#include "docmanager/LanguageServers.h"
#include "document/Document.h"
#include "docview/DocView.h"
#include "foundation/Service.h"
#include "gui/GuiManager.h"
#include "gui/OpenDocumentList.h"
#include "settings/RecentFiles.h"

#include <cstdlib>
#include <strings.h>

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
    {"ListPlaces", "List places to go to, one \"path:line\" a line",
     [](GoAnywhereBox &b, char const *a) { b.ListPlaces(a ? a : ""); }, kCommandInternal, Takes("places")},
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

// The places (lines "path:line") instead of the files until the box closes: the targets of
// a definition found in several places.
void GoAnywhereBox::ListPlaces(std::string const &places)
{
    Close();
    size_t start = 0;
    while (start < places.size()) {
        size_t end = places.find('\n', start);
        if (end == std::string::npos)
            end = places.size();
        std::string const place = places.substr(start, end - start);
        start = end + 1;
        size_t const colon = place.rfind(':');
        if (colon == std::string::npos || colon == 0)
            continue;
        GoAnywhereRow row;
        row.path = place.substr(0, colon);
        row.shown = place;
        m_places.push_back({std::move(row), std::atoi(place.c_str() + colon + 1)});
    }
    if (!m_places.empty())
        m_gui.SetModalWidget(this);
}

std::vector<GoAnywhereRow> const &GoAnywhereBox::Rows() const
{
    if (!m_places.empty())
        return m_placeRows;
    return m_filter.starts_with("@") ? m_symbolRows : m_list.Rows();
}

void GoAnywhereBox::FilterPairs(std::vector<std::pair<GoAnywhereRow, int>> const &pairs, std::string const &text,
                                std::vector<GoAnywhereRow> &rows)
{
    rows.clear();
    for (auto const &[row, line] : pairs)
        if (strcasestr(row.shown.c_str(), text.c_str()) && rows.size() < kMaxRows)
            rows.push_back(row);
}

// Asked once per opening; the answer refilters when it comes, if the box is still open.
void GoAnywhereBox::AskForSymbols()
{
    m_symbolsAsked = true;
    LanguageServers *servers = FindLanguageServers();
    unsigned const opening = m_opening;
    bool const asked =
        servers && servers->RequestDocumentSymbols(FindDocViewManager(), [this, opening](std::vector<DocumentSymbol> symbols) {
            if (opening != m_opening || m_gui.GetModalWidget() != this)
                return;
            m_symbols.clear();
            for (DocumentSymbol const &symbol : symbols) {
                GoAnywhereRow row;
                row.path = symbol.path;
                row.shown = symbol.name + (symbol.kind.empty() ? "" : "  (" + symbol.kind + ")");
                m_symbols.push_back({std::move(row), symbol.line + 1});
            }
            Refilter();
        });
    if (!asked)
        ShowError("No language server lists the symbols of this document");
}

void GoAnywhereBox::Begin()
{
    if (!m_places.empty()) {
        m_root.clear(); // no project files beside the places
        return;
    }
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
    ++m_opening;
    m_places.clear();
    m_placeRows.clear();
    m_symbols.clear();
    m_symbolRows.clear();
    m_symbolsAsked = false;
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
    m_filter = text;
    if (!m_places.empty()) {
        FilterPairs(m_places, text, m_placeRows);
        return;
    }
    if (text.starts_with("@")) {
        // The symbols that hold the typed text, in their order.
        if (!m_symbolsAsked)
            AskForSymbols();
        FilterPairs(m_symbols, text.substr(1), m_symbolRows);
        return;
    }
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
    GoAnywhereRow const chosen = Rows()[static_cast<size_t>(marked)];
    std::string const path = chosen.path;
    int line = ParseGoAnywhereQuery(m_box.GetText()).line;
    for (auto const *pairs : {&m_places, &m_symbols})
        for (auto const &[place, placeLine] : *pairs)
            if (place.shown == chosen.shown && place.path == path)
                line = placeLine;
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
    for (GoAnywhereRow const &row : Rows())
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
    // The manager takes ownership; the pointer returned is only borrowed.
    GoAnywhereBox *box = gui.Adopt(std::make_unique<GoAnywhereBox>(gui));
    gui.AddModalBox(box);
    return box;
}

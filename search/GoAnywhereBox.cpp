#include "search/GoAnywhereBox.h"

#include "commands/CommandReceiver.h"
#include "commands/CommandSender.h"
#include "commands/StatusMessages.h"
#include "document/Document.h"
#include "docmanager/DocViewManager.h"
#include "docmanager/LanguageServers.h"
#include "docview/DocView.h"
#include "foundation/Bitmap.h"
#include "foundation/Service.h"
#include "foundation/TextRenderer.h"
#include "gui/GuiManager.h"
#include "gui/OpenDocumentList.h"
#include "gui/WidgetDrawing.h"
#include "platform/FramePacer.h"
#include "platform/InputManager.h"
#include "settings/RecentFiles.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

constexpr int kPadding = 8;

bool Is(char const *command, char const *name)
{
    return strcasecmp(command, name) == 0;
}

// The file of the current document, else the first open one, else the newest recent one:
// the project the box lists.
std::string FileForProject(std::vector<std::string> const &open, std::vector<std::string> const &recent)
{
    if (auto *view = dynamic_cast<DocView *>(Service<GuiManager>::Get() ? Service<GuiManager>::Get()->GetWidgetByName("CurrentDoc") : nullptr))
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
}

Widget *GoAnywhereBox::GetWidgetByName(char const *name)
{
    if (HasName(name))
        return this;
    return m_box.GetWidgetByName(name);
}

char *GoAnywhereBox::HandleCommand(char const *sender, char const *command, char const *argument)
{
    if (!command)
        return CommandNothing();
    int const rows = static_cast<int>(Rows().size());
    if (Is(command, "Open"))
        m_gui.SetModalWidget(this);
    else if (Is(command, "ListPlaces"))
        ListPlaces(argument ? argument : "");
    else if (Is(command, "Close"))
        Close();
    else if (Is(command, "Next") && rows > 0)
        m_selected = (m_selected + 1) % rows;
    else if (Is(command, "Prev") && rows > 0)
        m_selected = (m_selected + rows - 1) % rows;
    else if (Is(command, "EditBoxReturn"))
        OpenMarked();
    else if (!Is(command, "Next") && !Is(command, "Prev"))
        FreeCommandResult(m_box.HandleCommand(sender, command, argument));
    return CommandNothing();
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

// The places (lines "path:line") instead of the files until the box closes: the targets of
// a definition found in several places.
void GoAnywhereBox::ListPlaces(std::string const &places)
{
    if (m_active)
        End();
    m_places.clear();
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
    return m_filteredText.starts_with("@") ? m_symbolRows : m_list.Rows();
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
    bool const asked = servers && servers->RequestDocumentSymbols(FindDocViewManager(), [this, opening](std::vector<DocumentSymbol> symbols) {
        if (opening != m_opening || !m_active)
            return;
        m_symbols.clear();
        for (DocumentSymbol const &symbol : symbols) {
            GoAnywhereRow row;
            row.path = symbol.path;
            row.shown = symbol.name + (symbol.kind.empty() ? "" : "  (" + symbol.kind + ")");
            m_symbols.push_back({std::move(row), symbol.line + 1});
        }
        m_filteredText.clear(); // refiltered in the next frame
        GetFramePacer().ResetCounter();
    });
    if (!asked)
        ShowError("No language server lists the symbols of this document");
}

void GoAnywhereBox::Begin()
{
    m_active = true;
    if (!m_places.empty()) {
        m_root.clear(); // no project files beside the places
        Refilter();
        return;
    }
    m_openDocuments.clear();
    if (OpenDocumentList *open = Service<OpenDocumentList>::Get())
        m_openDocuments = open->GetOpenDocumentPaths();
    RecentFiles const *recent = Service<RecentFiles>::Get();
    m_recentFiles = recent ? recent->Paths() : std::vector<std::string>();
    std::string const file = FileForProject(m_openDocuments, m_recentFiles);
    m_root = file.empty() ? std::string() : FindProjectRoot(file);
    m_project.reset();
    m_projectTakenIn = false;
    m_list.SetSources(m_openDocuments, m_recentFiles, nullptr);
    // The text is what was typed since the box became modal, maybe in that same frame.
    Refilter();
}

// Emptied as it closes, so that letters typed with the opening key are kept next time.
void GoAnywhereBox::End()
{
    m_active = false;
    ++m_opening;
    m_places.clear();
    m_placeRows.clear();
    m_symbols.clear();
    m_symbolRows.clear();
    m_symbolsAsked = false;
    m_box.SetText("");
}

void GoAnywhereBox::Layout()
{
    int const clientWidth = m_gui.Width();
    int const width = std::clamp(clientWidth * 3 / 5, std::min(400, clientWidth - 50), std::max(clientWidth - 50, 100));
    int const rows = static_cast<int>(std::max<size_t>(Rows().size(), 1));
    int const height = RowHeight() * (rows + 1) + 3 * kPadding;
    SetRect((clientWidth - width) / 2, std::max((m_gui.Height() - height) / 3, 0), width, height);
    m_box.SetRect(Left() + kPadding, Top() + kPadding, width - 2 * kPadding, RowHeight());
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
    if (!m_places.empty() || m_filteredText.starts_with("@")) {
        // The places, or the symbols, that hold the typed text, in their order.
        if (m_places.empty() && !m_symbolsAsked)
            AskForSymbols();
        if (m_places.empty())
            FilterPairs(m_symbols, m_filteredText.substr(1), m_symbolRows);
        else
            FilterPairs(m_places, m_filteredText, m_placeRows);
        m_selected = 0;
        GetFramePacer().ResetCounter();
        return;
    }
    m_list.Filter(ParseGoAnywhereQuery(m_filteredText).pattern, kMaxRows);
    m_selected = 0;
    GetFramePacer().ResetCounter();
}

void GoAnywhereBox::HandleMouse()
{
    InputManager const *input = Service<InputManager>::Get();
    if (!input || !input->IsLeftButtonClicked())
        return;
    if (!IsMouseOver()) {
        Close();
        return;
    }
    int const row = (input->GetMouseY() - RowsTop()) / RowHeight();
    if (input->GetMouseY() >= RowsTop() && row < static_cast<int>(Rows().size())) {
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
    std::vector<GoAnywhereRow> const &rows = Rows();
    if (m_selected < 0 || m_selected >= static_cast<int>(rows.size())) {
        ShowError("No file matches '%s'", m_box.GetText().c_str());
        return;
    }
    std::string const path = rows[static_cast<size_t>(m_selected)].path;
    int line = ParseGoAnywhereQuery(m_box.GetText()).line;
    for (auto const *pairs : {&m_places, &m_symbols})
        for (auto const &[place, placeLine] : *pairs)
            if (place.shown == rows[static_cast<size_t>(m_selected)].shown && place.path == path)
                line = placeLine;
    m_box.PushHistory();
    Close();
    char *opened = SendCommand("GoAnywhereBox", "DocViewManager", "Open", path.c_str());
    if (!opened) {
        ShowError("Nothing answered to open '%s'", path.c_str());
        return;
    }
    FreeCommandResult(opened);
    if (line > 0)
        SendCommandAndFree("GoAnywhereBox", "CurrentDoc", "GotoLine", std::to_string(line).c_str());
}

// ---- Render

int GoAnywhereBox::RowHeight() const
{
    return GuiLineHeight() + 4;
}

int GoAnywhereBox::RowsTop() const
{
    return Top() + 2 * kPadding + RowHeight();
}

void GoAnywhereBox::Render()
{
    if (m_gui.GetModalWidget() != this)
        return;
    ScopedClip clip(Left(), Top(), Width(), Height());
    GuiColours const &colours = CurrentGuiColours();
    DrawFilledRect(Left(), Top(), Width(), Height(), colours.frame);
    m_box.Draw(true);
    std::vector<GoAnywhereRow> const &rows = Rows();
    int const listTop = RowsTop();
    FillBackground(Left() + kPadding, listTop - 2, Width() - 2 * kPadding, Height() - (listTop - Top()) - kPadding + 4,
                   true);
    if (rows.empty()) {
        SetTextColour(colours.textComment);
        bool const walking = m_project && !m_project->complete;
        DrawString(GetPropFont(), Left() + 2 * kPadding, listTop, walking ? "Looking for files\xE2\x80\xA6" : "No matching files");
        return;
    }
    for (size_t i = 0; i < rows.size(); ++i)
        RenderRow(rows[i], listTop + static_cast<int>(i) * RowHeight(), static_cast<int>(i) == m_selected);
}

// The row's text with its matched characters drawn again in the keyword colour.
void GoAnywhereBox::RenderRow(GoAnywhereRow const &row, int y, bool marked)
{
    GuiColours const &colours = CurrentGuiColours();
    TextRenderer const *font = GetPropFont();
    if (marked)
        DrawFilledRect(Left() + kPadding + 1, y - 1, Width() - 2 * kPadding - 2, RowHeight() - 2, colours.selection);
    int const x = Left() + 2 * kPadding;
    SetTextColour(colours.textNormal);
    DrawString(font, x, y, row.shown.c_str());
    SetTextColour(colours.textKeyword);
    for (size_t at : row.matched) {
        int const before = TextWidth(font, row.shown.c_str(), static_cast<int>(at));
        size_t const length = std::min<size_t>(row.shown.size() - at, 4);
        size_t end = at + 1;
        while (end < at + length && (static_cast<unsigned char>(row.shown[end]) & 0xC0) == 0x80)
            ++end; // the rest of a UTF-8 character
        DrawString(font, x + before, y, row.shown.c_str() + at, static_cast<int>(end - at));
    }
}

GoAnywhereBox *InstallGoAnywhereBox(GuiManager &gui)
{
    GoAnywhereBox *box = gui.Adopt(std::make_unique<GoAnywhereBox>(gui));
    gui.AddModalBox(box);
    return box;
}

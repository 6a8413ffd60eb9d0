#include "search/FindBar.h"

#include "commands/CommandArguments.h"
#include "commands/CommandSender.h"
#include "commands/PostedCommands.h"
#include "commands/StatusMessages.h"
#include "document/Document.h"
#include "docview/DocView.h"
#include "foundation/MessageBox.h"
#include "foundation/Path.h"
#include "foundation/Service.h"
#include "foundation/TextRenderer.h"
#include "gui/GuiManager.h"
#include "gui/WidgetDrawing.h"
#include "platform/InputManager.h"
#include "search/ResultsView.h"

#include <algorithm>
#include <chrono>
#include <strings.h>

namespace {

bool Is(char const *command, char const *name)
{
    return strcasecmp(command, name) == 0;
}

constexpr int kHeights[] = {48, 48, 70, 92};
constexpr int kEditLeft = 60;
// The frame's share of a run across files.
constexpr auto kFrameBudget = std::chrono::milliseconds(2);

int TickWidth(char const *label)
{
    return TextWidth(GetPropFont(), label) + 14;
}

} // namespace

FindBar::FindBar(Widget *parent) : Widget("FindBar", parent, 20)
{
    SetHiddenState(HiddenState::Hidden);
    SetStretch(false);
    m_matchCase.SetLabel("Match case");
    m_matchCase.SetHotkey(6);
    m_backwards.SetLabel("Backwards");
    m_backwards.SetHotkey(0);
    m_wholeWord.SetLabel("Whole word only");
    m_wholeWord.SetHotkey(6);
    m_regex.SetLabel("Regex");
    m_regex.SetHotkey(4);
    m_openFiles.SetLabel("Search open files only");
    m_openFiles.SetHotkey(7);
    ApplyMode(FindInDocument);
}

FindBar::~FindBar() = default;

FindOptions FindBar::Options() const
{
    return {m_matchCase.IsTicked(), m_backwards.IsTicked() && m_mode < FindInFiles, m_wholeWord.IsTicked(),
            m_regex.IsTicked()};
}

bool FindBar::OpenFilesOnly() const
{
    return m_mode >= FindInFiles && m_openFiles.IsTicked();
}

int FindBar::EditBoxCount() const
{
    int const count = m_mode + 1;
    return OpenFilesOnly() ? count - 2 : count;
}

Document *FindBar::CurrentDocument()
{
    GuiManager *gui = Service<GuiManager>::Get();
    auto *view = gui ? dynamic_cast<DocView *>(gui->GetWidgetByName("CurrentDoc")) : nullptr;
    return view ? &view->GetDocument() : nullptr;
}

ResultsView *FindBar::FindResultsView()
{
    GuiManager *gui = Service<GuiManager>::Get();
    return gui ? dynamic_cast<ResultsView *>(gui->GetWidgetByName("SearchResultsView")) : nullptr;
}

// ---- Modes, opening and closing

void FindBar::SetMode(int mode)
{
    if (mode < 0 || mode > ReplaceInFiles) {
        ShowError("Invalid mode passed to FindBar::SetMode");
        return;
    }
    ApplyMode(mode);
    Open();
}

void FindBar::ApplyMode(int mode)
{
    m_mode = mode;
    switch (mode) {
    case FindInDocument:
        m_active = {&m_find};
        m_ticks = {&m_matchCase, &m_wholeWord, &m_backwards, &m_regex};
        m_buttons = {&m_findNextButton};
        m_labels = {"Find:"};
        break;
    case ReplaceInDocument:
        m_active = {&m_find, &m_replace};
        m_ticks = {&m_matchCase, &m_wholeWord, &m_backwards, &m_regex};
        m_buttons = {&m_findNextButton, &m_replaceButton, &m_replaceAllButton};
        m_labels = {"Find:", "Replace:"};
        break;
    case FindInFiles:
        m_active = {&m_find, &m_path, &m_filePattern};
        m_ticks = {&m_matchCase, &m_wholeWord, &m_regex, &m_openFiles};
        m_buttons = {&m_cdButton, &m_browseButton, &m_goButton};
        m_labels = {"Find:", "Path:", "File filter:"};
        break;
    default:
        m_active = {&m_find, &m_replace, &m_path, &m_filePattern};
        m_ticks = {&m_matchCase, &m_wholeWord, &m_regex, &m_openFiles};
        m_buttons = {&m_cdButton, &m_browseButton, &m_goButton};
        m_labels = {"Find:", "Replace:", "Path:", "File filter:"};
        break;
    }
    SetPreferredHeight(kHeights[mode]);
    m_focused = 0;
}

void FindBar::Open()
{
    if (Document *doc = CurrentDocument()) {
        int x0, y0, x1, y1;
        std::string text = doc->GetSelection(x0, y0, x1, y1) ? doc->GetText(x0, y0, x1, y1)
                                                             : doc->GetWordAtCursor(doc->m_cursorX, doc->m_cursorY);
        if (!text.empty() && text.find('\n') == std::string::npos) {
            m_find.SetText(text);
            m_find.PushHistory();
        }
    }
    m_find.SelectAll();
    SetHiddenState(HiddenState::BeingShown);
    if (GuiManager *gui = Service<GuiManager>::Get())
        gui->SetFocus(this);
    LayOutParent();
}

void FindBar::Close()
{
    if (IsRunning()) {
        StopRun();
        return;
    }
    SetHiddenState(HiddenState::Hidden);
    GuiManager *gui = Service<GuiManager>::Get();
    if (gui && gui->GetFocus() == this)
        gui->SetFocus(nullptr);
    LayOutParent();
}

void FindBar::LayOutParent()
{
    if (Widget *parent = GetParent())
        parent->SetRect(parent->Left(), parent->Top(), parent->Width(), parent->Height());
}

void FindBar::MoveFocus(int step)
{
    int const count = EditBoxCount();
    int const next = ((m_focused + step) % count + count) % count;
    if (next == m_focused)
        return;
    m_focused = next;
    FocusedEditBox()->SelectAll();
}

// ---- Commands

char *FindBar::HandleCommand(char const *sender, char const *command, char const *argument)
{
    if (IsRunning() && !Is(command, "close") && !Is(command, "stop")) {
        ShowError(m_mode == FindInFiles ? "Find-in-files is busy. Command ignored."
                                        : "Replace-in-files is busy. Command ignored.");
        return nullptr;
    }
    if (Is(command, "insert_text"))
        return FocusedEditBox()->HandleCommand(sender, command, argument);
    return RunCommand(command, argument) ? CommandNothing() : nullptr;
}

bool FindBar::RunCommand(char const *command, char const *argument)
{
    if (Is(command, "FindNextButton") || Is(command, "FindInDoc"))
        FindNext(GetBoolArg(argument, "directionInverse"));
    else if (Is(command, "ReplaceButton") || Is(command, "ReplaceInDoc"))
        Replace(false);
    else if (Is(command, "ReplaceAllButton") || Is(command, "ReplaceAllInDoc"))
        Replace(true);
    else if (Is(command, "GoButton"))
        StartRun();
    else if (Is(command, "EditBoxReturn")) {
        if (m_mode == FindInDocument)
            FindNext(false);
        else if (m_mode == ReplaceInDocument)
            Replace(false);
        else
            StartRun();
    } else if (Is(command, "close"))
        Close();
    else if (Is(command, "stop"))
        StopRun();
    else if (Is(command, "open"))
        Open();
    else if (Is(command, "toggleHidden"))
        IsHidden() ? Open() : Close();
    else if (Is(command, "setMode"))
        SetMode(GetIntArg(argument, "mode", -1));
    else if (Is(command, "NextEditBox"))
        MoveFocus(1);
    else if (Is(command, "PrevEditBox"))
        MoveFocus(-1);
    else if (Is(command, "CdButton"))
        SetPathToCurrentFolder();
    else if (Is(command, "BrowseButton"))
        BrowseForFolder();
    else if (Is(command, "FolderChosen"))
        m_path.SetText(argument ? argument : "");
    else
        return false;
    return true;
}

void FindBar::Show(FindOutcome const &outcome)
{
    if (outcome.message.empty())
        return;
    if (outcome.isError)
        ShowError("%s", outcome.message.c_str());
    else
        ShowMessage("%s", outcome.message.c_str());
}

std::unique_ptr<SearchRegex> FindBar::BuildPattern()
{
    m_find.PushHistory();
    std::string message;
    std::unique_ptr<SearchRegex> regex = CompileFindPattern(m_find.GetText(), Options(), message);
    if (!regex)
        ShowMessage("%s", message.c_str());
    return regex;
}

void FindBar::FindNext(bool invert)
{
    Document *doc = CurrentDocument();
    if (!doc || m_mode > ReplaceInDocument)
        return;
    if (std::unique_ptr<SearchRegex> regex = BuildPattern())
        Show(FindNextInDocument(*doc, *regex, Options(), invert));
}

void FindBar::Replace(bool all)
{
    Document *doc = CurrentDocument();
    if (!doc || m_mode != ReplaceInDocument)
        return;
    std::unique_ptr<SearchRegex> regex = BuildPattern();
    if (!regex)
        return;
    m_replace.PushHistory();
    std::string const replacement = m_replace.GetText();
    Show(all ? ReplaceAllInDocument(*doc, *regex, replacement, Options())
             : ::ReplaceInDocument(*doc, *regex, replacement, Options()));
}

void FindBar::SetPathToCurrentFolder()
{
    if (Document *doc = CurrentDocument(); doc && doc->HasFile()) {
        std::string folder = doc->GetPath().Directory();
        NormalisePath(folder);
        m_path.SetText(folder);
    }
}

// The dialog runs on a thread of its own; the chosen folder comes back as "FolderChosen".
// A cancelled dialog leaves the Path box as it was.
void FindBar::BrowseForFolder()
{
    m_path.PushHistory();
    if (!m_dialogs)
        m_dialogs = std::make_unique<FileDialogRunner>();
    FileDialogRequest request;
    request.kind = FileDialogKind::Folder;
    request.folder = m_path.GetText();
    m_dialogs->Start(request, [](FileDialogResult result) {
        if (result.outcome == FileDialogOutcome::Chosen && !result.paths.empty()) {
            std::string folder = result.paths.front();
            NormalisePath(folder);
            PostCommand("FindBar", "FindBar", "FolderChosen", folder.c_str());
        } else if (result.outcome != FileDialogOutcome::Cancelled) {
            PostCommand("FindBar", "StatusBar", "ShowError", "Browse for folder failed");
        }
    });
}

// ---- The run across files

void FindBar::StartRun()
{
    ResultsView *view = FindResultsView();
    if (!view) {
        ShowError("Search results view not found");
        return;
    }
    m_find.PushHistory();
    m_path.PushHistory();
    m_filePattern.PushHistory();
    m_replace.PushHistory();
    FilesRunRequest request;
    request.replace = m_mode == ReplaceInFiles;
    request.openFilesOnly = OpenFilesOnly();
    request.root = m_path.GetText();
    NormalisePath(request.root);
    if (request.root.empty() && !request.openFilesOnly) {
        ShowError("Enter the folder to search in the Path box");
        return;
    }
    request.filter = m_filePattern.GetText();
    request.pattern = m_find.GetText();
    request.replacement = m_replace.GetText();
    request.options = Options();
    if (request.replace && !ConfirmReplaceInFiles(request))
        return;
    if (GuiManager *gui = Service<GuiManager>::Get())
        gui->Show("SearchResultsView");
    std::string error;
    m_run = FilesRun::Start(request, view->Results(), m_documents, error);
    view->SetCursorLine(0);
    if (!error.empty())
        ShowMessage("%s", error.c_str());
}

// No answer but Yes starts it (a program that cannot ask gets No).
bool FindBar::ConfirmReplaceInFiles(FilesRunRequest const &request)
{
    if (ShowMessageBox("Replace in files", ReplaceInFilesQuestion(request), MessageBoxButtons::YesNo) ==
        MessageBoxAnswer::Yes)
        return true;
    ShowMessage("Replace in files cancelled");
    return false;
}

void FindBar::StopRun()
{
    if (m_run)
        m_run->Stop();
    m_run.reset();
}

// Takes results until the batch or the frame's share of time runs out.
void FindBar::AdvanceRun()
{
    if (m_run->AdvanceFrame(kEventsPerFrame, kFrameBudget))
        return;
    m_run.reset();
    if (ResultsView *view = FindResultsView())
        view->SetCursorLine(0);
}

// ---- Layout, input and drawing

void FindBar::SetRect(int left, int top, int width, int height)
{
    Widget::SetRect(left, top, width, height);
    LayOutRows();
}

void FindBar::LayOutRows()
{
    int const L = Left(), T = Top(), W = Width();
    int const boxHeight = GuiLineHeight() + 5;
    int const iconWidth = 16;
    m_closeButton.SetRect(L + W - iconWidth - 4, T + 3, iconWidth, iconWidth);
    // The tick boxes in one row from the right, the last one below it in modes 0, 2 and 3.
    int x = L + W - iconWidth - 9;
    bool const twoRows = m_mode != ReplaceInDocument;
    for (size_t i = 0; i < m_ticks.size(); ++i) {
        TickBox *tick = m_ticks[i];
        bool const second = twoRows && i == m_ticks.size() - 1;
        int const w = TickWidth(tick == &m_matchCase ? "Match case" : tick == &m_backwards ? "Backwards"
                                : tick == &m_wholeWord ? "Whole word only" : tick == &m_regex ? "Regex"
                                                                                             : "Search open files only");
        if (second) {
            tick->SetRect(L + W - iconWidth - w - 9, T + 29, w, 12);
        } else {
            x -= w + (i ? 16 : 0);
            tick->SetRect(x, T + 7, w, 12);
        }
    }
    int const rowsLeft = x;
    int const boxWidth = std::max(40, rowsLeft - (L + kEditLeft) - (m_mode < FindInFiles ? 25 : 10));
    for (size_t i = 0; i < m_active.size(); ++i)
        m_active[i]->SetRect(L + kEditLeft, T + 3 + 22 * static_cast<int>(i), boxWidth, boxHeight);
    int const lastRow = T + 3 + 22 * static_cast<int>(m_active.size() - 1);
    if (m_mode == FindInDocument) {
        m_findNextButton.SetRect(rowsLeft, T + 25, 70, 18);
    } else if (m_mode == ReplaceInDocument) {
        int const m = std::max(0, (L + W - rowsLeft - 215) / 2);
        m_findNextButton.SetRect(rowsLeft, T + 25, 70, 18);
        m_replaceButton.SetRect(rowsLeft + m + 70, T + 25, 70, 18);
        m_replaceAllButton.SetRect(rowsLeft + 2 * m + 140, T + 25, 70, 18);
    } else {
        int const pathRow = m_path.Top();
        m_cdButton.SetRect(rowsLeft - 2, pathRow, 15, 15);
        m_browseButton.SetRect(rowsLeft + 20, pathRow, 15, 15);
        m_goButton.SetRect(rowsLeft + (L + W - rowsLeft - 75) / 2, lastRow + 1, 70, 18);
    }
}

void FindBar::AdvanceControls()
{
    if (OpenFilesOnly() && m_focused >= EditBoxCount())
        m_focused = EditBoxCount() - 1;
    for (TickBox *tick : m_ticks)
        tick->Advance();
    for (TextButton *button : m_buttons)
        if (!OpenFilesOnly() || button == &m_goButton)
            button->Advance();
    InputManager *input = Service<InputManager>::Get();
    if (input && input->IsLeftButtonPressed()) {
        for (int i = 0; i < EditBoxCount(); ++i) {
            EditBox *box = m_active[static_cast<size_t>(i)];
            if (i != m_focused && box->IsMouseOver()) {
                m_focused = i;
                box->SelectAll();
                box->IgnoreThisPress();
                if (GuiManager *gui = Service<GuiManager>::Get())
                    gui->SetFocus(this);
            }
        }
    }
    FocusedEditBox()->AdvanceInput();
    if (m_closeButton.IsClicked())
        Close();
}

void FindBar::Advance()
{
    if (IsHidden())
        return;
    if (m_run) {
        AdvanceRun();
        return;
    }
    AdvanceControls();
}

void FindBar::RenderProgress()
{
    int const lineHeight = GuiLineHeight();
    int const c = Top() + (Height() - lineHeight) / 2;
    SetTextColour(CurrentGuiColours().textNormal);
    DrawStringF(GetPropFont(), Left() + 20, c - 12, "Considering %s", m_run->CurrentFile().c_str());
    for (int bold = 0; bold < 2; ++bold)
        DrawString(GetPropFont(), Left() + 20 + bold, c + 12, "Press Esc to stop");
}

void FindBar::RenderControls()
{
    GuiColours const &colours = CurrentGuiColours();
    SetTextColour(colours.textNormal);
    for (size_t i = 0; i < m_labels.size(); ++i)
        DrawString(GetPropFont(), Left() + 10, m_active[i]->Top() + 2, m_labels[i]);
    for (TickBox *tick : m_ticks)
        tick->Render();
    for (TextButton *button : m_buttons)
        if (!OpenFilesOnly() || button == &m_goButton)
            button->Render();
    for (int i = 0; i < static_cast<int>(m_active.size()); ++i)
        m_active[static_cast<size_t>(i)]->Draw(i == m_focused && IsFocused());
    m_closeButton.Render();
}

void FindBar::Render()
{
    FillBackground(Left(), Top(), Width(), Height(), IsFocused());
    if (m_run)
        RenderProgress();
    else
        RenderControls();
}

Widget *FindBar::GetWidgetByName(char const *name)
{
    if (HasName(name))
        return this;
    for (TickBox *tick : {&m_matchCase, &m_backwards, &m_wholeWord, &m_regex, &m_openFiles})
        if (tick->HasName(name))
            return tick;
    if (Is(name, "EditBox"))
        return FocusedEditBox();
    for (EditBox *box : m_active)
        if (box->HasName(name))
            return box;
    return nullptr;
}

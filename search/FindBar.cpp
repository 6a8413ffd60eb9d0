/*
 * Runs the find bar: its text boxes, tick boxes and buttons for finding and replacing in the
 * current document or across files. ApplyMode picks the controls of one of four modes into lists
 * that layout, input and drawing all walk. Commands reach HandleCommand and the kCommands table;
 * document searches finish at once, while StartRun creates a FilesRun that Advance feeds every
 * frame. While m_run exists it replaces the controls with a progress display, and AdvanceRun or
 * StopRun drops it at the end. Otherwise Advance also keeps the match marks and count in step with
 * the Find box.
 */
#include "search/FindBar.h"

#include "commands/CommandArguments.h"
#include "commands/CommandSender.h"
#include "commands/CommandTable.h"
#include "commands/PostedCommands.h"
#include "commands/StatusMessages.h"
#include "document/Document.h"
#include "docview/DocView.h"
#include "foundation/MessageBox.h"
#include "foundation/Path.h"
#include "foundation/ProjectRoot.h"
#include "foundation/Service.h"
#include "foundation/TextRenderer.h"
#include "foundation/UiScale.h"
#include "gui/GuiManager.h"
#include "gui/WidgetDrawing.h"
#include "platform/InputManager.h"
#include "docview/MatchMarks.h"
#include "search/ResultsView.h"
#include "docmanager/FileDialogSetting.h"

#include <algorithm>
#include <chrono>
#include <strings.h>

namespace {

// Indexed by mode. From the second row of boxes on, each further row adds 22, the row pitch used
// in LayOutRows: 48, 70, 92.
constexpr ScaledLength kHeights[] = {{48}, {48}, {70}, {92}};
// Leaves room for the labels, which RenderControls draws to the left of the boxes.
constexpr ScaledLength kEditLeft{60};
// The frame's share of a run across files.
constexpr auto kFrameBudget = std::chrono::milliseconds(2);

int TickWidth(char const *label)
{
    // The extra 14 is for the box beside its label.
    return TextWidth(GetPropFont(), label) + ScaledPixels(14);
}

// Shared by the constructor and LayOutRows, so the width measured there fits the label shown.
constexpr char const *kIncludeIgnoredLabel = "Include ignored files";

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
    m_includeIgnored.SetLabel(kIncludeIgnoredLabel);
    m_includeIgnored.SetHotkey(8);
    // Fills the control lists, so that they and the focused box are usable before the bar is first
    // opened.
    ApplyMode(FindInDocument);
}

FindBar::~FindBar()
{
    // The marks are set outside the bar through SetMatchMarks, so destroying the bar alone would
    // not take them away.
    ClearMatchMarks();
}

FindOptions FindBar::Options() const
{
    // The Backwards box keeps its tick when a files mode hides it, so the mode is tested too. The
    // values are matched by position: a change to the order in FindOptions needs one here.
    return {m_matchCase.IsTicked(), m_backwards.IsTicked() && m_mode < FindInFiles, m_wholeWord.IsTicked(),
            m_regex.IsTicked()};
}

bool FindBar::OpenFilesOnly() const
{
    // The tick box belongs to the files modes only; a tick left over from one must not affect
    // searches in the document.
    return m_mode >= FindInFiles && m_openFiles.IsTicked();
}

// Counts the boxes that can take the focus. Mode 2 has 3 boxes, but with only open files searched
// the path and the filter do not apply, which leaves 1; mode 3 goes from 4 to 2.
int FindBar::EditBoxCount() const
{
    int const count = m_mode + 1;
    return OpenFilesOnly() ? count - 2 : count;
}

Document *FindBar::CurrentDocument()
{
    // Looked up by name on each call instead of kept, so no pointer to a closed view stays behind.
    // The answer is null when there is no such widget or it is not a DocView, and callers must
    // handle that.
    auto *view = dynamic_cast<DocView *>(Service<GuiManager>::Require().GetWidgetByName("CurrentDoc"));
    return view ? &view->GetDocument() : nullptr;
}

ResultsView *FindBar::FindResultsView()
{
    return dynamic_cast<ResultsView *>(Service<GuiManager>::Require().GetWidgetByName("SearchResultsView"));
}

// ---- Modes, opening and closing

void FindBar::SetMode(int mode)
{
    // The mode indexes kHeights, so it must be checked before ApplyMode. A "setMode" without its
    // argument arrives as -1 and ends here.
    if (mode < 0 || mode > ReplaceInFiles) {
        ShowError("Invalid mode passed to FindBar::SetMode");
        return;
    }
    ApplyMode(mode);
    Open();
}

// The order in these lists matters. m_labels goes with m_active index by index, the path and
// filter boxes must come last for EditBoxCount to drop them, and the last tick box is the one
// LayOutRows may move to a second row.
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
        m_ticks = {&m_matchCase, &m_wholeWord, &m_regex, &m_includeIgnored, &m_openFiles};
        m_buttons = {&m_cdButton, &m_browseButton, &m_goButton};
        m_labels = {"Find:", "Path:", "File filter:"};
        break;
    default:
        m_active = {&m_find, &m_replace, &m_path, &m_filePattern};
        m_ticks = {&m_matchCase, &m_wholeWord, &m_regex, &m_includeIgnored, &m_openFiles};
        m_buttons = {&m_cdButton, &m_browseButton, &m_goButton};
        m_labels = {"Find:", "Replace:", "Path:", "File filter:"};
        break;
    }
    SetPreferredHeight(kHeights[mode]);
    // The new mode may have fewer boxes than the old one, so the old index could lie past the end.
    m_focused = 0;
}

void FindBar::Open()
{
    // The Find box starts with the selection, or else with the word at the cursor. Empty text or
    // text over several lines is passed over, and the box keeps what it had.
    if (Document *doc = CurrentDocument()) {
        int x0, y0, x1, y1;
        std::string text = doc->GetSelection(x0, y0, x1, y1) ? doc->GetText(x0, y0, x1, y1)
                                                             : doc->GetWordAtCursor(doc->CursorX(), doc->CursorY());
        if (!text.empty() && text.find('\n') == std::string::npos) {
            m_find.SetText(text);
            m_find.PushHistory();
        }
    }
    m_find.SelectAll();
    // Reads m_mode, so SetMode must apply the mode before it opens the bar.
    StartPathAtProjectRoot();
    SetHiddenState(HiddenState::BeingShown);
    Service<GuiManager>::Require().SetFocus(this);
    // The bar's height may have changed with the mode or with being shown, so the parent has to
    // share out its space again.
    LayOutParent();
}

void FindBar::Close()
{
    // During a run the first close only stops it and leaves the bar open; the next one hides the
    // bar.
    if (IsRunning()) {
        StopRun();
        return;
    }
    SetHiddenState(HiddenState::Hidden);
    ClearMatchMarks();
    GuiManager &gui = Service<GuiManager>::Require();
    // The focus is given up only when the bar holds it, so closing does not take it from another
    // widget.
    if (gui.GetFocus() == this)
        gui.SetFocus(nullptr);
    LayOutParent();
}

void FindBar::LayOutParent()
{
    // Sets the parent's own rectangle again, unchanged, to make it place its children anew.
    if (Widget *parent = GetParent())
        parent->SetRect(parent->Left(), parent->Top(), parent->Width(), parent->Height());
}

void FindBar::MoveFocus(int step)
{
    int const count = EditBoxCount();
    // Wraps at both ends. The count is added because % keeps the sign in C++: from box 0 of 3 a
    // step of -1 gives -1, then 2.
    int const next = ((m_focused + step) % count + count) % count;
    if (next == m_focused)
        return;
    m_focused = next;
    FocusedEditBox()->SelectAll();
}

// ---- Commands

Command<FindBar> const FindBar::kCommands[] = {
    {"FindNextButton", "Find the next match",
     [](FindBar &b, char const *a) { b.FindNext(GetBoolArg(a, "directionInverse")); }, kCommandInternal,
     MayTake("directionInverse=true")},
    {"FindInDoc", "Find the next match in the document",
     [](FindBar &b, char const *a) { b.FindNext(GetBoolArg(a, "directionInverse")); }, 0,
     MayTake("directionInverse=true")},
    {"ReplaceButton", "Replace the match and find the next", [](FindBar &b, char const *) { b.Replace(false); },
     kCommandInternal},
    {"ReplaceInDoc", "Replace the match and find the next", [](FindBar &b, char const *) { b.Replace(false); }},
    {"ReplaceAllButton", "Replace every match", [](FindBar &b, char const *) { b.Replace(true); }, kCommandInternal},
    {"ReplaceAllInDoc", "Replace every match in the document", [](FindBar &b, char const *) { b.Replace(true); }},
    {"SelectAllMatches", "Select every match in the document and go back to it",
     [](FindBar &b, char const *) { b.SelectAllMatches(); }},
    {"GoButton", "Start the search across files", [](FindBar &b, char const *) { b.StartRun(); }},
    {"EditBoxReturn", "Enter in one of the find bar's boxes",
     [](FindBar &b, char const *) {
         // Enter does the main action of the mode: find, replace one match, or start the run.
         if (b.m_mode == FindInDocument)
             b.FindNext(false);
         else if (b.m_mode == ReplaceInDocument)
             b.Replace(false);
         else
             b.StartRun();
     },
     kCommandInternal},
    {"close", "Close the find bar (or stop its search)", [](FindBar &b, char const *) { b.Close(); }},
    {"stop", "Stop the search across files", [](FindBar &b, char const *) { b.StopRun(); }},
    {"open", "Show the find bar", [](FindBar &b, char const *) { b.Open(); }},
    {"toggleHidden", "Show or hide the find bar",
     [](FindBar &b, char const *) { b.IsHidden() ? b.Open() : b.Close(); }},
    {"setMode", "Show the find bar: 0 find, 1 replace, 2 find in files, 3 replace in files",
     [](FindBar &b, char const *a) { b.SetMode(GetIntArg(a, "mode", -1)); }, 0, Takes("mode=0..3")},
    {"NextEditBox", "Move to the find bar's next box", [](FindBar &b, char const *) { b.MoveFocus(1); },
     kCommandInternal},
    {"PrevEditBox", "Move to the find bar's previous box", [](FindBar &b, char const *) { b.MoveFocus(-1); },
     kCommandInternal},
    {"CdButton", "Search the current document's folder", [](FindBar &b, char const *) { b.SetPathToCurrentFolder(); },
     kCommandInternal},
    {"BrowseButton", "Choose the folder to search in a dialog", [](FindBar &b, char const *) { b.BrowseForFolder(); },
     kCommandInternal},
    {"FolderChosen", "The folder a dialog chose", [](FindBar &b, char const *a) { b.m_path.SetText(a ? a : ""); },
     kCommandInternal, Takes("folder")},
};

std::vector<CommandInfo> FindBar::DescribeOwnCommands()
{
    return DescribeCommands(kCommands);
}

CommandValue FindBar::HandleCommand(char const *sender, char const *command, char const *argument)
{
    // A run in progress lets only the two commands that end it through, so the boxes and the mode
    // cannot change under it.
    if (IsRunning() && strcasecmp(command, "close") != 0 && strcasecmp(command, "stop") != 0) {
        ShowError(m_mode == FindInFiles ? "Find-in-files is busy. Command ignored."
                                        : "Replace-in-files is busy. Command ignored.");
        return CommandValue::None();
    }
    // Typed text goes to the focused box; other commands are looked up in the bar's own table.
    if (strcasecmp(command, "insert_text") == 0)
        return FocusedEditBox()->HandleCommand(sender, command, argument);
    return RunCommand(kCommands, *this, command, argument);
}

void FindBar::Show(FindOutcome const &outcome)
{
    if (outcome.message.empty())
        return;
    // The text is passed as an argument of "%s", not as the format, because a message may contain
    // percent signs.
    if (outcome.isError)
        ShowError("%s", outcome.message.c_str());
    else
        ShowMessage("%s", outcome.message.c_str());
}

// Answers null for a pattern that does not compile, after showing why, so callers just return. The
// text enters the history either way.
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
    // The files modes have no current match to move to; there the search goes through StartRun.
    if (!doc || m_mode > ReplaceInDocument)
        return;
    if (std::unique_ptr<SearchRegex> regex = BuildPattern())
        Show(FindNextInDocument(*doc, *regex, Options(), invert));
}

void FindBar::SelectAllMatches()
{
    Document *doc = CurrentDocument();
    if (!doc || m_mode > ReplaceInDocument)
        return;
    std::unique_ptr<SearchRegex> regex = BuildPattern();
    if (!regex)
        return;
    FindOutcome const outcome = SelectAllInDocument(*doc, *regex, Options());
    Show(outcome);
    // Typing goes to the selections.
    if (outcome.found)
        Service<GuiManager>::Require().SetFocus(nullptr);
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
    // The leading :: is needed: inside the class, ReplaceInDocument names the mode and hides the
    // free function.
    Show(all ? ReplaceAllInDocument(*doc, *regex, replacement, Options())
             : ::ReplaceInDocument(*doc, *regex, replacement, Options()));
}

void FindBar::SetPathToCurrentFolder()
{
    // Without a document, or with one that has no file yet, the Path box keeps its text.
    if (Document *doc = CurrentDocument(); doc && doc->HasFile()) {
        std::string folder = doc->GetPath().Directory();
        NormalisePath(folder);
        m_path.SetText(folder);
    }
}

// An empty Path box starts at the current document's project (the working folder's
// without a document).
void FindBar::StartPathAtProjectRoot()
{
    // A path that is already there is kept, also from one opening of the bar to the next.
    if (m_mode < FindInFiles || !m_path.GetText().empty())
        return;
    Document *doc = CurrentDocument();
    std::string root = FindProjectRoot(doc && doc->HasFile() ? doc->GetPath().Full() : std::string());
    NormalisePath(root);
    m_path.SetText(root);
}

// The dialog runs on a thread of its own; the chosen folder comes back as "FolderChosen".
// A cancelled dialog leaves the Path box as it was.
void FindBar::BrowseForFolder()
{
    m_path.PushHistory();
    // Made at the first use and then kept for later dialogs.
    if (!m_dialogs)
        m_dialogs = std::make_unique<FileDialogRunner>();
    FileDialogRequest request;
    request.kind = FileDialogKind::Folder;
    request.choice = FileDialogChoiceSetting();
    request.folder = m_path.GetText();
    // The callback captures nothing and reports only through posted commands, so it never touches
    // the bar's boxes from the dialog's thread.
    m_dialogs->Start(request, [](FileDialogResult result) {
        // Needs a path as well as the outcome: a choice that comes with no path falls through to
        // the error message below.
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
    // Found before anything else, since the results have nowhere to go without it.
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
    // FilesRun cuts the root's length off each path for its headings, so the root must come in
    // normalised form.
    NormalisePath(request.root);
    // With only open files searched the folder is not used, so an empty Path box is allowed then.
    if (request.root.empty() && !request.openFilesOnly) {
        ShowError("Enter the folder to search in the Path box");
        return;
    }
    request.filter = m_filePattern.GetText();
    request.pattern = m_find.GetText();
    request.replacement = m_replace.GetText();
    request.options = Options();
    request.includeIgnored = m_includeIgnored.IsTicked();
    // Asked once the whole request is filled in, because the question quotes the pattern, the
    // replacement and the place.
    if (request.replace && !ConfirmReplaceInFiles(request))
        return;
    Service<GuiManager>::Require().Show("SearchResultsView");
    std::string error;
    // A run that cannot start leaves m_run null, and the controls stay in use. error is set only
    // for a bad pattern; other reasons are already lines in the results view.
    m_run = FilesRun::Start(request, view->Results(), m_documents, error);
    view->SetCursorLine(0);
    if (!error.empty())
        ShowMessage("%s", error.c_str());
}

// No answer but Yes starts it (a program that cannot ask gets No).
bool FindBar::ConfirmReplaceInFiles(FilesRunRequest const &request)
{
    // Compares with Yes alone, so closing the box or any other answer means no.
    if (ShowMessageBox("Replace in files", ReplaceInFilesQuestion(request), MessageBoxButtons::YesNo) ==
        MessageBoxAnswer::Yes)
        return true;
    ShowMessage("Replace in files cancelled");
    return false;
}

void FindBar::StopRun()
{
    // Stop writes the "Stopped" line and must come before the reset. Without a run the call does
    // nothing.
    if (m_run)
        m_run->Stop();
    m_run.reset();
}

// Takes results until the batch or the frame's share of time runs out.
void FindBar::AdvanceRun()
{
    // True means there is more to come. On false the summary is written, so the run is dropped,
    // the controls come back and the results are shown from the top.
    if (m_run->AdvanceFrame(kEventsPerFrame, kFrameBudget))
        return;
    m_run.reset();
    if (ResultsView *view = FindResultsView())
        view->SetCursorLine(0);
}

// ---- Layout, input and drawing

void FindBar::SetRect(int left, int top, int width, int height)
{
    // The base class stores the rectangle first, because LayOutRows reads it back through Left,
    // Top and Width.
    Widget::SetRect(left, top, width, height);
    LayOutRows();
}

void FindBar::LayOutRows()
{
    int const L = Left(), T = Top(), W = Width();
    int const boxHeight = GuiLineHeight() + ScaledPixels(5);
    int const iconWidth = kIconSize;
    int const rowPitch = ScaledPixels(22);
    int const tickHeight = ScaledPixels(12);
    int const buttonWidth = ScaledPixels(70), buttonHeight = ScaledPixels(18), smallButton = ScaledPixels(15);
    m_closeButton.SetRect(L + W - iconWidth - ScaledPixels(4), T + ScaledPixels(3), iconWidth, iconWidth);
    // The tick boxes in one row from the right, the last one below it in modes 0, 2 and 3.
    int x = L + W - iconWidth - ScaledPixels(9);
    // Mode 1 keeps its tick boxes in one row, since its three buttons take the space below.
    bool const twoRows = m_mode != ReplaceInDocument;
    for (size_t i = 0; i < m_ticks.size(); ++i) {
        TickBox *tick = m_ticks[i];
        bool const second = twoRows && i == m_ticks.size() - 1;
        // The texts must match those the constructor sets, or the boxes get the wrong width. A new
        // tick box needs a case here, or it is measured as "Search open files only".
        int const w = TickWidth(tick == &m_matchCase ? "Match case" : tick == &m_backwards ? "Backwards"
                                : tick == &m_wholeWord ? "Whole word only" : tick == &m_regex ? "Regex"
                                : tick == &m_includeIgnored ? kIncludeIgnoredLabel : "Search open files only");
        if (second) {
            // Lines up with the right edge of the first row and leaves x alone, so it does not
            // push the edit boxes further left.
            tick->SetRect(L + W - iconWidth - w - ScaledPixels(9), T + ScaledPixels(29), w, tickHeight);
        } else {
            // Works from right to left with a gap of 16 between neighbours; the first box has none
            // on its right.
            x -= w + (i ? ScaledPixels(16) : 0);
            tick->SetRect(x, T + ScaledPixels(7), w, tickHeight);
        }
    }
    // The left end of the tick row divides the bar: edit boxes stop short of it and the buttons
    // start around it.
    int const rowsLeft = x;
    // At scale 1 with L = 0 and rowsLeft = 400, a document mode gives 400 - 60 - 25 = 315 and a
    // files mode 330. A narrow bar stops at 40, so the width never turns negative.
    int const boxWidth = std::max<int>(ScaledPixels(40), rowsLeft - (L + kEditLeft) - ScaledPixels(m_mode < FindInFiles ? 25 : 10));
    for (size_t i = 0; i < m_active.size(); ++i)
        m_active[i]->SetRect(L + kEditLeft, T + ScaledPixels(3) + rowPitch * static_cast<int>(i), boxWidth, boxHeight);
    int const lastRow = T + ScaledPixels(3) + rowPitch * static_cast<int>(m_active.size() - 1);
    if (m_mode == FindInDocument) {
        m_findNextButton.SetRect(rowsLeft, T + ScaledPixels(25), buttonWidth, buttonHeight);
    } else if (m_mode == ReplaceInDocument) {
        // Shares the spare width between the two gaps. With 255 to the right of rowsLeft, m is
        // (255 - 215) / 2 = 20 and the buttons start at 0, 90 and 180. The max keeps them from
        // overlapping in a narrow bar.
        int const m = std::max(0, (L + W - rowsLeft - ScaledPixels(215)) / 2);
        int const buttonTop = T + ScaledPixels(25);
        m_findNextButton.SetRect(rowsLeft, buttonTop, buttonWidth, buttonHeight);
        m_replaceButton.SetRect(rowsLeft + m + buttonWidth, buttonTop, buttonWidth, buttonHeight);
        m_replaceAllButton.SetRect(rowsLeft + 2 * (m + buttonWidth), buttonTop, buttonWidth, buttonHeight);
    } else {
        // The path box is the second row in mode 2 and the third in mode 3, so its position is
        // read back. The boxes must therefore be placed before these buttons.
        int const pathRow = m_path.Top();
        m_cdButton.SetRect(rowsLeft - ScaledPixels(2), pathRow, smallButton, smallButton);
        m_browseButton.SetRect(rowsLeft + ScaledPixels(20), pathRow, smallButton, smallButton);
        m_goButton.SetRect(rowsLeft + (L + W - rowsLeft - ScaledPixels(75)) / 2, lastRow + ScaledPixels(1), buttonWidth,
                            buttonHeight);
    }
}

void FindBar::AdvanceControls()
{
    // Ticking "Search open files only" can take the focused box out of use: in mode 2 with the
    // filter focused, index 2, the count drops to 1 and the focus goes to box 0.
    if (OpenFilesOnly() && m_focused >= EditBoxCount())
        m_focused = EditBoxCount() - 1;
    for (TickBox *tick : m_ticks)
        tick->Advance();
    // The folder buttons have no use when only open files are searched. RenderControls has the
    // same condition; the two must agree, or a button that is not drawn could be clicked.
    for (TextButton *button : m_buttons)
        if (!OpenFilesOnly() || button == &m_goButton)
            button->Advance();
    InputManager *input = Service<InputManager>::Get();
    if (input && input->IsLeftButtonPressed()) {
        for (int i = 0; i < EditBoxCount(); ++i) {
            EditBox *box = m_active[static_cast<size_t>(i)];
            // A press in another box moves the focus there and selects its text. It is marked as
            // handled before AdvanceInput below gets to see the same press.
            if (i != m_focused && box->IsMouseOver()) {
                m_focused = i;
                box->SelectAll();
                box->IgnoreThisPress();
                Service<GuiManager>::Require().SetFocus(this);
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
    // The controls are not advanced during a run, so the boxes and buttons do not react until it
    // ends.
    if (m_run) {
        AdvanceRun();
        return;
    }
    AdvanceControls();
    AdvanceMatchMarks();
}

// The views mark the Find text's matches while the bar is open (nothing for a pattern that
// does not compile), and the count follows the current document.
void FindBar::AdvanceMatchMarks()
{
    std::string const text = m_find.GetText();
    FindOptions const options = Options();
    // Holds everything the marks depend on. The text "foo" gives "foo", a line break, the flags as
    // a number, and "w" for whole words. It is never empty, so an empty m_markedKey always counts
    // as changed.
    std::string const key = text + '\n' + std::to_string(SearchFlagsOf(options)) + (options.wholeWord ? "w" : "");
    // The pattern is compiled only when the key changes, not every frame. The message of a failed
    // compile is dropped on purpose, as a half-typed pattern is often invalid.
    if (key != m_markedKey) {
        m_markedKey = key;
        std::string message;
        std::shared_ptr<SearchRegex const> regex;
        if (!text.empty())
            regex = CompileFindPattern(text, options, message);
        SetMatchMarks({std::move(regex), options.wholeWord});
    }
    // Called every frame, outside the test above, because the document can change while the Find
    // text stays the same.
    m_matchCount.Advance(CurrentDocument(), text, options);
}

void FindBar::ClearMatchMarks()
{
    SetMatchMarks({});
    // Forgetting the key makes the next AdvanceMatchMarks set the marks again, even for the same
    // text.
    m_markedKey.clear();
    m_matchCount.Clear();
}

void FindBar::RenderProgress()
{
    int const lineHeight = GuiLineHeight();
    int const c = Top() + (Height() - lineHeight) / 2;
    SetTextColour(CurrentGuiColours().textNormal);
    // Uses m_run without a test, so Render calls this only while a run exists.
    DrawStringF(GetPropFont(), Left() + 20, c - 12, "Considering %s", m_run->CurrentFile().c_str());
    // Drawn twice, one pixel apart, to look bold.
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
    // Draws the boxes that are out of use as well, so this loop goes over m_active and not
    // EditBoxCount. The focus shows only while the bar itself has it.
    for (int i = 0; i < static_cast<int>(m_active.size()); ++i)
        m_active[static_cast<size_t>(i)]->Draw(i == m_focused && IsFocused());
    // Comes after the boxes, since the count is drawn on top of the Find box.
    RenderMatchCount();
    m_closeButton.Render();
}

std::string FindBar::MatchCountText() const
{
    Document const *doc = CurrentDocument();
    // Empty without a document, and RenderMatchCount then draws nothing.
    return doc ? m_matchCount.Text(*doc) : std::string();
}

// "3 of 12" at the right end of the Find box.
void FindBar::RenderMatchCount()
{
    std::string const text = MatchCountText();
    if (text.empty())
        return;
    int const width = TextWidth(GetPropFont(), text.c_str());
    SetTextColour(CurrentGuiColours().textComment);
    // Aligned to the right, 6 pixels inside the edge: a box at 60 that is 315 wide and a text of
    // 45 give 60 + 315 - 45 - 6 = 324.
    DrawString(GetPropFont(), m_find.Left() + m_find.Width() - width - 6, m_find.Top() + 2, text.c_str());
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
    // Tick boxes are found in every mode, also those the mode does not show; edit boxes further
    // down only when the mode uses them.
    for (TickBox *tick : {&m_matchCase, &m_backwards, &m_wholeWord, &m_regex, &m_openFiles, &m_includeIgnored})
        if (tick->HasName(name))
            return tick;
    // "EditBox" stands for whichever box has the focus, so its meaning changes with MoveFocus.
    if (strcasecmp(name, "EditBox") == 0)
        return FocusedEditBox();
    for (EditBox *box : m_active)
        if (box->HasName(name))
            return box;
    return nullptr;
}

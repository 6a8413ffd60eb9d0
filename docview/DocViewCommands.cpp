// The commands the view handles itself; every other one goes on to the document.
#include "docview/DocView.h"

#include "docview/AutoCompletion.h"

#include "commands/CommandArguments.h"
#include "commands/CommandReceiver.h"
#include "document/Document.h"
#include "document/DocumentCommands.h"
#include "document/DocumentEditing.h"
#include "document/MultiCursor.h"
#include "foundation/Service.h"
#include "foundation/TextCells.h"
#include "settings/PrefsManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <strings.h>

namespace {

// A plain number as the whole argument ("40", "-3"); 0 when there is none.
int IntArgument(char const *argument)
{
    // A null argument and one that doesn't begin with a number both give 0, so HScroll and the
    // other scroll commands then add nothing to their target.
    return argument ? static_cast<int>(std::strtol(argument, nullptr, 10)) : 0;
}

void SetGlobalSetting(char const *name, int value)
{
    // Without a registered PrefsManager the change is dropped silently, and the command still
    // counts as run.
    if (PrefsManager *prefs = Service<PrefsManager>::Get())
        prefs->SetInt(name, value);
}

} // namespace

// HandleCommand searches this table before the row moves and the document's own commands, so a
// name listed here hides the same name further on. The lambdas sit in a static member's
// initializer, which is why they may touch private members such as m_scroll.
Command<DocView> const DocView::kCommands[] = {
    {"PageDown", "Move the cursor down a page",
     [](DocView &v, char const *a) { v.PageMove(true, GetBoolArg(a, "select")); }, 0, MayTake("select=true")},
    {"PageUp", "Move the cursor up a page",
     [](DocView &v, char const *a) { v.PageMove(false, GetBoolArg(a, "select")); }, 0, MayTake("select=true")},
    {"HScroll", "Scroll sideways by pixels",
     [](DocView &v, char const *a) { v.m_scroll.m_targetX = std::max(0.0, v.m_scroll.m_targetX + IntArgument(a)); },
     0, Takes("pixels")},
    {"VScroll", "Scroll up or down by pixels",
     [](DocView &v, char const *a) { v.m_scroll.m_targetY = std::max(0.0, v.m_scroll.m_targetY + IntArgument(a)); },
     0, Takes("pixels")},
    {"VScrollLine", "Scroll up or down by lines",
     [](DocView &v, char const *a) {
         // Only the target moves here, not the shown offset. With rows 16 pixels high, "3" adds
         // 48; "-10" from a target of 100 would give -60 and stops at 0. The product is taken in
         // double so that a large line count can't overflow an int.
         v.m_scroll.m_targetY =
             std::max(0.0, v.m_scroll.m_targetY + static_cast<double>(IntArgument(a)) * v.m_lineHeight);
     },
     0, Takes("lines")},
    {"DisplayTabs", "Show tabs: 0 never, 1 as marks, 2 as arrows",
     [](DocView &, char const *a) {
         int const value = IntArgument(a);
         // Values outside 0 to 2 become 1, so "7" shows marks, while a missing argument reads as 0
         // and turns them off.
         SetGlobalSetting("DisplayTabs", value >= 0 && value <= 2 ? value : 1);
     },
     0, Takes("0, 1 or 2")},
    {"DisplayTrailingSpace", "Show blanks at the ends of lines (1) or not (0)",
     [](DocView &, char const *a) { SetGlobalSetting("DisplayTrailingSpace", IntArgument(a) != 0 ? 1 : 0); }, 0,
     Takes("0 or 1")},
    {"SetLeadAheadFactor", "How far ahead of the cursor the view scrolls",
     [](DocView &v, char const *a) {
         double const factor = a ? std::strtod(a, nullptr) : 0.0;
         // strtod accepts "nan", and std::clamp would hand a NaN straight back, so it is caught
         // first. Otherwise 0.8 becomes 0.5, and a missing argument, read as 0, becomes 0.035.
         v.m_scroll.m_leadAhead = std::isnan(factor) ? ScrollTarget::kRestingLeadAhead
                                                     : static_cast<float>(std::clamp(factor, 0.035, 0.5));
         // No real column is -1, so the remembered cursor position can't match the current one
         // after the factor changes.
         v.m_scroll.m_lastCursorX = -1;
     },
     kCommandInternal, Takes("factor")},
    {"NextChange", "Go to the next change against the staged file",
     [](DocView &v, char const *) { v.GoToChange(false); }},
    {"PrevChange", "Go to the previous change against the staged file",
     [](DocView &v, char const *) { v.GoToChange(true); }},
    {"ToggleMinimap", "Show or hide the minimap beside the text",
     [](DocView &v, char const *) {
         // Any non-zero value counts as shown, so a setting of 2 toggles to 0.
         SetGlobalSetting("ShowMinimap", v.GetDocument().GetSetting("ShowMinimap") != 0 ? 0 : 1);
     }},
    {"insert_text", "Type a text", [](DocView &v, char const *a) { if (a && *a) v.TypeText(a); }, kCommandInternal,
     Takes("text")},
    {"Escape", "Close the pop-up, else keep only the main cursor", [](DocView &v, char const *) { v.Escape(); }},
    {"GetFirstVisibleLine", "The document line shown at the top of the view (from 0)",
     [](DocView &v, char const *) { return CommandValue::Integer(v.FirstVisibleLine()); }, kCommandInternal},
    {"WordWrap", "Wrap long lines at the view's width, or stop wrapping",
     [](DocView &v, char const *) { v.ToggleWordWrap(); }},
    {"Fold", "Fold the block at the cursor", [](DocView &v, char const *) { v.FoldAtCursor(); }},
    {"Unfold", "Unfold the block at the cursor", [](DocView &v, char const *) { v.UnfoldAtCursor(); }},
    {"FoldAll", "Fold every block", [](DocView &v, char const *) { v.FoldAll(); }},
    {"UnfoldAll", "Unfold every block", [](DocView &v, char const *) { v.UnfoldAll(); }},
    {"GetFolds", "The closed folds, a line each: the line that stays and the last hidden one (from 0)",
     [](DocView &v, char const *) {
         std::string folds;
         for (FoldRange const &fold : v.Folds().All())
             folds += std::to_string(fold.start) + " " + std::to_string(fold.end) + "\n";
         return CommandValue::Text(std::move(folds));
     },
     kCommandInternal},
    {"GetGutterWidth", "The width of the whole gutter, in pixels",
     [](DocView &v, char const *) { return CommandValue::Integer(v.GetGutterWidth()); }, kCommandInternal},
};

// One thing at a time: the completion list, then a hover or signature box, then the extra
// cursors.
void DocView::Escape()
{
    // Each step returns once it has closed something, so one call never closes a box and drops the
    // extra cursors together.
    if (!m_autoCompletion->IsHidden()) {
        m_autoCompletion->Hide();
        return;
    }
    // The box has no flag of its own here: having lines is what counts as open, and clearing them
    // closes it.
    if (!m_hoverLines.empty()) {
        m_hoverLines.clear();
        return;
    }
    SingleSelection(*m_document);
}

// Static, so the catalogue can be filled without a view or a document.
std::vector<CommandInfo> DocView::DescribeOwnCommands()
{
    return DescribeCommands(kCommands);
}

// The document's vertical moves and line ends, by rows while lines wrap or fold.
bool DocView::MoveOverRows(char const *command, char const *argument)
{
    bool const select = GetBoolArg(argument, "select");
    // Names are compared without regard to case. The command must not be null, which HandleCommand
    // has checked before calling.
    if (strcasecmp(command, "CursorUp") == 0)
        return MoveByRows(-1, select);
    if (strcasecmp(command, "CursorDown") == 0)
        return MoveByRows(1, select);
    if (strcasecmp(command, "CursorHome") == 0)
        return HomeOfRow(select);
    if (strcasecmp(command, "CursorEnd") == 0)
        return EndOfRow(select);
    // False means the move is still to be done: HandleCommand then passes the same command on to
    // the document. The row helpers return it too when they leave a move to the document.
    return false;
}

CommandValue DocView::HandleCommand(char const *, char const *command, char const *argument)
{
    if (!command)
        return CommandValue::None();
    // Runs before any lookup, so it also covers commands that only the document knows.
    HideCompletionBefore(command);
    // Only an unhandled result falls through; a handled one ends the search even when it carries
    // no value.
    if (CommandValue value = RunCommand(kCommands, *this, command, argument); value.IsHandled())
        return value;
    if (MoveOverRows(command, argument))
        return CommandValue::Nothing();
    return HandleDocumentCommand(*m_document, command, argument);
}

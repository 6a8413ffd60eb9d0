/*
 * Maps command names to operations on one Document and runs them. HandleDocumentCommand finds the
 * name in kCommands, lets CheckEditable turn away rows flagged kCommandEdits, then calls the row's
 * function with the document and the raw argument text. Most rows are thin lambdas over the
 * editing operations; the helpers before the table serve rows that need several steps. Nothing is
 * kept here between commands: cursor, selections, modes and undo records belong to the Document.
 * DescribeDocumentCommands hands the same table to the command catalogue.
 */
#include "document/DocumentCommands.h"

#include "commands/CommandArguments.h"
#include "commands/CommandReceiver.h"
#include "commands/CommandSender.h"
#include "commands/CommandTable.h"
#include "document/DefinitionFinder.h"
#include "document/Document.h"
#include "document/DocumentEditing.h"
#include "document/MultiCursor.h"
#include "document/LineCommands.h"
#include "foundation/Service.h"
#include "syntax/LanguageList.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace {

// The cursor movements and SetCursorPos all read their flag here, so they share one key, the one
// kSelect describes.
bool Select(char const *argument)
{
    return GetBoolArg(argument, "select");
}

// Undo and Redo show where the change happened. A line-ending change alone reports no
// position, so the cursor stays where it is.
void UndoOrRedo(Document &doc, bool redo)
{
    // Undo and Redo may overwrite these; starting from the current cursor means a step that
    // reports no position hands SetCursor the old place.
    int x = doc.CursorX();
    int y = doc.CursorY();
    // Read before the step, because the step moves the index; the old and new values together
    // bound the records it covered.
    int const before = doc.GetUndoIndex();
    if (!(redo ? doc.Redo(x, y) : doc.Undo(x, y)))
        return;
    doc.m_desiredColumn = -1;
    // Has to come before SetSelections, since SetCursor reduces the document to a single selection
    // and would throw away the ones brought back.
    doc.SetCursor(x, y, false);
    // A step made over several selections brings them back.
    int const after = doc.GetUndoIndex();
    // The index names the last record applied, so a step covers the records after the lower index
    // up to the higher one. Redo from 4 to 7 looks up records 5 to 7 and takes the selections
    // after the step; undo from 7 to 4 looks up the same records and takes those before it.
    // Without an exact match the single cursor set above stays.
    if (Selections const *kept = redo ? doc.StepSelections(before + 1, after, true)
                                      : doc.StepSelections(after + 1, before, false))
        doc.SetSelections(*kept);
    RequestScrollHint(doc, 0.1f);
}

// Opens the go-anywhere box both when no finder is registered and when the finder returns false.
// The unnamed argument is there only to fit the table's function type.
void GotoDefinition(Document &doc, char const *)
{
    DefinitionFinder *finder = Service<DefinitionFinder>::Get();
    if (!finder || !finder->FindDefinition(doc))
        SendCommandAndFree("CurrentDoc", "GuiManager", "SetModalWidget", "GoAnywhereBox");
}

// Only "none" clears the language. A null argument, an unknown name or an unregistered
// LanguageList leaves the document's language as it was.
void SetHighlighter(Document &doc, char const *argument)
{
    if (!argument)
        return;
    // Tested before the list is fetched, so turning highlighting off does not depend on a
    // LanguageList being registered.
    if (strcasecmp(argument, "none") == 0) {
        doc.SetLanguage(nullptr);
        return;
    }
    LanguageList const *languages = Service<LanguageList>::Get();
    if (HighlighterLanguage *language = languages ? languages->ByName(argument) : nullptr)
        doc.SetLanguage(language);
}

// How far beyond a line's end a command may place the cursor in column mode. Typing there
// fills the gap with spaces, so a script's huge x must not become gigabytes of them.
constexpr int kMaxVirtualSpace = 65536;

// Line and x count from 0, x being a byte index into the line, and a key left out counts as 0.
// Numbers out of range are pulled to the nearest place allowed instead of being refused.
void SetCursorPos(Document &doc, char const *argument)
{
    doc.m_desiredColumn = -1;
    int x = GetIntArg(argument, "x", 0);
    int y = GetIntArg(argument, "y", 0);
    // Goes first because LineLength below needs a y that is a real line.
    doc.ClampPosition(x, y);
    // Matters only in column mode, where ClampPosition lets x pass the end of the line. On a line
    // of 10 bytes x=1000000 becomes 10 + 65536 = 65546; outside column mode x is already at most
    // 10 here.
    x = std::min(x, doc.LineLength(y) + kMaxVirtualSpace);
    doc.SetCursor(x, y, Select(argument));
}

void ToggleColumnMode(Document &doc)
{
    // The flag flips before the selection ends are clamped, because ClampPosition lets x pass a
    // line's end for as long as the flag is set.
    doc.m_columnMode = !doc.m_columnMode;
    // Outside column mode no position lies in virtual space.
    ClampSelectionEnds(doc);
}

CommandValue Text(std::string text)
{
    return CommandValue::Text(std::move(text));
}

constexpr CommandArgument kSelect = MayTake("select=true");

// A row is name, description, function, flags and argument description; the last two may be left
// out, which means no flags. Undo and Redo carry kCommandEdits too, as they change the text. Rows
// treat a null argument differently: Insert does nothing, Replace puts in an empty text, and
// GotoLine passes it on to ask for a line. TakeInputResponse turns null into an empty text,
// because null would make GotoLine ask again.
constexpr Command<Document> kCommands[] = {
    // Cursor movements; select=true extends the selection.
    {"CursorUp", "Move the cursor up a line", [](Document &d, char const *a) { CursorUp(d, Select(a)); }, 0, kSelect},
    {"CursorDown", "Move the cursor down a line", [](Document &d, char const *a) { CursorDown(d, Select(a)); }, 0,
     kSelect},
    {"CursorLeft", "Move the cursor left a character", [](Document &d, char const *a) { CursorLeft(d, Select(a)); },
     0, kSelect},
    {"CursorRight", "Move the cursor right a character",
     [](Document &d, char const *a) { CursorRight(d, Select(a)); }, 0, kSelect},
    {"CursorWordLeft", "Move the cursor to the previous word",
     [](Document &d, char const *a) { CursorWordLeft(d, Select(a)); }, 0, kSelect},
    {"CursorWordRight", "Move the cursor to the next word",
     [](Document &d, char const *a) { CursorWordRight(d, Select(a)); }, 0, kSelect},
    {"CursorHome", "Move the cursor to the start of the line",
     [](Document &d, char const *a) { CursorHome(d, Select(a)); }, 0, kSelect},
    {"CursorEnd", "Move the cursor to the end of the line", [](Document &d, char const *a) { CursorEnd(d, Select(a)); },
     0, kSelect},
    {"CursorTop", "Move the cursor to the start of the document",
     [](Document &d, char const *a) { CursorTop(d, Select(a)); }, 0, kSelect},
    {"CursorBottom", "Move the cursor to the end of the document",
     [](Document &d, char const *a) { CursorBottom(d, Select(a)); }, 0, kSelect},
    // Many cursors.
    {"SelectNextOccurrence", "Select the word at the cursor, then add its next occurrence",
     [](Document &d, char const *) { SelectNextOccurrence(d); }},
    {"SkipOccurrence", "Skip this occurrence and select the next one", [](Document &d, char const *) { SkipOccurrence(d); }},
    {"SelectAllOccurrences", "Select every occurrence of the selection or the word at the cursor",
     [](Document &d, char const *) { SelectAllOccurrences(d); }},
    {"AddCursorAbove", "Add a cursor on the line above", [](Document &d, char const *) { AddCursorAbove(d); }},
    {"AddCursorBelow", "Add a cursor on the line below", [](Document &d, char const *) { AddCursorBelow(d); }},
    {"SplitSelectionIntoLines", "Make one selection of each line of the selection",
     [](Document &d, char const *) { SplitSelectionIntoLines(d); }},
    {"SingleSelection", "Keep only the main cursor", [](Document &d, char const *) { SingleSelection(d); }},
    // Queries, for scripts.
    {"GetSelectionCount", "How many selections (cursors) the document has",
     [](Document &d, char const *) { return CommandValue::Integer(static_cast<int>(d.GetSelections().Count())); },
     kCommandInternal},
    {"GetFilename", "The document's full path", [](Document &d, char const *) { return Text(d.GetFullPath()); },
     kCommandInternal},
    {"GetSelectionBlock", "The selected text", [](Document &d, char const *) { return Text(GetSelectedText(d)); },
     kCommandInternal},
    {"GetWordAtCursor", "The word at the cursor",
     [](Document &d, char const *) { return Text(d.GetWordAtCursor(d.CursorX(), d.CursorY())); }, kCommandInternal},
    {"GetCursorX", "The cursor's column",
     [](Document &d, char const *) { return CommandValue::Integer(d.CursorX()); }, kCommandInternal},
    {"GetCursorY", "The cursor's line",
     [](Document &d, char const *) { return CommandValue::Integer(d.CursorY()); }, kCommandInternal},
    {"GetTabsAsSpaces", "1 when Tab types spaces, else 0",
     [](Document &d, char const *) { return Text(d.GetSetting("TabsAsSpaces") ? "1" : "0"); }, kCommandInternal},
    {"GetTabSize", "The tab width", [](Document &d, char const *) { return CommandValue::Integer(d.GetTabSize()); },
     kCommandInternal},
    {"GetLoadProgress", "How much of the document's file has loaded, 0 to 100",
     [](Document &d, char const *) { return CommandValue::Integer(d.GetLoadProgress()); }, kCommandInternal},
    {"GetLanguage", "The document's syntax language, empty for plain text",
     [](Document &d, char const *) { return Text(d.GetLanguage() ? d.GetLanguage()->GetName() : ""); },
     kCommandInternal},
    // "\r\n" or "\n": what separates the rows of "GetSelectionBlock", for scripts that
    // split it into lines.
    {"GetLineBreak", "The document's line break",
     [](Document &d, char const *) { return Text(std::string(d.GetLineBreak())); }, kCommandInternal},
    {"SetHighlighter", "Highlight the document as a language (or none)", SetHighlighter, 0, Takes("language")},
    {"SetCursorPos", "Put the cursor at a column and line", SetCursorPos, kCommandInternal,
     Takes("x=<column> y=<line> [select=true]")},
    // Editing and the rest.
    {"IndentBlock", "Indent the selected lines", [](Document &d, char const *) { IndentBlock(d); }, kCommandEdits},
    {"UnindentBlock", "Unindent the selected lines", [](Document &d, char const *) { UnindentBlock(d); },
     kCommandEdits},
    {"Cut", "Cut the selection to the clipboard", [](Document &d, char const *) { Cut(d); }, kCommandEdits},
    {"Copy", "Copy the selection to the clipboard", [](Document &d, char const *) { Copy(d); }},
    {"DeleteSelection", "Delete the selection", [](Document &d, char const *) { DeleteSelection(d); }, kCommandEdits},
    {"Replace", "Replace the selection with a text", [](Document &d, char const *a) { Replace(d, a ? a : ""); },
     kCommandEdits, Takes("text")},
    {"ToggleColumnMode", "Switch column selection on or off", [](Document &d, char const *) { ToggleColumnMode(d); }},
    {"Insert", "Insert a text at the cursor", [](Document &d, char const *a) { if (a) InsertText(d, a); },
     kCommandEdits, Takes("text")},
    {"Paste", "Paste the clipboard", [](Document &d, char const *) { Paste(d); }, kCommandEdits},
    {"Redo", "Redo the last undone change", [](Document &d, char const *) { UndoOrRedo(d, true); }, kCommandEdits},
    {"Save", "Save the document", [](Document &d, char const *) { SaveDocumentAndReport(d); }},
    {"SelectAll", "Select the whole document", [](Document &d, char const *) { SelectAll(d); }},
    {"Undo", "Undo the last change", [](Document &d, char const *) { UndoOrRedo(d, false); }, kCommandEdits},
    {"ToggleBookmark", "Set or clear a bookmark on the cursor's line", [](Document &d, char const *) { ToggleBookmark(d); }},
    {"GotoBookmark", "Go to the next bookmark", [](Document &d, char const *) { GotoBookmark(d); }},
    {"ToggleBreakpoint", "Set or clear a breakpoint on the cursor's line",
     [](Document &d, char const *) { ToggleBreakpoint(d); }},
    {"GotoDefinition", "Go to the definition of the name at the cursor (its language server, else the go-anywhere box)",
     GotoDefinition},
    {"GotoLine", "Go to a line (asks for it when none is given)", [](Document &d, char const *a) { GotoLine(d, a); },
     0, MayTake("line number")},
    // The command line's answer to the question "GotoLine" asked.
    {"TakeInputResponse", "Go to the line typed on the command line",
     [](Document &d, char const *a) { GotoLine(d, a ? a : ""); }, kCommandInternal, Takes("line number")},
    {"ToggleComment", "Comment or uncomment the selected lines", [](Document &d, char const *) { ToggleComment(d); },
     kCommandEdits},
    {"ToggleOverwrite", "Switch between inserting and overwriting",
     [](Document &d, char const *) { d.m_overwrite = !d.m_overwrite; }},
    {"ReformatParagraph", "Rewrap the paragraph at the cursor", [](Document &d, char const *) { ReformatParagraph(d); },
     kCommandEdits},
    {"ConvertToDos", "Use DOS line breaks (CR LF)",
     [](Document &d, char const *) { d.SetLineEnding(Document::kLineEndingDos); }, kCommandEdits},
    {"ConvertToUnix", "Use Unix line breaks (LF)",
     [](Document &d, char const *) { d.SetLineEnding(Document::kLineEndingUnix); }, kCommandEdits},
    {"Print", "Print the document", [](Document &d, char const *) { PrintDocument(d); }},
    {"MakeWritable", "Make the document's file writable", [](Document &d, char const *) { MakeWritableAndReport(d); }},
    {"StartUndoGroup", "Start a group of changes that undo as one",
     [](Document &d, char const *) { d.StartCommandUndoGroup(); }, kCommandInternal},
    {"EndUndoGroup", "End a group of changes that undo as one",
     [](Document &d, char const *) { d.EndCommandUndoGroups(); }, kCommandInternal},
    {"RemoveTrailingSpace", "Remove the blanks at the ends of lines",
     [](Document &d, char const *) { RemoveTrailingSpaceEdit(d); }, kCommandEdits},
    // Line commands.
    {"DuplicateLine", "Duplicate the selection, or the selected lines",
     [](Document &d, char const *) { DuplicateLineOrSelection(d); }, kCommandEdits},
    {"MoveLinesUp", "Move the selected lines up a line", [](Document &d, char const *) { MoveSelectedLines(d, -1); },
     kCommandEdits},
    {"MoveLinesDown", "Move the selected lines down a line",
     [](Document &d, char const *) { MoveSelectedLines(d, 1); }, kCommandEdits},
    {"DeleteLine", "Delete the selected lines", [](Document &d, char const *) { DeleteSelectedLines(d); },
     kCommandEdits},
    {"JoinLines", "Join the selected lines (or the line and the next)",
     [](Document &d, char const *) { JoinSelectedLines(d); }, kCommandEdits},
    {"SelectLine", "Select the line (again: the next one too)", [](Document &d, char const *) { SelectLine(d); }},
    {"ExpandSelectionToBrackets", "Select inside the enclosing brackets (again: with them)",
     [](Document &d, char const *) { ExpandSelectionToBrackets(d); }},
};

// Compares only as many characters as the prefix has, without regard to case, so "getfoo" matches
// "Get" while "Ge" does not. Neither pointer may be null; the caller tests command first.
bool HasPrefix(char const *command, char const *prefix)
{
    return strncasecmp(command, prefix, strlen(prefix)) == 0;
}

} // namespace

// The name is looked up before the document is checked, so an unknown command gets its answer
// without CheckEditable reporting anything on the status bar.
CommandValue HandleDocumentCommand(Document &doc, char const *command, char const *argument)
{
    Command<Document> const *entry = FindCommand(kCommands, command);
    if (!entry) {
        // Queries and settings this document lacks answer without a value.
        bool const query = command && (HasPrefix(command, "Get") || HasPrefix(command, "Set"));
        // An unknown "GetFoo" gives Nothing, while an unknown "Foo" or a null command gives None,
        // which tells the caller that the command was not recognised here.
        return query ? CommandValue::Nothing() : CommandValue::None();
    }
    // The flag is tested first, so CheckEditable and its status-bar message come into play only
    // for rows that edit. Cursor moves, Copy and the queries keep working while a file loads.
    if ((entry->flags & kCommandEdits) && !CheckEditable(doc))
        return CommandValue::Nothing();
    // The argument goes on unchanged, null included, so each row's function has to cope with null
    // itself.
    return entry->run(doc, argument);
}

// Built from the table that also runs the commands, so a row added there appears in the catalogue
// without further work.
std::vector<CommandInfo> DescribeDocumentCommands()
{
    return DescribeCommands(kCommands);
}

#include "document/DocumentCommands.h"

#include "commands/CommandArguments.h"
#include "commands/CommandReceiver.h"
#include "commands/CommandSender.h"
#include "document/Document.h"
#include "document/DocumentEditing.h"
#include "foundation/Service.h"
#include "syntax/LanguageList.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace {

using Handler = void (*)(Document &doc, char const *argument);
using Query = char *(*)(Document &doc);

struct Command {
    char const *name;
    Handler run;
    bool edits = false; // changes the text: refused while the file is still loading
};

struct QueryCommand {
    char const *name;
    Query run;
};

bool Select(char const *argument)
{
    return GetBoolArg(argument, "select");
}

// Undo and Redo show where the change happened. A line-ending change alone reports no
// position, so the cursor stays where it is.
void UndoOrRedo(Document &doc, bool redo)
{
    int x = doc.m_cursorX;
    int y = doc.m_cursorY;
    if (!(redo ? doc.Redo(x, y) : doc.Undo(x, y)))
        return;
    doc.m_desiredColumn = -1;
    doc.SetCursor(x, y, false);
    RequestScrollHint(doc, 0.1f);
}

void SetHighlighter(Document &doc, char const *argument)
{
    if (!argument)
        return;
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

void SetCursorPos(Document &doc, char const *argument)
{
    doc.m_desiredColumn = -1;
    int x = GetIntArg(argument, "x", 0);
    int y = GetIntArg(argument, "y", 0);
    doc.ClampPosition(x, y);
    x = std::min(x, doc.LineLength(y) + kMaxVirtualSpace);
    doc.SetCursor(x, y, Select(argument));
}

void ToggleColumnMode(Document &doc)
{
    doc.m_columnMode = !doc.m_columnMode;
    // Outside column mode no position lies in virtual space.
    ClampSelectionEnds(doc);
}

// Movements after the "Cursor" prefix.
constexpr Command kCursorCommands[] = {
    {"Up", [](Document &d, char const *a) { CursorUp(d, Select(a)); }},
    {"Down", [](Document &d, char const *a) { CursorDown(d, Select(a)); }},
    {"Left", [](Document &d, char const *a) { CursorLeft(d, Select(a)); }},
    {"Right", [](Document &d, char const *a) { CursorRight(d, Select(a)); }},
    {"WordLeft", [](Document &d, char const *a) { CursorWordLeft(d, Select(a)); }},
    {"WordRight", [](Document &d, char const *a) { CursorWordRight(d, Select(a)); }},
    {"Home", [](Document &d, char const *a) { CursorHome(d, Select(a)); }},
    {"End", [](Document &d, char const *a) { CursorEnd(d, Select(a)); }},
    {"Top", [](Document &d, char const *a) { CursorTop(d, Select(a)); }},
    {"Bottom", [](Document &d, char const *a) { CursorBottom(d, Select(a)); }},
};

// Queries after the "Get" prefix.
constexpr QueryCommand kGetCommands[] = {
    {"Filename", [](Document &d) { return CommandResultText(d.GetFullPath()); }},
    {"SelectionBlock", [](Document &d) { return CommandResultText(GetSelectedText(d)); }},
    {"WordAtCursor", [](Document &d) { return CommandResultText(d.GetWordAtCursor(d.m_cursorX, d.m_cursorY)); }},
    {"CursorX", [](Document &d) { return IntToString(d.m_cursorX); }},
    {"CursorY", [](Document &d) { return IntToString(d.m_cursorY); }},
    {"TabsAsSpaces", [](Document &d) { return CommandResultText(d.GetSetting("TabsAsSpaces") ? "1" : "0"); }},
    {"TabSize", [](Document &d) { return IntToString(d.GetTabSize()); }},
    // "\r\n" or "\n": what separates the rows of "GetSelectionBlock", for scripts that
    // split it into lines.
    {"LineBreak", [](Document &d) { return CommandResultText(std::string(d.GetLineBreak())); }},
    // 0..100 while the file loads, 100 once it is in: scripts wait on it, not on a clock.
    {"LoadProgress", [](Document &d) { return IntToString(d.GetLoadProgress()); }},
};

// Settings after the "Set" prefix.
constexpr Command kSetCommands[] = {
    {"Highlighter", SetHighlighter},
    {"CursorPos", SetCursorPos},
};

constexpr Command kCommands[] = {
    {"IndentBlock", [](Document &d, char const *) { IndentBlock(d); }, true},
    {"UnindentBlock", [](Document &d, char const *) { UnindentBlock(d); }, true},
    {"Cut", [](Document &d, char const *) { Cut(d); }, true},
    {"Copy", [](Document &d, char const *) { Copy(d); }},
    {"DeleteSelection", [](Document &d, char const *) { DeleteSelection(d); }, true},
    {"Replace", [](Document &d, char const *a) { Replace(d, a ? a : ""); }, true},
    {"ToggleColumnMode", [](Document &d, char const *) { ToggleColumnMode(d); }},
    {"Insert", [](Document &d, char const *a) { if (a) InsertText(d, a); }, true},
    {"Paste", [](Document &d, char const *) { Paste(d); }, true},
    {"Redo", [](Document &d, char const *) { UndoOrRedo(d, true); }, true},
    {"Save", [](Document &d, char const *) { SaveDocumentAndReport(d); }},
    {"SelectAll", [](Document &d, char const *) { SelectAll(d); }},
    {"Undo", [](Document &d, char const *) { UndoOrRedo(d, false); }, true},
    {"ToggleBookmark", [](Document &d, char const *) { ToggleBookmark(d); }},
    {"GotoBookmark", [](Document &d, char const *) { GotoBookmark(d); }},
    {"ToggleBreakpoint", [](Document &d, char const *) { ToggleBreakpoint(d); }},
    {"GotoDefinition",
     [](Document &, char const *) { SendCommandAndFree("CurrentDoc", "GuiManager", "SetModalWidget", "GoAnywhereBox"); }},
    {"GotoLine", [](Document &d, char const *a) { GotoLine(d, a); }},
    // The command line's answer to the question "GotoLine" asked.
    {"TakeInputResponse", [](Document &d, char const *a) { GotoLine(d, a ? a : ""); }},
    {"ToggleComment", [](Document &d, char const *) { ToggleComment(d); }, true},
    {"ToggleOverwrite", [](Document &d, char const *) { d.m_overwrite = !d.m_overwrite; }},
    {"ReformatParagraph", [](Document &d, char const *) { ReformatParagraph(d); }, true},
    {"ConvertToDos", [](Document &d, char const *) { d.SetLineEnding(Document::kLineEndingDos); }, true},
    {"ConvertToUnix", [](Document &d, char const *) { d.SetLineEnding(Document::kLineEndingUnix); }, true},
    {"Print", [](Document &d, char const *) { PrintDocument(d); }},
    {"MakeWritable", [](Document &d, char const *) { MakeWritableAndReport(d); }},
    {"StartUndoGroup", [](Document &d, char const *) { d.StartCommandUndoGroup(); }},
    {"EndUndoGroup", [](Document &d, char const *) { d.EndCommandUndoGroups(); }},
    {"RemoveTrailingSpace", [](Document &d, char const *) { RemoveTrailingSpaceEdit(d); }, true},
};

template <typename Entry, size_t N>
Entry const *Find(Entry const (&table)[N], char const *name)
{
    for (Entry const &entry : table) {
        if (strcasecmp(entry.name, name) == 0)
            return &entry;
    }
    return nullptr;
}

bool HasPrefix(char const *command, char const *prefix, char const *&rest)
{
    size_t const length = strlen(prefix);
    if (strncasecmp(command, prefix, length) != 0)
        return false;
    rest = command + length;
    return true;
}

} // namespace

char *HandleDocumentCommand(Document &doc, char const *command, char const *argument)
{
    if (!command)
        return nullptr;
    char const *rest = nullptr;
    if (HasPrefix(command, "Cursor", rest)) {
        Command const *entry = Find(kCursorCommands, rest);
        if (!entry)
            return nullptr;
        entry->run(doc, argument);
        return CommandNothing();
    }
    if (HasPrefix(command, "Get", rest)) {
        QueryCommand const *entry = Find(kGetCommands, rest);
        return entry ? entry->run(doc) : CommandNothing();
    }
    if (HasPrefix(command, "Set", rest)) {
        if (Command const *entry = Find(kSetCommands, rest))
            entry->run(doc, argument);
        return CommandNothing();
    }
    Command const *entry = Find(kCommands, command);
    if (!entry)
        return nullptr;
    if (entry->edits && !CheckEditable(doc))
        return CommandNothing();
    entry->run(doc, argument);
    return CommandNothing();
}

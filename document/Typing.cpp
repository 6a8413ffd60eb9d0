// Typing: single characters with overwrite, auto-indentation, tabs as spaces and
// multi-line column cursors, and the insertion of whole texts.
#include "document/DocumentEditing.h"
#include "foundation/Service.h"

#include "commands/StatusMessages.h"
#include "document/Document.h"
#include "document/EditUndoGroup.h"
#include "document/EditingText.h"
#include "document/MultiCursor.h"
#include "foundation/TextCells.h"
#include "document/SmartTyping.h"
#include "platform/InputManager.h"

#include <algorithm>
#include <optional>
#include <string>

namespace {

constexpr char kBackspace = 8;
constexpr char kTab = 9;
constexpr char kEnter = 13;
constexpr char kDelete = 127;

bool IsShiftHeld()
{
    InputManager const *input = Service<InputManager>::Get();
    return input && input->IsKeyHeld(InputManager::kKeyShift);
}

// Inserts the bytes at the cursor and moves the cursor past them.
void InsertAtCursor(Document &doc, std::string_view bytes)
{
    int const x = doc.CursorX();
    int const y = doc.CursorY();
    for (size_t i = 0; i < bytes.size(); ++i)
        doc.Insert(x + static_cast<int>(i), y, bytes[i]);
    doc.SetCursor(x + static_cast<int>(bytes.size()), y, false);
}

// The bytes of the character at x; at the end of a line, its line break.
int CharByteCount(Document const &doc, int x, int y)
{
    std::string_view const line = doc.GetLine(y);
    if (x >= static_cast<int>(line.size()))
        return 1;
    return static_cast<int>(TextCells::NextCharStart(line, static_cast<size_t>(x))) - x;
}

// Deletes the whole character at x (or the line break at the end of the line). Forwards
// every byte goes at x; backwards the last byte goes first, so that the deletions extend
// the undo record of a run of Backspaces as single bytes would. Returns the first byte of
// the character, or Delete's result for a line break or nothing.
int DeleteCharAt(Document &doc, int x, int y, bool backwards)
{
    int const count = CharByteCount(doc, x, y);
    int first = Document::kNothingDeleted;
    for (int i = 0; i < count; ++i) {
        int const at = backwards ? x + count - 1 - i : x;
        int const deleted = doc.Delete(at, y);
        if (i == (backwards ? count - 1 : 0))
            first = deleted;
    }
    return first;
}

// oneLine: a column cursor edits each of its lines on its own and never joins lines.
void Backspace(Document &doc, bool oneLine)
{
    int const y = doc.CursorY();
    // From virtual space the cursor only moves back: there is nothing to delete there.
    bool const inVirtualSpace = doc.CursorX() > doc.LineLength(y);
    if (oneLine && doc.CursorX() == 0)
        return;
    if (!CursorLeft(doc, false) || inVirtualSpace)
        return;
    if (!oneLine && InsideEmptyPair(doc, doc.CursorX() + 1, doc.CursorY())) {
        // Between an empty pair: both go (the closer first, then the opener as usual).
        doc.Delete(doc.CursorX() + 1, doc.CursorY());
    }
    int const deleted = DeleteCharAt(doc, doc.CursorX(), doc.CursorY(), true);
    if (deleted == Document::kNothingDeleted || deleted == Document::kLineBreakDeleted)
        return;
    if (!IsShiftHeld() || !IsBlank(static_cast<char>(deleted)) || !doc.GetSetting("TabsAsSpaces"))
        return;
    // Shift+Backspace takes the spaces back to the previous tab stop.
    int const tabSize = doc.GetTabSize();
    while (doc.CursorX() > 0 && TextPosition{doc.CursorY(), doc.CursorX()} > doc.m_editFloor &&
           doc.CharToColumn(doc.CursorX(), doc.CursorY(), tabSize) % tabSize != 0 &&
           IsBlank(doc.GetChar(doc.CursorX() - 1, doc.CursorY()))) {
        doc.SetCursor(doc.CursorX() - 1, doc.CursorY(), false);
        doc.Delete(doc.CursorX(), doc.CursorY());
    }
}

void DeleteForward(Document &doc, bool oneLine)
{
    if (oneLine && doc.CursorX() >= doc.LineLength(doc.CursorY()))
        return;
    DeleteCharAt(doc, doc.CursorX(), doc.CursorY(), false);
}

void Enter(Document &doc)
{
    int const tabSize = doc.GetTabSize();
    bool const tabsAsSpaces = doc.GetSetting("TabsAsSpaces") != 0;
    int const width = IndentWidth(doc.GetLine(doc.CursorY()), tabSize);
    bool const opensBlock = OpensBlock(doc, doc.CursorX(), doc.CursorY());
    // Enter between the brackets of an empty block puts the closer on a line of its own.
    bool const opensPair = opensBlock && InsideEmptyPair(doc, doc.CursorX(), doc.CursorY());
    EditUndoGroup group(doc);
    int const y = doc.CursorY();
    doc.Insert(doc.CursorX(), y, '\n');
    if (doc.GetSetting("TrimTrailingSpace"))
        doc.RemoveLineTrailingSpace(y);
    doc.SetCursor(0, y + 1, false);
    while (doc.LineLength(y + 1) > 0 && IsBlank(doc.GetChar(0, y + 1)))
        doc.Delete(0, y + 1);
    InsertAtCursor(doc, MakeIndent(width + (opensBlock ? tabSize : 0), tabsAsSpaces, tabSize));
    if (opensPair) {
        int const x = doc.CursorX();
        doc.Insert(x, y + 1, '\n');
        std::string const indent = MakeIndent(width, tabsAsSpaces, tabSize);
        for (size_t i = 0; i < indent.size(); ++i)
            doc.Insert(static_cast<int>(i), y + 2, indent[i]);
        doc.SetCursor(x, y + 1, false);
    }
}

void TypeCharacter(Document &doc, std::string_view character)
{
    int const x = doc.CursorX();
    int const y = doc.CursorY();
    if (doc.m_overwrite && x < doc.LineLength(y))
        DeleteCharAt(doc, x, y, false);
    if (character == "\t" && doc.GetSetting("TabsAsSpaces")) {
        int const tabSize = doc.GetTabSize();
        int const spaces = tabSize - doc.CharToColumn(x, y, tabSize) % tabSize;
        InsertAtCursor(doc, std::string(static_cast<size_t>(spaces), ' '));
        return;
    }
    if (!doc.m_overwrite && StepsOverCloser(doc, x, y, character)) {
        doc.SetCursor(x + 1, y, false);
        return;
    }
    // Blanks taken back and a closer added make one step with the character.
    char const partner = doc.m_overwrite ? 0 : AutoClosingPartner(doc, x, y, character);
    bool const dedent = character.size() == 1 && ClosesBlockAt(doc, x, y, character[0]);
    std::optional<EditUndoGroup> group;
    if (partner || dedent)
        group.emplace(doc);
    if (dedent)
        doc.SetCursor(DedentForCloser(doc, x, y, character[0]), y, false);
    InsertAtCursor(doc, character);
    if (partner) {
        doc.Insert(doc.CursorX(), y, partner);
        doc.m_desiredColumn = -1;
    }
}

// Over several cursors, characters typed one after another undo together, and so do runs
// of Backspace and of Delete, as a single cursor's typing does; Enter and Tab stand alone.
int RunKindOf(std::string_view character)
{
    switch (character[0]) {
    case kBackspace:
        return 2;
    case kDelete:
        return 3;
    case kEnter:
    case '\n':
    case kTab:
        return 0;
    default:
        return 1;
    }
}

} // namespace

bool CheckEditable(Document const &doc)
{
    if (!doc.IsLoading())
        return true;
    ShowError("The file is still loading");
    return false;
}

void InsertChar(Document &doc, char ch)
{
    InsertChar(doc, std::string_view(&ch, 1));
}

void InsertChar(Document &doc, std::string_view character)
{
    if (!CheckEditable(doc) || character.empty())
        return;
    if (RunForEverySelection(doc, [character](Document &one) { InsertChar(one, character); }, RunKindOf(character)))
        return;
    char const ch = character.size() > 1 ? 0 : character[0] == '\n' ? kEnter : character[0];
    bool const columnCursor = doc.IsColumnCursor();
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool const hasSelection = doc.GetSelection(x0, y0, x1, y1);
    // A rectangle over several lines is a selection on each of them.
    bool const overRectangle = hasSelection && !columnCursor && doc.m_columnMode && y1 > y0;
    if (overRectangle && ch == kTab)
        return; // block indentation is a command of its own
    if (hasSelection && !columnCursor && !overRectangle) {
        if (ch == kTab && IsBlockSelection(doc))
            return; // block indentation is a command of its own
        DeleteSelection(doc);
        if (ch == kBackspace || ch == kDelete)
            return;
    }

    auto typeAtCursor = [ch, character](Document &one, bool oneLine) {
        switch (ch) {
        case kBackspace:
            Backspace(one, oneLine);
            break;
        case kDelete:
            DeleteForward(one, oneLine);
            break;
        case kEnter:
            Enter(one);
            break;
        default:
            TypeCharacter(one, character);
            break;
        }
    };
    if (columnCursor) {
        // A column cursor stands in one display column on each of its lines: a cursor on
        // every line, and lines are never joined.
        ForEachColumnLine(doc, [&](Document &one, size_t) { typeAtCursor(one, true); }, RunKindOf(character),
                          ch != kEnter);
        return;
    }
    if (overRectangle) {
        // Each line's part goes; a character takes its place, Backspace and Delete stop
        // there, and a column cursor is left on every line.
        int c0 = 0, c1 = 0;
        ColumnEdges(doc, c0, c1);
        bool const erases = ch == kBackspace || ch == kDelete;
        ForEachColumnLine(doc, [&](Document &one, size_t) {
            DeleteColumnPart(one, c0, c1);
            if (!erases)
                typeAtCursor(one, true);
        }, RunKindOf(character), ch != kEnter);
        return;
    }
    std::optional<EditUndoGroup> group;
    if (doc.m_overwrite)
        group.emplace(doc);
    typeAtCursor(doc, false);
}

void InsertText(Document &doc, std::string_view text)
{
    if (RunForEverySelection(doc, [text](Document &one) { InsertText(one, text); }))
        return;
    EditUndoGroup group(doc);
    if (!doc.m_columnMode) {
        TextPosition const at{doc.CursorY(), doc.CursorX()};
        TextPosition const end = doc.Replace(at, at, text);
        doc.SetCursor(static_cast<int>(end.index), end.line, false);
        return;
    }

    // Column mode: the rows stack into a rectangle whose left edge is the cursor's display
    // column. Rows beyond the last line get new lines, padded to that column as they are
    // filled.
    int const tabSize = doc.GetTabSize();
    int const startColumn = doc.CharToColumn(doc.CursorX(), doc.CursorY(), tabSize);
    int row = doc.CursorY();
    int x = doc.CursorX();
    for (char const c : text) {
        if (c == '\r')
            continue;
        if (c == '\n') {
            ++row;
            if (row < doc.LineCount()) {
                x = doc.ColumnToChar(startColumn, row, tabSize);
                doc.SetCursor(x, row, false);
            } else {
                x = startColumn; // a new, empty line
            }
            continue;
        }
        while (row >= doc.LineCount()) {
            int const last = doc.LineCount() - 1;
            doc.Insert(doc.LineLength(last), last, '\n');
        }
        doc.Insert(x, row, c);
        ++x;
        if (doc.CursorY() != row)
            doc.SetCursor(doc.ColumnToChar(startColumn, row, tabSize), row, false);
    }
}

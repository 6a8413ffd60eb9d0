// Typing: single characters with overwrite, auto-indentation, tabs as spaces and
// multi-line column cursors, and the insertion of whole texts.
#include "document/DocumentEditing.h"
#include "foundation/Service.h"

#include "commands/StatusMessages.h"
#include "document/Document.h"
#include "document/EditUndoGroup.h"
#include "document/EditingText.h"
#include "platform/InputManager.h"

#include <optional>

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

// Inserts at the cursor and moves the cursor past the character.
void InsertAtCursor(Document &doc, char c)
{
    doc.Insert(doc.m_cursorX, doc.m_cursorY, c);
    doc.SetCursor(doc.m_cursorX + 1, doc.m_cursorY, false);
}

// oneLine: a column cursor edits each of its lines on its own and never joins lines.
void Backspace(Document &doc, bool oneLine)
{
    int const y = doc.m_cursorY;
    // From virtual space the cursor only moves back: there is nothing to delete there.
    bool const inVirtualSpace = doc.m_cursorX > doc.LineLength(y);
    if (oneLine && doc.m_cursorX == 0)
        return;
    if (!CursorLeft(doc, false) || inVirtualSpace)
        return;
    int const deleted = doc.Delete(doc.m_cursorX, doc.m_cursorY);
    if (deleted == Document::kNothingDeleted || deleted == Document::kLineBreakDeleted)
        return;
    if (!IsShiftHeld() || !IsBlank(static_cast<char>(deleted)) || !doc.GetSetting("TabsAsSpaces"))
        return;
    // Shift+Backspace takes the spaces back to the previous tab stop.
    int const tabSize = doc.GetTabSize();
    while (doc.m_cursorX > 0 && doc.m_cursorX % tabSize != 0 &&
           IsBlank(doc.GetChar(doc.m_cursorX - 1, doc.m_cursorY))) {
        doc.SetCursor(doc.m_cursorX - 1, doc.m_cursorY, false);
        doc.Delete(doc.m_cursorX, doc.m_cursorY);
    }
}

void DeleteForward(Document &doc, bool oneLine)
{
    if (oneLine && doc.m_cursorX >= doc.LineLength(doc.m_cursorY))
        return;
    doc.Delete(doc.m_cursorX, doc.m_cursorY);
}

void Enter(Document &doc)
{
    int const tabSize = doc.GetTabSize();
    int const width = IndentWidth(doc.GetLine(doc.m_cursorY), tabSize);
    EditUndoGroup group(doc);
    int const y = doc.m_cursorY;
    doc.Insert(doc.m_cursorX, y, '\n');
    if (doc.GetSetting("TrimTrailingSpace"))
        doc.RemoveLineTrailingSpace(y);
    doc.SetCursor(0, y + 1, false);
    while (doc.LineLength(y + 1) > 0 && IsBlank(doc.GetChar(0, y + 1)))
        doc.Delete(0, y + 1);
    for (char c : MakeIndent(width, doc.GetSetting("TabsAsSpaces") != 0, tabSize))
        InsertAtCursor(doc, c);
}

void TypeCharacter(Document &doc, char ch)
{
    int const x = doc.m_cursorX;
    int const y = doc.m_cursorY;
    if (doc.m_overwrite && x < doc.LineLength(y))
        doc.Delete(x, y);
    if (ch == kTab && doc.GetSetting("TabsAsSpaces")) {
        int const tabSize = doc.GetTabSize();
        int const spaces = tabSize - doc.CharToColumn(x, y, tabSize) % tabSize;
        for (int i = 0; i < spaces; ++i)
            InsertAtCursor(doc, ' ');
        return;
    }
    InsertAtCursor(doc, ch);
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
    if (!CheckEditable(doc))
        return;
    if (ch == '\n')
        ch = kEnter;
    bool const columnCursor = doc.IsColumnCursor();
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool const hasSelection = doc.GetSelection(x0, y0, x1, y1);
    if (hasSelection && !columnCursor) {
        if (ch == kTab && IsBlockSelection(doc))
            return; // block indentation is a command of its own
        DeleteSelection(doc);
        if (ch == kBackspace || ch == kDelete)
            return;
    }

    int firstLine = doc.m_cursorY;
    int lastLine = doc.m_cursorY;
    int startX = doc.m_cursorX;
    if (columnCursor && hasSelection) {
        firstLine = y0;
        lastLine = y1;
        startX = doc.m_cursorX; // the same index on every line of a column cursor
    }

    std::optional<EditUndoGroup> group;
    if (columnCursor || doc.m_overwrite)
        group.emplace(doc);

    for (int y = lastLine; y >= firstLine; --y) {
        doc.SetCursor(startX, y, false);
        switch (ch) {
        case kBackspace:
            Backspace(doc, columnCursor);
            break;
        case kDelete:
            DeleteForward(doc, columnCursor);
            break;
        case kEnter:
            Enter(doc);
            break;
        default:
            TypeCharacter(doc, ch);
            break;
        }
    }

    if (columnCursor && hasSelection && ch != kEnter) {
        int const x = doc.m_cursorX;
        doc.SetCursor(x, firstLine, false);
        doc.SetCursor(x, lastLine, true);
    }
}

void InsertText(Document &doc, std::string_view text)
{
    EditUndoGroup group(doc);
    if (!doc.m_columnMode) {
        for (size_t i = 0; i < text.size(); ++i) {
            char const c = text[i];
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                continue;
            doc.Insert(doc.m_cursorX, doc.m_cursorY, c);
            if (c == '\r' || c == '\n')
                doc.SetCursor(0, doc.m_cursorY + 1, false);
            else
                doc.SetCursor(doc.m_cursorX + 1, doc.m_cursorY, false);
        }
        return;
    }

    // Column mode: the rows stack into a rectangle whose left edge is the cursor index.
    // Rows beyond the last line get new lines, padded to that index as they are filled.
    int const startX = doc.m_cursorX;
    int row = doc.m_cursorY;
    int x = startX;
    for (char const c : text) {
        if (c == '\r')
            continue;
        if (c == '\n') {
            ++row;
            x = startX;
            if (row < doc.LineCount())
                doc.SetCursor(startX, row, false);
            continue;
        }
        while (row >= doc.LineCount()) {
            int const last = doc.LineCount() - 1;
            doc.Insert(doc.LineLength(last), last, '\n');
        }
        doc.Insert(x, row, c);
        ++x;
        if (doc.m_cursorY != row)
            doc.SetCursor(startX, row, false);
    }
}

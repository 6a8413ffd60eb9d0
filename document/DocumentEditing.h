// The document's editing operations: cursor movement, typing, selections and the
// clipboard, block operations, paragraph reformatting and navigation. They work on a
// Document through its public interface; the text command table that reaches them is in
// document/DocumentCommands.h.
//
// Every compound operation is one undo step: it runs inside an EditUndoGroup; groups nest,
// so inside a group that is already open (a script's, a macro's, a replace-all's) it joins
// that group instead of ending it.
#pragma once

#include <functional>
#include <string>
#include <string_view>

class Document;
class DocView;

// ---- Cursor movement (select: extend the selection instead of dropping it)
bool CursorLeft(Document &doc, bool select);  // false at the start of the document
bool CursorRight(Document &doc, bool select); // false at the end (outside column mode)
void CursorUp(Document &doc, bool select);
void CursorDown(Document &doc, bool select);
void CursorWordLeft(Document &doc, bool select);
void CursorWordRight(Document &doc, bool select);
void CursorHome(Document &doc, bool select);
void CursorEnd(Document &doc, bool select);
void CursorTop(Document &doc, bool select);
void CursorBottom(Document &doc, bool select);

// True when the text may be changed; while the file is still loading it may not, and
// the status bar says so.
bool CheckEditable(Document const &doc);

// ---- Typing
// One typed character: backspace (8), tab (9), Enter (13; a line feed counts as Enter),
// delete (127) or any other character, given as its UTF-8 bytes. Backspace and delete
// remove a whole character. A column cursor types on all of its lines.
void InsertChar(Document &doc, std::string_view character);
void InsertChar(Document &doc, char ch);
// Text at the cursor, every byte kept; stacked as a rectangle in column mode.
void InsertText(Document &doc, std::string_view text);

// ---- Selection and clipboard
void DeleteSelection(Document &doc);
// The column selection's display columns, left edge first.
void ColumnEdges(Document const &doc, int &c0, int &c1);
// The cursor's line loses its part of the display columns c0 to c1 (a tab cut by the left
// edge leaves spaces for its part outside); the cursor stands at the left edge.
void DeleteColumnPart(Document &doc, int c0, int c1);
std::string GetSelectedText(Document const &doc);
// Characters in the selection; a line break counts 1, or 2 in a CR LF document unless
// countBreakAsOne is set.
long long SelectionLength(Document const &doc, bool countBreakAsOne);
// False (with a status-bar error) when the clipboard did not take the text.
bool Copy(Document &doc);
// Deletes the selection only once the clipboard holds it.
void Cut(Document &doc);
void Paste(Document &doc);
void Replace(Document &doc, std::string_view text);
void SelectAll(Document &doc);
// A selection that Tab indents: not a column cursor, and starting at index 0 or
// spanning lines.
bool IsBlockSelection(Document const &doc);

// ---- Block operations
void IndentBlock(Document &doc);
void UnindentBlock(Document &doc);
// Comments the selected lines at their common indentation, or uncomments them.
void ToggleComment(Document &doc);
void ReformatParagraph(Document &doc);
// Trailing white space off every line, as one undo step (joining an open group).
void RemoveTrailingSpaceEdit(Document &doc);

// ---- Navigation and output
// nullptr asks for the line on the command line.
void GotoLine(Document &doc, char const *argument);
void GotoBookmark(Document &doc);
void ToggleBookmark(Document &doc);
// Untitled documents have no breakpoints (the debugger needs a file).
void ToggleBreakpoint(Document &doc);
void PrintDocument(Document &doc);

// ---- Helpers shared by the operations
// The language's line-comment marker, or empty.
std::string_view LineCommentMarker(Document const &doc);
// Puts the anchor and the cursor back inside the text after an edit shortened lines.
void ClampSelectionEnds(Document &doc);

// The scroll hint: asks the document's view to bring the cursor into sight on its next
// frame, with the given lead-ahead fraction (the view takes it with TakeScrollHint).
void RequestScrollHint(Document &doc, float leadAhead);

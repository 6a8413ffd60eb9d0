// Many cursors: running the single-selection editing operations once for each selection,
// and the commands that make, add and drop selections.
#pragma once

#include "document/Selection.h"

#include <cstddef>
#include <functional>
#include <vector>

class Document;

// Runs the operation once for each selection, the last one first, with that selection as
// the document's only one; what each leaves becomes the new set. With several selections
// the whole run is one undo step, and undo and redo bring the selections back. With one
// selection the operation simply runs. index is the selection's place in the set.
// runKind (not 0) makes a run of the same kind one step: typed characters at the same
// cursors, one after the other, undo together as a single cursor's typing does.
void ForEachSelection(Document &doc, std::function<void(Document &doc, size_t index)> const &operation,
                      int runKind = 0);
// The same over groups of selections: groupSizes splits the set, in order, into runs that
// the operation handles together (index is the group's), each run the document's
// selections while it runs; all the selections each leaves are kept.
void ForEachSelectionGroup(Document &doc, std::vector<size_t> const &groupSizes,
                           std::function<void(Document &doc, size_t group)> const &operation, int runKind = 0);
// A column selection (the rectangle between the primary selection's anchor and head, in
// display columns) as one selection per line, each from the anchor's column to the head's
// on its line; on a short line both may lie in virtual space beyond its end.
Selections ColumnLines(Document const &doc);
// Runs the operation once for each line of the column selection, as ForEachSelection does
// for a set, in one undo step that brings the rectangle back. Afterwards the cursor is the
// first line's; with keepRectangle it stands again on every line the rectangle had, in the
// display column the first line's cursor reached.
void ForEachColumnLine(Document &doc, std::function<void(Document &doc, size_t line)> const &operation,
                       int runKind, bool keepRectangle);
// True when the call ran the operation over several selections (the caller is done).
bool RunForEverySelection(Document &doc, std::function<void(Document &doc)> const &operation, int runKind = 0);

// With a bare cursor: selects the word there. With a selection: adds the next place its
// text occurs (after the primary selection, wrapping around) as the primary selection.
void SelectNextOccurrence(Document &doc);
// The same, dropping the primary selection: that occurrence is skipped.
void SkipOccurrence(Document &doc);
// Every place the primary selection's text (or the word at the cursor) occurs.
void SelectAllOccurrences(Document &doc);
// A cursor on the line above the topmost selection (or below the bottommost), in the
// display column of its cursor.
void AddCursorAbove(Document &doc);
void AddCursorBelow(Document &doc);
// Every selection that spans lines becomes one selection per line; so does a column
// selection, which leaves column mode.
void SplitSelectionIntoLines(Document &doc);
// Back to the primary selection alone; false when there was only one.
bool SingleSelection(Document &doc);

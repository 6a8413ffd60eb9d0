// Line commands: duplicate, move, delete and join lines, select lines, select to the
// enclosing brackets. Each works on a line range or a position range through the
// document's edit primitives; the commands of the document's table apply it to every
// selection's lines (or cursor's line) and place the selections after it. Selections that
// share a line are one block of lines, done once; for moving and deleting, so are blocks on
// neighbouring lines. Every command is one undo step (joining an open group), which brings
// the selections back too.
#pragma once

class Document;

// Lines first..last inclusive.
struct LineRange {
    int first = 0;
    int last = 0;
};

// ---- On ranges
// Puts a copy of the lines below them.
void DuplicateLines(Document &doc, LineRange lines);
// Puts a copy of the text from (x0, y0) to (x1, y1) right after it.
void DuplicateText(Document &doc, int x0, int y0, int x1, int y1);
// Swaps the lines with the line above (delta -1) or below (+1); false at the edge.
bool MoveLines(Document &doc, LineRange lines, int delta);
// Removes the lines with their breaks (the last line of the document: the break before it).
void DeleteLines(Document &doc, LineRange lines);
// Joins the lines into one (a single line: with the next), each join one space in place of
// the break and the blanks around it (none where either side is empty). Returns the index
// of the last join in the joined line, or -1 when there was nothing to join.
int JoinLines(Document &doc, LineRange lines);
// The nearest bracket pair around the text from (x0, y0) to (x1, y1): the opener at
// (openX, openY), its partner at (closeX, closeY). False when there is none.
bool FindEnclosingBrackets(Document const &doc, int x0, int y0, int x1, int y1, int &openX, int &openY,
                           int &closeX, int &closeY);

// ---- Commands on the selection
// Selections inside one line are each copied after themselves; otherwise the lines are.
void DuplicateLineOrSelection(Document &doc);
// At the top or bottom edge nothing moves, so the blocks keep their distances.
void MoveSelectedLines(Document &doc, int delta);
void DeleteSelectedLines(Document &doc);
void JoinSelectedLines(Document &doc);
// At every selection: selects the cursor's line; again, the next line too.
void SelectLine(Document &doc);
// Selects what is inside the enclosing brackets; again, the brackets too, then outwards.
void ExpandSelectionToBrackets(Document &doc);

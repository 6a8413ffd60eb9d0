// A pane's cursor and selection in a document, taken out of the document when the pane
// stops being the live view of it and put back when it is live again. Two panes on one
// document each keep theirs this way; these two functions are the only place that reads
// and writes the document's cursor for a pane.
#pragma once

class Document;

struct PaneSelection {
    int cursorX = 0;
    int cursorY = 0;
    int anchorX = -1;
    int anchorY = -1;
    bool selecting = false;
};

PaneSelection TakePaneSelection(Document const &doc);
// Through the document's own cursor setter, so a place beyond an edited text is clamped.
void PutPaneSelection(Document &doc, PaneSelection const &selection);

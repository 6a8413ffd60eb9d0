// A pane's selections in a document, taken out of the document when the pane stops being
// the live view of it and put back when it is live again. Two panes on one document each
// keep theirs this way, every cursor of them; these two functions are the only place that
// reads and writes the document's selections for a pane.
#pragma once

#include "document/Selection.h"

class Document;

struct PaneSelection {
    Selections selections;
};

PaneSelection TakePaneSelection(Document const &doc);
// Through the document's own setter, so a place beyond an edited text is clamped.
void PutPaneSelection(Document &doc, PaneSelection const &selection);

#include "docmanager/PaneSelection.h"

#include "document/Document.h"

PaneSelection TakePaneSelection(Document const &doc)
{
    return {doc.CursorX(), doc.CursorY(), doc.AnchorX(), doc.AnchorY(), doc.IsSelecting()};
}

void PutPaneSelection(Document &doc, PaneSelection const &selection)
{
    if (selection.selecting) {
        doc.SetCursor(selection.anchorX, selection.anchorY, false);
        doc.SetCursor(selection.cursorX, selection.cursorY, true);
    } else {
        doc.SetCursor(selection.cursorX, selection.cursorY, false);
    }
}

/*
 * Copies the whole set of selections both ways, so additional cursors come back too.
 */
#include "docmanager/PaneSelection.h"

#include "document/Document.h"

PaneSelection TakePaneSelection(Document const &doc)
{
    return {doc.GetSelections()};
}

void PutPaneSelection(Document &doc, PaneSelection const &selection)
{
    doc.SetSelections(selection.selections);
}

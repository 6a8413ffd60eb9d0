/*
 * Groups a run of edits into one undo step; a nested scope finds the group open and leaves closing
 * to the outer one.
 */
#include "document/EditUndoGroup.h"

#include "document/Document.h"

EditUndoGroup::EditUndoGroup(Document &doc) : m_doc(doc), m_opened(!doc.InUndoGroup())
{
    if (m_opened)
        m_doc.OpenUndoGroup();
}

EditUndoGroup::~EditUndoGroup()
{
    if (m_opened)
        m_doc.CloseUndoGroup();
}

void StartCommandUndoGroup(Document &doc)
{
    // The depth rises even when a group is already open.
    if (doc.m_undoGroupDepth++ == 0 && !doc.InUndoGroup())
        doc.OpenUndoGroup();
}

void EndCommandUndoGroup(Document &doc)
{
    if (doc.m_undoGroupDepth > 1) {
        --doc.m_undoGroupDepth;
        return;
    }
    doc.m_undoGroupDepth = 0;
    doc.CloseUndoGroup();
}

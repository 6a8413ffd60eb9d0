// EditUndoGroup: a compound edit's undo group for the length of a scope. Groups nest in
// the document, so an edit inside an outer group (a script's "StartUndoGroup", a macro
// replay, a replace-all) joins it and the outer operation still undoes at once.
#pragma once

#include "document/Document.h"

class EditUndoGroup {
public:
    explicit EditUndoGroup(Document &doc) : m_doc(doc) { m_doc.OpenUndoGroup(); }
    ~EditUndoGroup() { m_doc.CloseUndoGroup(); }
    EditUndoGroup(EditUndoGroup const &) = delete;
    EditUndoGroup &operator=(EditUndoGroup const &) = delete;

private:
    Document &m_doc;
};

// Undo groups that nest.
//
// A compound edit is one undo step. When it runs inside a group that is already open (a
// script's "StartUndoGroup", a macro replay, a replace-all), it becomes part of that group:
// only the outermost close ends a group, so the whole outer operation still undoes at once.
#pragma once

class Document;

class EditUndoGroup {
public:
    explicit EditUndoGroup(Document &doc);
    ~EditUndoGroup();
    EditUndoGroup(EditUndoGroup const &) = delete;
    EditUndoGroup &operator=(EditUndoGroup const &) = delete;

private:
    Document &m_doc;
    bool m_opened; // this scope opened the group and so closes it
};

// The "StartUndoGroup" and "EndUndoGroup" commands: they count, so that bracketed
// brackets stay one group until the outermost end. A stray end closes whatever is open.
void StartCommandUndoGroup(Document &doc);
void EndCommandUndoGroup(Document &doc);

// Every document that exists, wherever it lives.
//
// Documents belong to views, and there is no manager of open documents below the frame
// loop yet; the loop still has to reach each one to close the undo groups that commands
// left open (CloseCommandUndoGroupsLeftOpen, DocumentServices.h). So each document enters
// this list when it is made and leaves it when it is destroyed. Main thread only, like the
// documents.
#pragma once

class Document;

#include <vector>

void AddLiveDocument(Document *document);
void RemoveLiveDocument(Document *document);
// Every document now, in the order they were made.
std::vector<Document *> const &GetLiveDocuments();

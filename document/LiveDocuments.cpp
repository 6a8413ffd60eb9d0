#include "document/LiveDocuments.h"

#include "document/Document.h"
#include "document/DocumentServices.h"

#include <vector>

namespace {

std::vector<Document *> &LiveDocuments()
{
    static std::vector<Document *> documents;
    return documents;
}

} // namespace

void AddLiveDocument(Document *document)
{
    LiveDocuments().push_back(document);
}

void RemoveLiveDocument(Document *document)
{
    std::erase(LiveDocuments(), document);
}

std::vector<Document *> const &GetLiveDocuments()
{
    return LiveDocuments();
}

void CloseCommandUndoGroupsLeftOpen()
{
    for (Document *document : LiveDocuments()) {
        // Only where one is open: closing would otherwise end the current run of typing.
        if (document->CommandUndoGroupCount() > 0)
            document->EndCommandUndoGroups();
    }
}

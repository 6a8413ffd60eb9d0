/*
 * Gives a find or replace across files its view of the open documents. The live list is walked
 * afresh on each call and no document pointer is kept, so the path is the only link between calls.
 * It must equal the document's full path exactly, and documents without a file are passed over.
 */
#include "search/EditorDocuments.h"

#include "commands/CommandReceiver.h"
#include "commands/CommandSender.h"
#include "document/Document.h"
#include "document/LiveDocuments.h"
#include "search/DocumentFind.h"

std::vector<std::string> EditorDocuments::Paths()
{
    std::vector<std::string> out;
    for (Document *doc : GetLiveDocuments())
        if (doc->HasFile())
            out.push_back(doc->GetFullPath());
    return out;
}

std::vector<std::string> EditorDocuments::ModifiedPaths()
{
    std::vector<std::string> out;
    for (Document *doc : GetLiveDocuments())
        if (doc->HasFile() && doc->IsModified())
            out.push_back(doc->GetFullPath());
    return out;
}

Document *EditorDocuments::Find(std::string const &path)
{
    for (Document *doc : GetLiveDocuments())
        if (doc->HasFile() && doc->GetFullPath() == path)
            return doc;
    return nullptr;
}

FindOutcome EditorDocuments::ReplaceInBuffer(std::string const &path, SearchRegex const &regex,
                                             std::string const &replacement, FindOptions const &options)
{
    // The document may have been closed since its path was listed; that and a read-only document
    // give an error outcome without an edit.
    Document *doc = Find(path);
    if (!doc)
        return {false, false, 0, "the document was closed", true};
    if (doc->IsReadOnly())
        return {false, false, 0, "the document is read-only", true};
    return ReplaceAllInDocument(*doc, regex, replacement, options);
}

void EditorDocuments::FileRewritten(std::string const &path)
{
    // A document with unsaved changes is left alone, since reading the file again would replace
    // them.
    if (Document *doc = Find(path); doc && !doc->IsModified())
        SendCommandAndFree("FindBar", "DocViewManager", "ReloadFile", path.c_str());
}

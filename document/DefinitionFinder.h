// Who can find where the name at a document's cursor is defined (the language servers,
// a layer above). "GotoDefinition" asks it first; without one, or when it does not serve
// the document, the go-anywhere box opens instead.
#pragma once

class Document;

class DefinitionFinder {
public:
    virtual ~DefinitionFinder() = default;
    // True when a search was started for the document (its answer comes later).
    virtual bool FindDefinition(Document const &doc) = 0;
};

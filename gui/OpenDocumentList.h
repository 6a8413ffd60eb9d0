// The files of the open documents, for widgets that offer them (the go-anywhere box). The
// document area that holds the documents provides it as a service.
#pragma once

#include <string>
#include <vector>

class OpenDocumentList {
public:
    virtual ~OpenDocumentList() = default;
    // Full paths of the open documents that have a file, the current one first.
    virtual std::vector<std::string> GetOpenDocumentPaths() = 0;
};

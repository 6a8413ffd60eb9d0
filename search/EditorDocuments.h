// The open documents of the running editor as a find or replace across files sees them:
// every document with a file, its buffer for replacing, and the document manager for
// reloading one whose file was rewritten.
#pragma once

#include "search/FilesRun.h"

class Document;

class EditorDocuments : public OpenDocuments {
public:
    std::vector<std::string> Paths() override;
    std::vector<std::string> ModifiedPaths() override;
    FindOutcome ReplaceInBuffer(std::string const &path, SearchRegex const &regex, std::string const &replacement,
                                FindOptions const &options) override;
    // Sends "DocViewManager" "ReloadFile" with the path; the manager re-reads the document
    // of that file when one is open.
    void FileRewritten(std::string const &path) override;

private:
    static Document *Find(std::string const &path);
};

// What the status bar shows of the current document. The document view answers it; the
// status bar finds the view as "CurrentDoc" and asks.
#pragma once

#include <cstdint>
#include <map>
#include <string>

struct DocumentStatus {
    int cursorLine = 0;   // 0-based
    int visualColumn = 0; // 0-based display column, tabs expanded with the document's TabSize
    bool hasFile = false; // the document has a file on disk
    std::string modified; // the file's modification date and time, as shown in file lists
    std::int64_t fileSize = 0;
    bool readOnly = false;
    std::string lineEnding; // "Unix", "DOS", or empty for anything else
    int lineCount = 0;
    bool hasSelection = false;
    std::int64_t selectionBytes = 0;
    int selectionLines = 0;
    int selectionCount = 1; // cursors and selections, 1 for a lone cursor
    std::string language; // the syntax language's name, empty for plain text
    std::string branch;   // the git branch of the file's repository, empty outside one
    // The document's own settings (its .editorconfig files), over its language's.
    std::map<std::string, int, std::less<>> ownSettings;
};

class DocumentStatusSource {
public:
    virtual ~DocumentStatusSource() = default;
    virtual DocumentStatus GetDocumentStatus() = 0;
};

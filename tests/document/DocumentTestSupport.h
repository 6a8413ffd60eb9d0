// Small helpers shared by the document tests.
#pragma once

#include "docmanager/FileUpdateWatcher.h"
#include "document/Document.h"
#include "foundation/Service.h"

#include <string>
#include <string_view>
#include <vector>

inline std::vector<std::string> LinesOf(Document const &document)
{
    std::vector<std::string> lines;
    for (int y = 0; y < document.LineCount(); ++y)
        lines.emplace_back(document.GetLine(y));
    return lines;
}

// The bytes a save would write.
inline std::string SavedBytes(Document const &document)
{
    std::string bytes;
    document.WriteLinesTo([&](std::string_view piece) {
        bytes.append(piece);
        return true;
    });
    return bytes;
}

// Types the text at (x, y) through the primitive, as the editing operations do.
inline void TypeText(Document &document, int x, int y, std::string const &text)
{
    for (char c : text) {
        document.Insert(x, y, c);
        if (c == '\n' || c == '\r') {
            x = 0;
            ++y;
        } else {
            ++x;
        }
    }
}

// Puts lines into the document through the primitives without undo history, for tests
// that need a starting text with a clean history.
inline Document &FillDocument(Document &document, std::vector<std::string> const &lines)
{
    for (size_t y = 0; y < lines.size(); ++y) {
        if (y > 0)
            document.InsertNoUndo(document.LineLength(static_cast<int>(y) - 1), static_cast<int>(y) - 1, '\n');
        int x = 0;
        for (char c : lines[y])
            document.InsertNoUndo(x++, static_cast<int>(y), c);
    }
    return document;
}

// A file update watcher (not started: tests run its passes) installed for the documents.
struct WatcherForTest {
    FileUpdateWatcher watcher;
    ScopedService<FileWatch> installed{watcher};
};

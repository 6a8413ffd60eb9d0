// Small helpers shared by the document tests.
#pragma once

#include "document/Document.h"

#include <string>
#include <vector>

inline std::vector<std::string> LinesOf(Document const &document)
{
    std::vector<std::string> lines;
    for (int y = 0; y < document.LineCount(); ++y)
        lines.emplace_back(document.GetLine(y));
    return lines;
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

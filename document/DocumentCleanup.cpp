// White-space clean-up: used by saving (by the settings) and by the editing commands.
#include "document/Document.h"
#include "document/EditUndoGroup.h"

#include <algorithm>
#include <cctype>

void Document::ConvertTabsToSpaces(int tabSize)
{
    tabSize = std::max(tabSize, 1);
    EditUndoGroup group(*this);
    int const count = LineCount();
    for (int y = 0; y < count; ++y) {
        if (GetLine(y).find('\t') == std::string_view::npos)
            continue;
        // Tabs are replaced left to right, so the index is the display column.
        for (int x = 0; x < LineLength(y); ++x) {
            if (GetLine(y)[static_cast<size_t>(x)] != '\t')
                continue;
            Delete(x, y);
            int const width = tabSize - x % tabSize;
            for (int i = 0; i < width; ++i)
                Insert(x + i, y, ' ');
            x += width - 1;
        }
    }
}

void Document::RemoveLineTrailingSpace(int y)
{
    for (int length = LineLength(y);
         length > 0 && std::isspace(static_cast<unsigned char>(GetLine(y)[static_cast<size_t>(length - 1)]));
         --length)
        Delete(length - 1, y);
}

void Document::RemoveTrailingSpace()
{
    EditUndoGroup group(*this);
    int const count = LineCount();
    for (int y = 0; y < count; ++y)
        RemoveLineTrailingSpace(y);
}

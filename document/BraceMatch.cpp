#include "document/BraceMatch.h"

#include "document/LineBuffer.h"
#include "foundation/Diagnostics.h"

#include <string_view>

namespace {

// The partner of a bracket and the direction in which it lies; 0 for other characters.
char PartnerOf(char c, int *direction)
{
    switch (c) {
    case '(': *direction = 1; return ')';
    case '[': *direction = 1; return ']';
    case '{': *direction = 1; return '}';
    case ')': *direction = -1; return '(';
    case ']': *direction = -1; return '[';
    case '}': *direction = -1; return '{';
    default: return 0;
    }
}

} // namespace

bool FindMatchingBrace(LineBuffer const &lines, int x, int y, int *matchX, int *matchY, int maxLines,
                       size_t maxBytes)
{
    // A caller passing a position without a bracket is a slip in the view, not a reason to
    // end the editor with unsaved work: there is simply no partner.
    if (y < 0 || y >= lines.Count()) {
        DebugOut("FindMatchingBrace: line %d doesn't exist\n", y);
        return false;
    }
    if (x < 0 || x >= lines.Length(y)) {
        DebugOut("FindMatchingBrace: string index %d out of bounds\n", x);
        return false;
    }
    char const own = lines.CharAt(x, y);
    int direction = 0;
    char const partner = PartnerOf(own, &direction);
    if (!partner) {
        DebugOut("FindMatchingBrace: start position does not contain a brace\n");
        return false;
    }

    int depth = 0;
    int const count = lines.Count();
    size_t budget = maxBytes;
    for (int scanned = 0; scanned < maxLines && y >= 0 && y < count && budget > 0; ++scanned, y += direction) {
        std::string_view const line = lines.Get(y);
        long i = scanned == 0 ? x : (direction > 0 ? 0 : static_cast<long>(line.size()) - 1);
        for (; i >= 0 && i < static_cast<long>(line.size()) && budget > 0; i += direction, --budget) {
            char const c = line[static_cast<size_t>(i)];
            if (c == own) {
                ++depth;
            } else if (c == partner && --depth == 0) {
                *matchX = static_cast<int>(i);
                *matchY = y;
                return true;
            }
        }
    }
    return false;
}

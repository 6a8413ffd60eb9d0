// The bracket partner of ( ) [ ] { } for the brace highlight. Brackets inside strings and
// comments count like any other.
#pragma once

#include <cstddef>

class LineBuffer;

// How many bytes a search looks at, at most: enough for any partner on a screen of text,
// and a bound on the cost of a frame on a line of megabytes.
constexpr size_t kBraceSearchBytes = 64 * 1024;

// From the bracket at (x, y): "(", "[" and "{" look forwards for their partner, the closing
// ones backwards, keeping count of nested pairs. At most maxLines lines are scanned, the
// first included, and at most maxBytes bytes (line breaks not counted). False when there
// is no partner within them, or (x, y) holds no bracket.
bool FindMatchingBrace(LineBuffer const &lines, int x, int y, int *matchX, int *matchY, int maxLines,
                       size_t maxBytes = kBraceSearchBytes);

// The bracket partner of ( ) [ ] { } for the brace highlight. Brackets inside strings and
// comments count like any other.
#pragma once

class LineBuffer;

// From the bracket at (x, y): "(", "[" and "{" look forwards for their partner, the closing
// ones backwards, keeping count of nested pairs. At most maxLines lines are scanned, the
// first included. False when there is no partner within them, or (x, y) holds no bracket.
bool FindMatchingBrace(LineBuffer const &lines, int x, int y, int *matchX, int *matchY, int maxLines);

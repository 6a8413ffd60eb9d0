// Searches in document lines: one line forwards or backwards, and line after line through
// a document. Lines carry no line breaks, so "^" and "$" match at the line's own ends.
#pragma once

#include "document/TextSearchRegex.h"

#include <cstddef>
#include <string_view>

class LineBuffer;

// Where the next match of a line may start. After an empty match the same empty match is
// not found again at that place, so patterns like "x*", "^" and "\b" always move on.
struct MatchCursor {
    size_t position = 0;
    bool afterEmptyMatch = false;

    void MovePast(MatchPairs const &match)
    {
        position = match.End();
        afterEmptyMatch = match.Length() == 0;
    }
};

// The next match in text at or after the cursor (as RegexMatch).
int FindNextMatch(SearchRegex const &regex, std::string_view text, MatchCursor const &cursor, bool wholeWord,
                  MatchPairs *pairs);

// Forwards: the first match at or after start. Backwards: the last match that begins before
// start. As RegexMatch: pairs filled, 0 for none, negative for a matching error.
int FindInLine(SearchRegex const &regex, std::string_view line, size_t start, bool backwards, bool wholeWord,
               MatchPairs *pairs);

// Searches from (startX, startLine) line after line to the end (or, backwards, to the start)
// of the document, without wrapping. startX -1 means the start of the line in the search
// direction (0 forwards, its end backwards); the other lines are searched whole. The match
// line goes to *matchLine. As RegexMatch otherwise.
int FindInDocument(SearchRegex const &regex, LineBuffer const &lines, int startX, int startLine, bool backwards,
                   bool wholeWord, MatchPairs *pairs, int *matchLine);

/*
 * Steps through matches in single lines and across a document's lines, with RegexMatch doing each
 * search. The document search hands each line to the line search and stops at the first nonzero
 * result.
 */
#include "document/TextSearchLines.h"

#include "document/LineBuffer.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

int FindNextMatch(SearchRegex const &regex, std::string_view text, MatchCursor const &cursor, bool wholeWord,
                  MatchPairs *pairs)
{
    // The option bars only an empty match at the cursor: after "x*" matches empty at 0 in "ax",
    // the next search finds "x" at 1.
    return RegexMatch(regex, text, cursor.position, pairs, wholeWord,
                      cursor.afterEmptyMatch ? PCRE2_NOTEMPTY_ATSTART : 0u);
}

int FindInLine(SearchRegex const &regex, std::string_view line, size_t start, bool backwards, bool wholeWord,
               MatchPairs *pairs)
{
    // RegexMatch finds nothing from beyond the end, so without this a "$" would be missed.
    if (start > line.size())
        start = line.size();
    if (!backwards)
        return RegexMatch(regex, line, start, pairs, wholeWord);

    // The last match that begins before start: walk the matches from the line start, each
    // search beginning one byte after the previous match's start.
    MatchPairs candidate;
    // RegexMatch may overwrite its pairs even when it returns 0, so only accepted candidates reach
    // the caller.
    int found = 0;
    size_t from = 0;
    while (from < start) {
        int const result = RegexMatch(regex, line, from, &candidate, wholeWord);
        if (result < 0)
            return result;
        if (result == 0 || candidate.Start() >= start)
            break;
        *pairs = candidate;
        found = result;
        // Stepping from the start, not the end, finds overlaps: "aa" in "aaa" before 3 gives 1 to
        // 3.
        from = candidate.Start() + 1;
    }
    return found;
}

int FindInDocument(SearchRegex const &regex, LineBuffer const &lines, int startX, int startLine, bool backwards,
                   bool wholeWord, MatchPairs *pairs, int *matchLine)
{
    int const count = lines.Count();
    if (count == 0)
        return 0;
    if (startLine < 0) {
        if (backwards)
            return 0;
        startLine = 0;
        startX = -1;
    }
    if (startLine >= count) {
        if (!backwards)
            return 0;
        startLine = count - 1;
        startX = -1;
    }
    int const step = backwards ? -1 : 1;
    for (int y = startLine; y >= 0 && y < count; y += step) {
        std::string_view const line = lines.Get(y);
        size_t start = backwards ? line.size() : 0;
        if (y == startLine && startX >= 0)
            start = static_cast<size_t>(startX);
        int const result = FindInLine(regex, line, start, backwards, wholeWord, pairs);
        // An error ends the search too, with its line reported.
        if (result != 0) {
            *matchLine = y;
            return result;
        }
    }
    return 0;
}

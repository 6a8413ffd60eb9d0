// The document's own search operations: the line and brace searches on its lines.
#include "document/Document.h"

#include "document/BraceMatch.h"
#include "document/TextSearchLines.h"

int Document::FindInLine(SearchRegex const &regex, int y, size_t start, bool backwards, bool wholeWord,
                         MatchPairs *pairs) const
{
    if (y < 0 || y >= LineCount())
        return 0;
    return ::FindInLine(regex, GetLine(y), start, backwards, wholeWord, pairs);
}

bool Document::FindMatchingBrace(int x, int y, int *matchX, int *matchY, int maxLines) const
{
    return ::FindMatchingBrace(m_lines, x, y, matchX, matchY, maxLines);
}

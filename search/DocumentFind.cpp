/*
 * Runs a compiled pattern over a document's lines and applies the result as a selection, a set of
 * selections or edits. A single find or replace works from the document's own selection or cursor,
 * which carries the place from one call to the next, so replacing ends by finding again. The two
 * whole-document operations walk the lines with a MatchCursor instead. Match results share one
 * convention: positive is a match, zero none, and negative an error code that MatchError turns
 * into the outcome.
 */
#include "search/DocumentFind.h"

#include "document/Document.h"
#include "document/DocumentEditing.h"
#include "document/EditUndoGroup.h"
#include "document/TextSearchLines.h"
#include "document/TextSearchReplacement.h"
#include "foundation/TextCells.h"


namespace {

constexpr float kMatchLeadAhead = 0.3f;

void SelectMatch(Document &doc, int line, MatchPairs const &pairs)
{
    // The first call drops the old selection and sets the fixed end; the second extends from
    // there, leaving the cursor at the match's end.
    doc.SetCursor(static_cast<int>(pairs.Start()), line, false);
    doc.SetCursor(static_cast<int>(pairs.End()), line, true);
    doc.SetScrollHint(kMatchLeadAhead);
}

// Replacements go in as plain text even while the view is in column mode.
class PlainTextMode {
public:
    explicit PlainTextMode(Document &doc) : m_doc(doc), m_kept(doc.m_columnMode) { doc.m_columnMode = false; }
    // Restored in the destructor, so leaving the scope by any path brings the view's mode back.
    ~PlainTextMode() { m_doc.m_columnMode = m_kept; }
    PlainTextMode(PlainTextMode const &) = delete;
    PlainTextMode &operator=(PlainTextMode const &) = delete;

private:
    Document &m_doc;
    bool m_kept;
};

FindOutcome MatchError(int code)
{
    return {false, false, 0, RegexErrorText(code), true};
}

// The match that is exactly the selection, if there is one.
bool SelectionIsMatch(Document const &doc, SearchRegex const &regex, bool wholeWord, MatchPairs *pairs)
{
    int x0, y0, x1, y1;
    if (!doc.GetSelection(x0, y0, x1, y1) || y0 != y1)
        return false;
    // Matches in the whole line from x0, not in the selected text alone, so the text around the
    // selection still counts. Both ends must agree: for the pattern "cat" at 4 to 7, a selection
    // of 4 to 6 is refused because the match ends at 7.
    int const result = RegexMatch(regex, doc.GetLine(y0), static_cast<size_t>(x0), pairs, wholeWord);
    return result > 0 && pairs->Start() == static_cast<size_t>(x0) && pairs->End() == static_cast<size_t>(x1);
}

} // namespace

FindOutcome FindNextInDocument(Document &doc, SearchRegex const &regex, FindOptions const &options, bool invert)
{
    // With both flags set the two cancel out: a backwards search that is inverted runs forwards.
    bool const backwards = options.backwards != invert;
    int startX = doc.CursorX(), startY = doc.CursorY();
    int x0, y0, x1, y1;
    if (doc.GetSelection(x0, y0, x1, y1)) {
        // Starts at the selection's far edge in the search direction, so the match selected by the
        // previous call is not simply found again.
        startX = backwards ? x0 : x1;
        startY = backwards ? y0 : y1;
    }
    doc.ClampPosition(startX, startY);

    MatchPairs pairs;
    int line = 0;
    int result = FindInDocument(regex, doc.Lines(), startX, startY, backwards, options.wholeWord, &pairs, &line);
    FindOutcome outcome;
    // Only a plain "none" leads to the second pass; an error code is negative and goes straight to
    // MatchError.
    if (result == 0) {
        outcome.wrapped = true;
        int const fromY = backwards ? doc.LineCount() - 1 : 0;
        result = FindInDocument(regex, doc.Lines(), -1, fromY, backwards, options.wholeWord, &pairs, &line);
    }
    if (result < 0)
        return MatchError(result);
    if (result == 0) {
        // Collapses any selection to the place the search began. wrapped is already true here
        // although nothing was found, so a caller has to look at found first.
        doc.SetCursor(startX, startY, false);
        outcome.message = "No match found";
        return outcome;
    }
    SelectMatch(doc, line, pairs);
    outcome.found = true;
    if (outcome.wrapped)
        outcome.message = "Search wrapped";
    return outcome;
}

FindOutcome ReplaceInDocument(Document &doc, SearchRegex const &regex, std::string_view replacement,
                              FindOptions const &options)
{
    MatchPairs pairs;
    // The check also fills pairs, whose groups the expansion below needs.
    if (!SelectionIsMatch(doc, regex, options.wholeWord, &pairs)) {
        // Search again from where the selection begins (in the search direction), so a
        // selection that covers a match still finds it.
        int x0, y0, x1, y1;
        if (doc.GetSelection(x0, y0, x1, y1))
            doc.SetCursor(options.backwards ? x1 : x0, options.backwards ? y1 : y0, false);
        return FindNextInDocument(doc, regex, options, false);
    }
    // Without regular expressions the template is built from empty text: it reports on nothing in
    // the replacement, which goes in exactly as typed.
    ReplacementTemplate const expansion(options.regularExpression ? replacement : std::string_view(),
                                        regex.CaptureCount());
    std::string text;
    // Expanded before the edit, because the pairs are offsets into the line as it still stands.
    if (options.regularExpression)
        expansion.Expand(doc.GetLine(doc.CursorY()), pairs, &text);
    else
        text = replacement;
    {
        int x0, y0, x1, y1;
        // The result needs no check: SelectionIsMatch has already found a selection, and nothing
        // has changed it since.
        doc.GetSelection(x0, y0, x1, y1);
        TextPosition const end = doc.Replace(TextPosition{y0, x0}, TextPosition{y1, x1}, text);
        // A forward search resumes behind the inserted text and does not match inside it:
        // replacing "a" at index 2 with "aa" puts the cursor at 4.
        doc.SetCursor(static_cast<int>(end.index), end.line, false);
    }
    FindOutcome outcome = FindNextInDocument(doc, regex, options, false);
    // Set after the search, since FindNextInDocument returns a fresh outcome with its own count.
    outcome.replacements = 1;
    // A template error does not hold back the edit, which is already made; it only takes over the
    // message.
    if (!expansion.Error().empty()) {
        outcome.message = expansion.Error();
        outcome.isError = true;
    }
    return outcome;
}

FindOutcome SelectAllInDocument(Document &doc, SearchRegex const &regex, FindOptions const &options)
{
    std::vector<Selection> matches;
    TextPosition const cursor{doc.CursorY(), doc.CursorX()};
    size_t primary = 0;
    bool primaryFound = false;
    MatchPairs pairs;
    for (int y = 0; y < doc.LineCount(); ++y) {
        std::string_view const line = doc.GetLine(y);
        MatchCursor at;
        // Equality is allowed so that the end of the line, and an empty line, still get a try.
        while (at.position <= line.size()) {
            int const result = FindNextMatch(regex, line, at, options.wholeWord, &pairs);
            // Returns before any selection is set, so the user's selection stays as it was.
            if (result < 0)
                return MatchError(result);
            if (result == 0)
                break;
            // Has to come before the empty-match test: continuing without moving on would find the
            // same empty match for ever.
            at.MovePast(pairs);
            if (pairs.Length() == 0)
                continue;
            Selection const match{{y, static_cast<int64_t>(pairs.Start())}, {y, static_cast<int64_t>(pairs.End())}, false};
            if (!primaryFound && cursor <= match.Start()) {
                primary = matches.size();
                primaryFound = true;
            }
            matches.push_back(match);
        }
    }
    FindOutcome outcome;
    if (matches.empty()) {
        outcome.message = "No match found";
        return outcome;
    }
    outcome.found = true;
    // The message is built first because the next step moves the vector away.
    outcome.message = std::to_string(matches.size()) + (matches.size() == 1 ? " match selected" : " matches selected");
    doc.SetSelections(Selections(std::move(matches), primary));
    doc.SetScrollHint(kMatchLeadAhead);
    return outcome;
}

FindOutcome ReplaceAllInDocument(Document &doc, SearchRegex const &regex, std::string_view replacement,
                                 FindOptions const &options)
{
    ReplacementTemplate const expansion(options.regularExpression ? replacement : std::string_view(),
                                        regex.CaptureCount());
    FindOutcome outcome;
    {
        // Declared before the undo group, so it is destroyed after it: the group closes while
        // column mode is still off.
        PlainTextMode plain(doc);
        EditUndoGroup group(doc);
        MatchPairs pairs;
        // LineCount is asked anew on each round, as a replacement may add or remove lines.
        for (int y = 0; y < doc.LineCount(); ++y) {
            // The next match may not be an empty one where the previous match ended, so the
            // run moves on after empty matches and never replaces the same place twice.
            MatchCursor cursor;
            while (true) {
                // Fetched again after each replacement: the edit changes the line, and a view
                // taken before it would be stale.
                std::string_view const line = doc.GetLine(y);
                if (cursor.position > line.size())
                    break;
                int const result = FindNextMatch(regex, line, cursor, options.wholeWord, &pairs);
                if (result < 0) {
                    outcome = MatchError(result);
                    // The break leaves just the inner loop, so y is moved to the end to stop the
                    // outer one too.
                    y = doc.LineCount();
                    break;
                }
                if (result == 0)
                    break;
                std::string text;
                if (options.regularExpression)
                    expansion.Expand(line, pairs, &text);
                else
                    text = replacement;
                // The cursor and every other selection stay where they are in the text.
                TextPosition const end = doc.Replace(TextPosition{y, static_cast<int64_t>(pairs.Start())},
                                                     TextPosition{y, static_cast<int64_t>(pairs.End())}, text);
                ++outcome.replacements;
                // A replacement with line breaks ends on a later line: go on from there.
                y = end.line;
                // Searching goes on behind the inserted text, so a replacement that contains the
                // pattern cannot feed itself: "a" to "aa" turns "aba" into "aaba", resumes at 2,
                // and ends with "aabaa" after two replacements.
                cursor.position = static_cast<size_t>(end.index);
                cursor.afterEmptyMatch = true;
            }
        }
    }
    // Leaves with the match error's own message, before the code below can overwrite it.
    if (outcome.isError)
        return outcome;
    outcome.found = outcome.replacements > 0;
    if (!expansion.Error().empty()) {
        outcome.message = expansion.Error();
        outcome.isError = true;
    } else if (outcome.replacements == 0) {
        outcome.message = "No match found";
    } else {
        outcome.message = std::to_string(outcome.replacements) + " replacements made";
    }
    return outcome;
}

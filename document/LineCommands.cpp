#include "document/LineCommands.h"

#include "document/BraceMatch.h"
#include "document/Document.h"
#include "document/DocumentEditing.h"
#include "document/EditUndoGroup.h"
#include "document/EditingText.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// How many lines the search for an enclosing bracket looks back and ahead.
constexpr int kBracketSearchLines = 5000;

// Inserts text ('\n' a line break) at (x, y); returns where it ends.
Document::TextPlace InsertAt(Document &doc, int x, int y, std::string_view text)
{
    for (char const c : text) {
        doc.Insert(x, y, c);
        if (c == '\n') {
            x = 0;
            ++y;
        } else {
            ++x;
        }
    }
    return {x, y};
}

// The lines joined by '\n'.
std::string LinesText(Document const &doc, LineRange lines)
{
    std::string text;
    for (int y = lines.first; y <= lines.last; ++y) {
        if (y > lines.first)
            text += '\n';
        text += doc.GetLine(y);
    }
    return text;
}

// Characters from (x0, y0) to (x1, y1), a line break counting one.
long long Distance(Document const &doc, int x0, int y0, int x1, int y1)
{
    if (y0 == y1)
        return x1 - x0;
    long long count = doc.LineLength(y0) - x0 + 1;
    for (int y = y0 + 1; y < y1; ++y)
        count += doc.LineLength(y) + 1;
    return count + x1;
}

bool IsOpener(char c)
{
    return c == '(' || c == '[' || c == '{';
}

bool IsCloser(char c)
{
    return c == ')' || c == ']' || c == '}';
}

// Keeps the selection's anchor and cursor where they were, moved by lines.
struct SelectionEnds {
    int anchorX, anchorY, cursorX, cursorY;
    bool selecting;
};

SelectionEnds TakeSelection(Document const &doc)
{
    return {doc.AnchorX(), doc.AnchorY(), doc.CursorX(), doc.CursorY(), doc.IsSelecting()};
}

void PutSelection(Document &doc, SelectionEnds const &ends, int lineDelta)
{
    int const last = doc.LineCount() - 1;
    auto place = [&](int x, int y, bool extend) {
        y = std::clamp(y + lineDelta, 0, last);
        doc.SetCursor(std::min(x, doc.LineLength(y)), y, extend);
    };
    if (ends.selecting) {
        place(ends.anchorX, ends.anchorY, false);
        place(ends.cursorX, ends.cursorY, true);
    } else {
        place(ends.cursorX, ends.cursorY, false);
    }
    doc.m_desiredColumn = -1;
}

// Whether each line of [from, to] has a break of the other kind than the document's.
std::vector<bool> OtherKinds(Document const &doc, int from, int to)
{
    std::vector<bool> kinds;
    for (int y = from; y <= to; ++y)
        kinds.push_back(!doc.GetLineBreakAfter(y).empty() && doc.GetLineBreakAfter(y) != doc.GetLineBreak());
    return kinds;
}

// Gives the lines of [from, to] these kinds of break, the others' left as they are.
void SetOtherKinds(Document &doc, int from, std::vector<bool> const &kinds)
{
    std::vector<int> lines;
    for (int const y : doc.GetOtherLineBreaks())
        if (y < from || y >= from + static_cast<int>(kinds.size()))
            lines.push_back(y);
    for (size_t i = 0; i < kinds.size(); ++i)
        if (kinds[i])
            lines.push_back(from + static_cast<int>(i));
    doc.SetLineBreaksAs(doc.GetLineEnding(), std::move(lines));
}

} // namespace

LineRange SelectedLines(Document const &doc)
{
    int x0, y0, x1, y1;
    if (!doc.GetSelection(x0, y0, x1, y1))
        return {doc.CursorY(), doc.CursorY()};
    return {y0, x1 == 0 && y1 > y0 ? y1 - 1 : y1};
}

void DuplicateLines(Document &doc, LineRange lines)
{
    EditUndoGroup group(doc);
    bool const mixed = doc.HasMixedLineBreaks();
    std::vector<bool> kinds = mixed ? OtherKinds(doc, lines.first, lines.last) : std::vector<bool>();
    InsertAt(doc, doc.LineLength(lines.last), lines.last, "\n" + LinesText(doc, lines));
    if (mixed) {
        // The copies have the breaks of the lines they copy.
        kinds.insert(kinds.end(), kinds.begin(), kinds.end());
        SetOtherKinds(doc, lines.first, kinds);
    }
}

void DuplicateText(Document &doc, int x0, int y0, int x1, int y1)
{
    EditUndoGroup group(doc);
    std::string text;
    for (int y = y0; y <= y1; ++y) {
        std::string_view const line = doc.GetLine(y);
        size_t const from = y == y0 ? static_cast<size_t>(x0) : 0;
        size_t const to = y == y1 ? static_cast<size_t>(x1) : line.size();
        if (y > y0)
            text += '\n';
        text += line.substr(from, to - from);
    }
    InsertAt(doc, x1, y1, text);
}

bool MoveLines(Document &doc, LineRange lines, int delta)
{
    int const last = doc.LineCount() - 1;
    if ((delta < 0 && lines.first == 0) || (delta > 0 && lines.last >= last))
        return false;
    EditUndoGroup group(doc);
    // The moved lines take their breaks with them (a file with both kinds keeps each).
    int const from = delta < 0 ? lines.first - 1 : lines.first;
    int const to = delta < 0 ? lines.last : lines.last + 1;
    std::vector<bool> kinds = OtherKinds(doc, from, to);
    if (delta < 0)
        std::rotate(kinds.begin(), kinds.begin() + 1, kinds.end());
    else
        std::rotate(kinds.rbegin(), kinds.rbegin() + 1, kinds.rend());
    if (delta < 0) {
        // The line above goes below the range.
        int const above = lines.first - 1;
        std::string const text(doc.GetLine(above));
        doc.DeleteChars(0, above, static_cast<long long>(text.size()) + 1);
        InsertAt(doc, doc.LineLength(lines.last - 1), lines.last - 1, "\n" + text);
    } else {
        int const below = lines.last + 1;
        std::string const text(doc.GetLine(below));
        doc.DeleteChars(doc.LineLength(lines.last), lines.last, static_cast<long long>(text.size()) + 1);
        InsertAt(doc, 0, lines.first, text + "\n");
    }
    if (doc.HasMixedLineBreaks() || std::find(kinds.begin(), kinds.end(), true) != kinds.end())
        SetOtherKinds(doc, from, kinds);
    return true;
}

void DeleteLines(Document &doc, LineRange lines)
{
    EditUndoGroup group(doc);
    int const last = doc.LineCount() - 1;
    if (lines.last < last) {
        doc.DeleteChars(0, lines.first, Distance(doc, 0, lines.first, 0, lines.last + 1));
    } else if (lines.first > 0) {
        int const x = doc.LineLength(lines.first - 1);
        doc.DeleteChars(x, lines.first - 1, Distance(doc, x, lines.first - 1, doc.LineLength(last), last));
    } else {
        doc.DeleteChars(0, 0, Distance(doc, 0, 0, doc.LineLength(last), last));
    }
}

int JoinLines(Document &doc, LineRange lines)
{
    int const joins = std::min(std::max(lines.last - lines.first, 1), doc.LineCount() - 1 - lines.first);
    if (joins <= 0)
        return -1;
    EditUndoGroup group(doc);
    int const y = lines.first;
    int at = -1;
    for (int i = 0; i < joins; ++i) {
        std::string_view line = doc.GetLine(y);
        int end = static_cast<int>(line.size());
        while (end > 0 && IsBlank(line[static_cast<size_t>(end) - 1]))
            --end;
        int const blanks = static_cast<int>(IndentLength(doc.GetLine(y + 1)));
        bool const space = end > 0 && blanks < doc.LineLength(y + 1);
        doc.DeleteChars(end, y, doc.LineLength(y) - end + 1 + blanks);
        if (space)
            doc.Insert(end, y, ' ');
        at = end;
    }
    return at;
}

bool FindEnclosingBrackets(Document const &doc, int x0, int y0, int x1, int y1, int &openX, int &openY,
                           int &closeX, int &closeY)
{
    // Back from the start, the first opener not closed on the way is the candidate; its
    // partner must lie at or after the end.
    int depth = 0;
    int const stop = std::max(0, y0 - kBracketSearchLines);
    for (int y = y0; y >= stop; --y) {
        std::string_view const line = doc.GetLine(y);
        for (int x = (y == y0 ? std::min(x0, static_cast<int>(line.size())) : static_cast<int>(line.size())) - 1;
             x >= 0; --x) {
            char const c = line[static_cast<size_t>(x)];
            if (IsCloser(c)) {
                ++depth;
            } else if (IsOpener(c) && depth > 0) {
                --depth;
            } else if (IsOpener(c)) {
                int mx = 0, my = 0;
                if (!FindMatchingBrace(doc.Lines(), x, y, &mx, &my, y1 - y + kBracketSearchLines, SIZE_MAX))
                    return false;
                if (my < y1 || (my == y1 && mx < x1))
                    continue; // closed before the end: not around it
                openX = x;
                openY = y;
                closeX = mx;
                closeY = my;
                return true;
            }
        }
    }
    return false;
}

void DuplicateLineOrSelection(Document &doc)
{
    if (!CheckEditable(doc))
        return;
    int x0, y0, x1, y1;
    SelectionEnds const ends = TakeSelection(doc);
    if (doc.GetSelection(x0, y0, x1, y1) && !doc.m_columnMode && y0 == y1 && x0 != x1) {
        x0 = std::min(x0, doc.LineLength(y0));
        x1 = std::min(x1, doc.LineLength(y1));
        DuplicateText(doc, x0, y0, x1, y1);
        PutSelection(doc, ends, 0);
        return;
    }
    LineRange const lines = SelectedLines(doc);
    DuplicateLines(doc, lines);
    PutSelection(doc, ends, lines.last - lines.first + 1);
}

void MoveSelectedLines(Document &doc, int delta)
{
    if (!CheckEditable(doc))
        return;
    SelectionEnds const ends = TakeSelection(doc);
    if (MoveLines(doc, SelectedLines(doc), delta))
        PutSelection(doc, ends, delta);
}

void DeleteSelectedLines(Document &doc)
{
    if (!CheckEditable(doc))
        return;
    LineRange const lines = SelectedLines(doc);
    int const x = doc.CursorX();
    DeleteLines(doc, lines);
    int const y = std::min(lines.first, doc.LineCount() - 1);
    doc.SetCursor(std::min(x, doc.LineLength(y)), y, false);
    doc.m_desiredColumn = -1;
}

void JoinSelectedLines(Document &doc)
{
    if (!CheckEditable(doc))
        return;
    LineRange const lines = SelectedLines(doc);
    int const at = JoinLines(doc, lines);
    if (at < 0)
        return;
    doc.SetCursor(at, lines.first, false);
    doc.m_desiredColumn = -1;
}

void SelectLine(Document &doc)
{
    int x0, y0, x1, y1;
    if (!doc.GetSelection(x0, y0, x1, y1)) {
        y0 = y1 = doc.CursorY();
        x1 = 1; // the cursor's line itself
    }
    // Up to the start of the line after the end (a selection ending at the start of a line
    // takes that line too).
    int const next = y1 + 1;
    int const last = doc.LineCount() - 1;
    doc.SetCursor(0, y0, false);
    if (next > last)
        doc.SetCursor(doc.LineLength(last), last, true);
    else
        doc.SetCursor(0, next, true);
    doc.m_desiredColumn = -1;
}

void ExpandSelectionToBrackets(Document &doc)
{
    int x0, y0, x1, y1;
    if (!doc.GetSelection(x0, y0, x1, y1)) {
        x0 = x1 = std::min(doc.CursorX(), doc.LineLength(doc.CursorY()));
        y0 = y1 = doc.CursorY();
    }
    int openX, openY, closeX, closeY;
    if (!FindEnclosingBrackets(doc, x0, y0, x1, y1, openX, openY, closeX, closeY))
        return;
    bool const insideSelected = (x0 == openX + 1 && y0 == openY && x1 == closeX && y1 == closeY) ||
                                (openX + 1 == closeX && openY == closeY); // nothing inside
    if (insideSelected) {
        doc.SetCursor(openX, openY, false);
        doc.SetCursor(closeX + 1, closeY, true);
    } else {
        doc.SetCursor(openX + 1, openY, false);
        doc.SetCursor(closeX, closeY, true);
    }
    doc.m_desiredColumn = -1;
}

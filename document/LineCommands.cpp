#include "document/LineCommands.h"

#include "document/BraceMatch.h"
#include "document/Document.h"
#include "document/DocumentEditing.h"
#include "document/EditUndoGroup.h"
#include "document/EditingText.h"
#include "document/MultiCursor.h"

#include <algorithm>
#include <functional>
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

// Moves every selection by lines, each end kept inside its line.
void ShiftSelections(Document &doc, int lineDelta)
{
    int const last = doc.LineCount() - 1;
    auto place = [&](TextPosition at) {
        int const line = std::clamp(at.line + lineDelta, 0, last);
        return TextPosition{line, std::min<int64_t>(at.index, doc.LineLength(line))};
    };
    std::vector<Selection> items;
    for (Selection const &selection : doc.GetSelections())
        items.push_back(Selection{place(selection.anchor), place(selection.head), selection.column});
    doc.SetSelections(Selections(std::move(items), doc.GetSelections().PrimaryIndex()));
    doc.m_desiredColumn = -1;
}

// The lines a selection covers; one ending at index 0 of a later line leaves that line out.
LineRange LinesOf(Selection const &selection)
{
    TextPosition const start = selection.Start();
    TextPosition const end = selection.End();
    return {start.line, end.index == 0 && end.line > start.line ? end.line - 1 : end.line};
}

// The document's selections in blocks of lines: selections sharing a line are one block
// (with touching, so are those on neighbouring lines). Returns each block's size.
std::vector<size_t> LineBlocks(Document const &doc, bool touching)
{
    std::vector<size_t> sizes;
    int last = -2;
    for (Selection const &selection : doc.GetSelections()) {
        LineRange const lines = LinesOf(selection);
        if (!sizes.empty() && lines.first <= last + (touching ? 1 : 0))
            ++sizes.back();
        else
            sizes.push_back(1);
        last = std::max(last, lines.last);
    }
    return sizes;
}

// Runs the operation once for each block of lines, on the lines all its selections cover,
// with the block's selections the document's; over several selections one undo step.
void ForEachLineBlock(Document &doc, bool touching, std::function<void(Document &doc, LineRange lines)> const &operation)
{
    ForEachSelectionGroup(doc, LineBlocks(doc, touching), [&](Document &one, size_t) {
        LineRange lines = LinesOf(one.GetSelections()[0]);
        for (Selection const &selection : one.GetSelections())
            lines.last = std::max(lines.last, LinesOf(selection).last);
        operation(one, lines);
    });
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
    ForEachLineBlock(doc, false, [](Document &one, LineRange lines) {
        Selections const &selections = one.GetSelections();
        bool const inLine = !one.m_columnMode && std::all_of(selections.begin(), selections.end(), [](Selection const &s) {
            return !s.IsEmpty() && s.Start().line == s.End().line;
        });
        if (!inLine) {
            DuplicateLines(one, lines);
            ShiftSelections(one, lines.last - lines.first + 1);
            return;
        }
        // Selections in one line: each copied after itself, the last first so that the
        // others keep their place; each stays on the text it had.
        Selections const kept = selections;
        for (size_t i = kept.Count(); i-- > 0;) {
            int const y = kept[i].Start().line;
            int const x0 = static_cast<int>(std::min<int64_t>(kept[i].Start().index, one.LineLength(y)));
            int const x1 = static_cast<int>(std::min<int64_t>(kept[i].End().index, one.LineLength(y)));
            DuplicateText(one, x0, y, x1, y);
        }
        std::vector<Selection> items;
        int64_t shift = 0;
        for (Selection const &selection : kept) {
            int64_t const length = selection.End().index - selection.Start().index;
            auto moved = [&](TextPosition at) { return TextPosition{at.line, at.index + shift}; };
            items.push_back(Selection{moved(selection.anchor), moved(selection.head), false});
            shift += length;
        }
        one.SetSelections(Selections(std::move(items), kept.PrimaryIndex()));
        one.m_desiredColumn = -1;
    });
}

void MoveSelectedLines(Document &doc, int delta)
{
    if (!CheckEditable(doc))
        return;
    // At the edge nothing moves, so the blocks keep their order and distance.
    Selections const &selections = doc.GetSelections();
    int last = 0;
    for (Selection const &selection : selections)
        last = std::max(last, LinesOf(selection).last);
    if ((delta < 0 && selections[0].Start().line == 0) || (delta > 0 && last >= doc.LineCount() - 1))
        return;
    ForEachLineBlock(doc, true, [delta](Document &one, LineRange lines) {
        if (MoveLines(one, lines, delta))
            ShiftSelections(one, delta);
    });
}

void DeleteSelectedLines(Document &doc)
{
    if (!CheckEditable(doc))
        return;
    ForEachLineBlock(doc, true, [](Document &one, LineRange lines) {
        int const x = one.CursorX();
        DeleteLines(one, lines);
        int const y = std::min(lines.first, one.LineCount() - 1);
        one.SetCursor(std::min(x, one.LineLength(y)), y, false);
        one.m_desiredColumn = -1;
    });
}

void JoinSelectedLines(Document &doc)
{
    if (!CheckEditable(doc))
        return;
    ForEachLineBlock(doc, false, [](Document &one, LineRange lines) {
        int const at = JoinLines(one, lines);
        if (at < 0)
            return;
        one.SetCursor(at, lines.first, false);
        one.m_desiredColumn = -1;
    });
}

void SelectLine(Document &doc)
{
    if (RunForEverySelection(doc, [](Document &one) { SelectLine(one); }))
        return;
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
    if (RunForEverySelection(doc, [](Document &one) { ExpandSelectionToBrackets(one); }))
        return;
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

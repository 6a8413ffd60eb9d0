/*
 * Runs editing operations made for one selection over a whole set, and builds such sets from
 * occurrences of a text, neighbouring lines or the lines of a selection. For several selections
 * the runners end in EditSelectionGroups, which makes each group the document's selections in
 * turn, last group first, and notes what it leaves by its distance from the end of the text. Once
 * all groups have run, the notes become positions again and form the new set. The document itself
 * carries the state shared between steps: selections, edit floor, desired columns and undo
 * records.
 */
#include "document/MultiCursor.h"

#include "document/Document.h"
#include "document/EditUndoGroup.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

// A place counted from the end of the text: lines from the last one, bytes from the end
// of its line. Edits before it leave it unchanged, so a selection the run has done keeps
// its place while the selections before it are edited.
struct FromEnd {
    int linesFromEnd;
    int64_t bytesFromLineEnd;
};

FromEnd ToFromEnd(Document const &doc, TextPosition at)
{
    return FromEnd{doc.LineCount() - 1 - at.line, doc.LineLength(at.line) - at.index};
}

TextPosition FromEndToPosition(Document const &doc, FromEnd at)
{
    int const line = std::clamp(doc.LineCount() - 1 - at.linesFromEnd, 0, doc.LineCount() - 1);
    return TextPosition{line, std::max<int64_t>(0, doc.LineLength(line) - at.bytesFromLineEnd)};
}

// Empty for a selection that spans lines, which callers take as nothing to search for. Indexes are
// cut to the line's size because substr throws on a start past the end.
std::string SelectionText(Document const &doc, Selection const &selection)
{
    TextPosition const start = selection.Start();
    TextPosition const end = selection.End();
    if (start.line != end.line)
        return std::string();
    std::string_view const line = doc.GetLine(start.line);
    size_t const from = std::min(static_cast<size_t>(start.index), line.size());
    size_t const to = std::min(static_cast<size_t>(end.index), line.size());
    return std::string(line.substr(from, to - from));
}

// The word at the cursor as a selection, or none off a word.
std::optional<Selection> WordAt(Document const &doc, TextPosition at)
{
    int const x = static_cast<int>(at.index);
    int probe = x;
    // A cursor at the end of a word still touches it: at index 3 of "foo bar" the probe steps back
    // from the space to index 2.
    if (!Document::IsWordChar(doc.GetChar(probe, at.line)) && probe > 0 &&
        Document::IsWordChar(doc.GetChar(probe - 1, at.line)))
        --probe; // just after a word
    if (!Document::IsWordChar(doc.GetChar(probe, at.line)))
        return std::nullopt;
    int const start = doc.WordStart(probe, at.line);
    int const end = doc.WordEnd(probe, at.line);
    return Selection{{at.line, start}, {at.line, end}, false};
}

bool IsSelected(Selections const &selections, Selection const &candidate)
{
    // Start and end are compared, not anchor and head, so a selection made backwards counts as the
    // same place.
    return std::any_of(selections.begin(), selections.end(), [&](Selection const &s) {
        return s.Start() == candidate.Start() && s.End() == candidate.End();
    });
}

// The next place text occurs from a place on, wrapping around to the start once.
std::optional<Selection> FindFrom(Document const &doc, std::string const &text, TextPosition from)
{
    int const count = doc.LineCount();
    for (int step = 0; step <= count; ++step) {
        int const y = (from.line + step) % count;
        std::string_view const line = doc.GetLine(y);
        size_t const start = step == 0 ? static_cast<size_t>(std::min<int64_t>(from.index, line.size())) : 0;
        size_t const found = line.find(text, start);
        // On the second visit only a match that starts before the given index counts; the rest of
        // the line belonged to the first visit.
        if (found != std::string_view::npos && !(step == count && found >= static_cast<size_t>(from.index)))
            return Selection{{y, static_cast<int64_t>(found)}, {y, static_cast<int64_t>(found + text.size())}, false};
    }
    return std::nullopt;
}

// The next occurrence of the primary selection's text not yet selected.
std::optional<Selection> NextOccurrence(Document const &doc)
{
    Selections const &selections = doc.GetSelections();
    Selection const &primary = selections.Primary();
    std::string const text = SelectionText(doc, primary);
    if (text.empty())
        return std::nullopt;
    // Starts behind the primary selection and moves on behind each hit that is already selected.
    // The bound on tries ends the loop when every occurrence is taken.
    TextPosition at = primary.End();
    for (size_t tries = 0; tries <= selections.Count(); ++tries) {
        std::optional<Selection> const found = FindFrom(doc, text, at);
        if (!found)
            return std::nullopt;
        if (!IsSelected(selections, *found))
            return found;
        at = found->End();
    }
    return std::nullopt;
}

void AddCursorBeside(Document &doc, int step)
{
    Selections const &selections = doc.GetSelections();
    Selection const &edge = step < 0 ? selections[0] : selections[selections.Count() - 1];
    int const line = edge.head.line + step;
    if (line < 0 || line >= doc.LineCount())
        return;
    int const tabSize = doc.GetTabSize();
    // Lines are matched by display column, not by byte: behind two tabs of width 4, index 2 is
    // column 8, which on a line of plain letters is index 8.
    int const column = doc.CharToColumn(static_cast<int>(edge.head.index), edge.head.line, tabSize);
    int const x = doc.ColumnToChar(column, line, tabSize);
    doc.AddSelection(Selection::Cursor(line, x));
}

} // namespace

namespace {

// The run over groups of the selections "before"; "shown" is what the document shows
// before the run and what undo brings back (the rectangle of a column selection, whose
// lines are "before"), and regroup turns what the run leaves into what it shows after.
void EditSelectionGroups(Document &doc, Selections const &before, Selections const &shown,
                         std::vector<size_t> const &groupSizes,
                         std::function<void(Document &doc, size_t group)> const &operation, int runKind,
                         std::function<void(Document &doc)> const &regroup)
{
    // When an earlier step can be continued, its first record and its starting selections stay in
    // force. A second letter typed at three cursors then undoes to the set from before the first
    // letter.
    int const continued = doc.ContinuableStep(shown, runKind);
    int const firstRecord = continued >= 0 ? continued : doc.GetUndoIndex() + 1;
    Selections const *const runStart = continued >= 0 ? doc.StepSelections(continued, doc.GetUndoIndex(), false) : nullptr;
    Selections const stepBefore = runStart ? *runStart : shown;
    struct Done {
        FromEnd anchor;
        FromEnd head;
    };
    // Where each group's selections start in the set.
    std::vector<size_t> firsts;
    // Sizes {2, 1, 3} give the starts {0, 2, 3}. The sizes must add up to the number of
    // selections, as the slices below are cut by them unchecked.
    for (size_t first = 0, g = 0; g < groupSizes.size(); first += groupSizes[g++])
        firsts.push_back(first);
    std::vector<std::vector<Done>> done(groupSizes.size());
    bool const oneEach = std::all_of(groupSizes.begin(), groupSizes.end(), [](size_t n) { return n == 1; });
    // Saved columns are used only if they belong to exactly this set; otherwise each group starts
    // with -1.
    bool const columnsKept = oneEach && doc.m_desiredColumns.of == before &&
                             doc.m_desiredColumns.columns.size() == before.Count();
    std::vector<int> columns(groupSizes.size(), -1);
    bool leftOneEach = oneEach;
    {
        EditUndoGroup group(doc);
        if (continued >= 0)
            doc.ContinueUndoStep();
        // Going backwards keeps the positions in before right for the groups still to come, since
        // the edits already made lie behind them.
        for (size_t g = groupSizes.size(); g-- > 0;) {
            std::vector<Selection> const items(before.begin() + static_cast<long>(firsts[g]),
                                               before.begin() + static_cast<long>(firsts[g] + groupSizes[g]));
            size_t const primary = before.PrimaryIndex() >= firsts[g] && before.PrimaryIndex() < firsts[g] + groupSizes[g]
                                       ? before.PrimaryIndex() - firsts[g]
                                       : items.size() - 1;
            doc.SetSelections(Selections(items, primary));
            // The floor is the end of the selection just before the group, still exact because
            // that one has not been edited yet. It is cleared after each operation so that it does
            // not outlast the run.
            doc.m_editFloor = firsts[g] > 0 ? before[firsts[g] - 1].End() : TextPosition{};
            doc.m_desiredColumn = columnsKept ? doc.m_desiredColumns.columns[g] : -1;
            operation(doc, g);
            doc.m_editFloor = TextPosition{};
            columns[g] = doc.m_desiredColumn;
            leftOneEach = leftOneEach && doc.GetSelections().Count() == 1;
            // Typing x at indexes 1 and 2 of "abc" first gives "abxc" with a cursor 1 byte from
            // the end, then "axbxc" with one 3 bytes from the end. In the final 5 bytes these are
            // indexes 4 and 2.
            for (Selection const &after : doc.GetSelections())
                done[g].push_back(Done{ToFromEnd(doc, after.anchor), ToFromEnd(doc, after.head)});
        }
    }
    std::vector<Selection> items;
    size_t primary = 0;
    for (size_t g = 0; g < done.size(); ++g) {
        bool const holdsPrimary = before.PrimaryIndex() >= firsts[g] && before.PrimaryIndex() < firsts[g] + groupSizes[g];
        for (Done const &d : done[g]) {
            if (holdsPrimary)
                primary = items.size(); // the group's last selection
            items.push_back(Selection{FromEndToPosition(doc, d.anchor), FromEndToPosition(doc, d.head), doc.m_columnMode});
        }
    }
    doc.SetSelections(Selections(std::move(items), primary));
    // Each cursor keeps its own column through a run of vertical moves (while none merge).
    doc.m_desiredColumn = -1;
    // The columns must pair with the selections one to one. A group that left several, or a count
    // lowered by merging, breaks the pairing, and the columns are dropped.
    if (leftOneEach && doc.GetSelections().Count() == columns.size())
        doc.m_desiredColumns = Document::DesiredColumns{doc.GetSelections(), std::move(columns)};
    else
        doc.m_desiredColumns = Document::DesiredColumns{};
    // Comes before the selections are remembered, so that the step's after set is the one shown.
    if (regroup)
        regroup(doc);
    // Without a new record there is no step to attach selections to: a fresh run begun at undo
    // index 4 has 5 as its first record, and an index still at 4 skips this.
    if (doc.GetUndoIndex() >= firstRecord)
        doc.RememberStepSelections(firstRecord, doc.GetUndoIndex(), stepBefore, doc.GetSelections(), runKind);
}

} // namespace

void ForEachSelectionGroup(Document &doc, std::vector<size_t> const &groupSizes,
                           std::function<void(Document &doc, size_t group)> const &operation, int runKind)
{
    Selections const before = doc.GetSelections();
    // A lone selection is worked on directly, and groupSizes and runKind play no part.
    if (before.Count() == 1) {
        operation(doc, 0);
        return;
    }
    EditSelectionGroups(doc, before, before, groupSizes, operation, runKind, nullptr);
}

Selections ColumnLines(Document const &doc)
{
    Selection const &rectangle = doc.GetSelections().Primary();
    int const tabSize = doc.GetTabSize();
    int const anchorColumn = doc.CharToColumn(static_cast<int>(rectangle.anchor.index), rectangle.anchor.line, tabSize);
    int const headColumn = doc.CharToColumn(static_cast<int>(rectangle.head.index), rectangle.head.line, tabSize);
    int const first = rectangle.Start().line;
    int const last = rectangle.End().line;
    std::vector<Selection> items;
    items.reserve(static_cast<size_t>(last - first + 1));
    for (int y = first; y <= last; ++y) {
        int64_t const anchor = doc.ColumnToChar(anchorColumn, y, tabSize);
        int64_t const head = doc.ColumnToChar(headColumn, y, tabSize);
        items.push_back(Selection{{y, anchor}, {y, head}, true});
    }
    size_t const primary = rectangle.IsReversed() ? 0 : items.size() - 1;
    return Selections(std::move(items), primary);
}

void ForEachColumnLine(Document &doc, std::function<void(Document &doc, size_t line)> const &operation,
                       int runKind, bool keepRectangle)
{
    // Copied before the lines replace it, because undo has to bring back the rectangle and not one
    // selection per line.
    Selections const shown = doc.GetSelections();
    Selections const lines = ColumnLines(doc);
    int const firstLine = lines[0].head.line;
    int const lastLine = lines[lines.Count() - 1].head.line;
    auto regroup = [&](Document &one) {
        // The first line's cursor as the new one; back to a rectangle of the lines the
        // column selection had, in that cursor's display column.
        Selection const top = one.GetSelections()[0];
        one.SetSelections(Selections(top));
        if (!keepRectangle)
            return;
        int const tabSize = one.GetTabSize();
        int const column = one.CharToColumn(static_cast<int>(top.head.index), top.head.line, tabSize);
        // Both corners get the same display column, looked up on their own lines, so the rectangle
        // has no width and stands as a cursor on each line.
        one.SetSelection(one.ColumnToChar(column, firstLine, tabSize), firstLine,
                         one.ColumnToChar(column, lastLine, tabSize), lastLine);
    };
    doc.SetSelections(lines);
    // Called directly and not through ForEachSelectionGroup, so a rectangle one line high still
    // gets its regrouping and remembered selections.
    EditSelectionGroups(doc, lines, shown, std::vector<size_t>(lines.Count(), 1), operation, runKind, regroup);
}

void ForEachSelection(Document &doc, std::function<void(Document &doc, size_t index)> const &operation,
                      int runKind)
{
    ForEachSelectionGroup(doc, std::vector<size_t>(doc.GetSelections().Count(), 1), operation, runKind);
}

bool RunForEverySelection(Document &doc, std::function<void(Document &doc)> const &operation, int runKind)
{
    // False means that the operation has not run, and the caller has to do the work for the one
    // selection itself.
    if (doc.GetSelections().Count() == 1)
        return false;
    ForEachSelection(doc, [&](Document &one, size_t) { operation(one); }, runKind);
    return true;
}

void SelectNextOccurrence(Document &doc)
{
    Selection const &primary = doc.GetSelections().Primary();
    // A bare cursor only takes its word, so it needs a second call to add an occurrence. Off a
    // word nothing changes.
    if (primary.IsEmpty()) {
        if (std::optional<Selection> const word = WordAt(doc, primary.head)) {
            Selections selections = doc.GetSelections();
            selections.SetPrimary(*word);
            doc.SetSelections(selections);
        }
        return;
    }
    if (std::optional<Selection> const next = NextOccurrence(doc))
        doc.AddSelection(*next);
    doc.SetScrollHint(0.3f);
}

void SkipOccurrence(Document &doc)
{
    // The search runs while the primary is still in the set, so it cannot return the place about
    // to be dropped. If no other occurrence is left, the primary stays.
    std::optional<Selection> const next = NextOccurrence(doc);
    if (!next)
        return;
    if (doc.GetSelections().Count() == 1) {
        doc.SetSelections(Selections(*next));
    } else {
        std::vector<Selection> items = doc.GetSelections().Items();
        items.erase(items.begin() + static_cast<long>(doc.GetSelections().PrimaryIndex()));
        items.push_back(*next);
        size_t const last = items.size() - 1;
        doc.SetSelections(Selections(std::move(items), last));
    }
    doc.SetScrollHint(0.3f);
}

void SelectAllOccurrences(Document &doc)
{
    if (doc.GetSelections().Primary().IsEmpty())
        SelectNextOccurrence(doc);
    std::string const text = SelectionText(doc, doc.GetSelections().Primary());
    if (text.empty())
        return;
    std::vector<Selection> items;
    size_t primary = 0;
    // Lets the occurrence that was primary stay so. If the scan does not land on it, the first
    // match is taken: with "aa" selected at index 1 of "aaa", the only match is at 0.
    TextPosition const kept = doc.GetSelections().Primary().Start();
    for (int y = 0; y < doc.LineCount(); ++y) {
        std::string_view const line = doc.GetLine(y);
        // Continues behind each match, so matches do not overlap: "aa" in "aaaa" is found at 0 and
        // 2.
        for (size_t at = line.find(text); at != std::string_view::npos; at = line.find(text, at + text.size())) {
            if (TextPosition{y, static_cast<int64_t>(at)} == kept)
                primary = items.size();
            items.push_back(Selection{{y, static_cast<int64_t>(at)}, {y, static_cast<int64_t>(at + text.size())}, false});
        }
    }
    if (!items.empty())
        doc.SetSelections(Selections(std::move(items), primary));
}

void AddCursorAbove(Document &doc)
{
    AddCursorBeside(doc, -1);
}

void AddCursorBelow(Document &doc)
{
    AddCursorBeside(doc, +1);
}

void SplitSelectionIntoLines(Document &doc)
{
    std::vector<Selection> items;
    int x0, y0, x1, y1;
    if (doc.m_columnMode && doc.GetSelections().Count() == 1 && doc.GetSelection(x0, y0, x1, y1)) {
        // A rectangle: the part of each line inside it, the cursors on the anchor's side
        // of it kept where the cursor was. Column mode ends, so a short line's part stops
        // at its end.
        Selections const lines = ColumnLines(doc);
        for (Selection const &line : lines) {
            int64_t const length = doc.LineLength(line.head.line);
            items.push_back(Selection{{line.anchor.line, std::min(line.anchor.index, length)},
                                      {line.head.line, std::min(line.head.index, length)}, false});
        }
        doc.m_columnMode = false;
        size_t const last = items.size() - 1;
        doc.SetSelections(Selections(std::move(items), last));
        return;
    }
    for (Selection const &selection : doc.GetSelections()) {
        TextPosition const start = selection.Start();
        TextPosition const end = selection.End();
        if (start.line == end.line) {
            items.push_back(selection);
            continue;
        }
        // A selection that ends at the start of a line leaves that line out.
        int const lastLine = end.index == 0 ? end.line - 1 : end.line;
        for (int y = start.line; y <= lastLine; ++y) {
            int64_t const from = y == start.line ? start.index : 0;
            int64_t const to = y == end.line ? end.index : doc.LineLength(y);
            items.push_back(Selection{{y, from}, {y, to}, false});
        }
    }
    size_t const last = items.size() - 1;
    doc.SetSelections(Selections(std::move(items), last));
}

bool SingleSelection(Document &doc)
{
    if (doc.GetSelections().Count() == 1)
        return false;
    doc.KeepPrimarySelection();
    return true;
}

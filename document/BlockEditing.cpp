// Operations on whole selected lines: indent, unindent, comment toggling, trailing white
// space. Each is one undo step.
#include "document/DocumentEditing.h"

#include "document/Document.h"
#include "document/EditUndoGroup.h"
#include "document/EditingText.h"
#include "document/MultiCursor.h"
#include "syntax/HighlighterLanguage.h"

#include <algorithm>

namespace {

void InsertString(Document &doc, int x, int y, std::string_view text)
{
    doc.Replace(TextPosition{y, x}, TextPosition{y, x}, text);
}

void DeleteChars(Document &doc, int x, int y, int count)
{
    if (count > 0)
        doc.Replace(TextPosition{y, x}, TextPosition{y, x + count}, {});
}

// The last line a block operation touches: a selection ending at index 0 of a line leaves
// that line out.
int LastBlockLine(int y0, int x1, int y1)
{
    // From (2, 1) to (0, 4) the last line is 3. Without the y1 > y0 test, an empty selection at
    // index 0 would give a line before y0.
    return x1 == 0 && y1 > y0 ? y1 - 1 : y1;
}

// A line operation over several selections, once for each line: selections that share a
// line become one block first.
bool RunForEveryBlock(Document &doc, void (*operation)(Document &doc))
{
    Selections const &before = doc.GetSelections();
    if (before.Count() == 1)
        return false;
    std::vector<Selection> blocks;
    for (Selection const &selection : before) {
        if (!blocks.empty() && blocks.back().End().line >= selection.Start().line)
            blocks.back() = Selection{blocks.back().Start(), selection.End(), false};
        else
            blocks.push_back(Selection{selection.Start(), selection.End(), false});
    }
    size_t const last = blocks.size() - 1;
    doc.SetSelections(Selections(std::move(blocks), last));
    ForEachSelection(doc, [operation](Document &one, size_t) { operation(one); });
    return true;
}

} // namespace

std::string_view LineCommentMarker(Document const &doc)
{
    HighlighterLanguage const *language = doc.GetLanguage();
    HighlightToken const *marker = language ? language->GetLineComment() : nullptr;
    return marker ? std::string_view(marker->m_text) : std::string_view();
}

void IndentBlock(Document &doc)
{
    if (RunForEveryBlock(doc, IndentBlock))
        return;
    if (!IsBlockSelection(doc))
        return;
    int x0, y0, x1, y1;
    doc.GetSelection(x0, y0, x1, y1);
    EditUndoGroup group(doc);

    int const last = doc.LineCount() - 1;
    int endX = 0;
    int endY = y1;
    bool endAtLineEnd = false;
    if (x1 != 0) {
        if (y1 != last)
            endY = y1 + 1;
        else
            endAtLineEnd = true;
    }
    std::string const indent = doc.GetSetting("TabsAsSpaces") ? std::string(static_cast<size_t>(doc.GetTabSize()), ' ')
                                                              : std::string("\t");
    int const lastIndented = endAtLineEnd ? endY : endY - 1;
    for (int y = y0; y <= lastIndented; ++y) {
        if (doc.LineLength(y) > 0)
            InsertString(doc, 0, y, indent);
    }
    if (endAtLineEnd)
        endX = doc.LineLength(endY);

    doc.SetSelection(0, y0, endX, endY);
}

void UnindentBlock(Document &doc)
{
    if (RunForEveryBlock(doc, UnindentBlock))
        return;
    int x0, y0, x1, y1;
    if (!doc.IsSelecting() || !doc.GetSelection(x0, y0, x1, y1))
        return;
    EditUndoGroup group(doc);
    doc.SetSelection(x0, y0, x1, y1);

    int const tabSize = doc.GetTabSize();
    for (int y = y0; y <= LastBlockLine(y0, x1, y1); ++y) {
        std::string_view const line = doc.GetLine(y);
        if (!line.empty() && line[0] == '\t') {
            DeleteChars(doc, 0, y, 1);
            continue;
        }
        int spaces = 0;
        while (spaces < tabSize && spaces < static_cast<int>(line.size()) && line[static_cast<size_t>(spaces)] == ' ')
            ++spaces;
        DeleteChars(doc, 0, y, spaces);
    }
    int const cursorY = std::min(doc.CursorY(), doc.LineCount() - 1);
    doc.SetSelection(0, doc.AnchorY(), doc.CursorX() != 0 ? doc.LineLength(cursorY) : 0, cursorY);
}

namespace {

// The white space every non-blank line of the block begins with: the comment goes after
// it, so that it lines up with the block's least indented line.
size_t CommonIndent(Document const &doc, int first, int last)
{
    std::string_view common;
    bool any = false;
    for (int y = first; y <= last; ++y) {
        std::string_view const line = doc.GetLine(y);
        if (IsBlankLine(line))
            continue;
        std::string_view const indent = line.substr(0, IndentLength(line));
        if (!any) {
            common = indent;
            any = true;
            continue;
        }
        size_t same = 0;
        while (same < common.size() && same < indent.size() && common[same] == indent[same])
            ++same;
        common = common.substr(0, same);
    }
    return common.size();
}

} // namespace

// Comments the block's lines at their common indentation, or, when its first non-blank
// line is commented already, uncomments every line that is (after its indentation).
// Blank lines are left alone unless the whole block is blank.
void ToggleComment(Document &doc)
{
    if (RunForEveryBlock(doc, ToggleComment))
        return;
    std::string_view const marker = LineCommentMarker(doc);
    int x0, y0, x1, y1;
    if (marker.empty() || !doc.GetSelection(x0, y0, x1, y1))
        return;
    EditUndoGroup group(doc);
    int const lastLine = LastBlockLine(y0, x1, y1);
    auto markerAt = [&](int y) {
        std::string_view const line = doc.GetLine(y);
        return IsCommentLine(line, marker) ? static_cast<int>(IndentLength(line)) : -1;
    };
    int first = y0;
    while (first < lastLine && IsBlankLine(doc.GetLine(first)))
        ++first;
    bool const allBlank = IsBlankLine(doc.GetLine(first));

    if (markerAt(first) >= 0) {
        for (int y = y0; y <= lastLine; ++y) {
            int const at = markerAt(y);
            if (at < 0)
                continue;
            int const spaceAfter = doc.GetChar(at + static_cast<int>(marker.size()), y) == ' ' ? 1 : 0;
            DeleteChars(doc, at, y, static_cast<int>(marker.size()) + spaceAfter);
        }
    } else {
        std::string const prefix = std::string(marker) + ' ';
        int const column = static_cast<int>(CommonIndent(doc, y0, lastLine));
        for (int y = y0; y <= lastLine; ++y)
            if (allBlank || !IsBlankLine(doc.GetLine(y)))
                InsertString(doc, column, y, prefix);
    }
    ClampSelectionEnds(doc);
}

void RemoveTrailingSpaceEdit(Document &doc)
{
    EditUndoGroup group(doc);
    int const count = doc.LineCount();
    for (int y = 0; y < count; ++y)
        doc.RemoveLineTrailingSpace(y);
    ClampSelectionEnds(doc);
}

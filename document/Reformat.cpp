// Paragraph reformatting: the words of a paragraph (or of a block of line comments)
// refilled into lines of at most 79 display cells, keeping the indentation and the marker.
#include "document/DocumentEditing.h"

#include "commands/StatusMessages.h"
#include "document/Document.h"
#include "document/EditUndoGroup.h"
#include "document/EditingText.h"
#include "document/Reformat.h"
#include "foundation/TextCells.h"

namespace {

// A comment line that has text after its marker: blank comment lines end a comment
// paragraph.
bool IsCommentTextLine(std::string_view line, std::string_view marker)
{
    if (!IsCommentLine(line, marker))
        return false;
    return !IsBlankLine(line.substr(IndentLength(line) + marker.size()));
}

// The words of the line without its indentation, comment marker and trailing blanks.
std::string_view LineWords(std::string_view line, std::string_view marker)
{
    line.remove_prefix(IndentLength(line));
    if (!marker.empty() && line.substr(0, marker.size()) == marker) {
        line.remove_prefix(marker.size());
        line.remove_prefix(IndentLength(line));
    }
    while (!line.empty() && IsBlank(line.back()))
        line.remove_suffix(1);
    return line;
}

} // namespace

namespace {

// Cells of text, a tab counting as one cell as any other blank: filled lines are measured
// as the user sees characters, so "é" or "漢" counts as it shows, not by its bytes.
int CellsOf(std::string_view text)
{
    return TextCells::LineColumns(text, 1);
}

// The end of the longest run of whole characters from p whose cells fit in cells, at
// least one character so that filling always advances.
size_t EndWithinCells(std::string_view words, size_t p, int cells)
{
    size_t end = p;
    int used = 0;
    while (end < words.size()) {
        int const width = TextCells::CharCells(words, end, used, 1);
        if (used + width > cells)
            break;
        used += width;
        end = TextCells::NextCharStart(words, end);
    }
    return end > p ? end : TextCells::NextCharStart(words, p);
}

} // namespace

std::string FillParagraph(std::string_view words, std::string_view start)
{
    constexpr int kMaxLine = 79;
    int const room = kMaxLine - CellsOf(start); // cells a filled line may add after its start
    std::string out;
    size_t p = 0;
    while (p < words.size()) {
        size_t rowEnd = 0;  // the row takes words[p, rowEnd)
        size_t next = 0;    // where the next row starts
        size_t const fits = room > 0 ? EndWithinCells(words, p, room) : p;
        if (room > 0 && fits == words.size()) {
            rowEnd = next = words.size();
        } else if (room > 0 && words[fits] == ' ') {
            rowEnd = fits;
            next = fits + 1;
        } else {
            size_t const space = fits > p ? words.rfind(' ', fits - 1) : std::string_view::npos;
            if (room > 0 && space != std::string_view::npos && space >= p) {
                rowEnd = space;
                next = space + 1;
            } else if (room > 0) {
                // A word longer than a whole line is cut to fill a line of exactly 80 cells.
                rowEnd = next = EndWithinCells(words, p, room + 1);
            } else {
                // The start alone fills the line: one whole word per line, so the loop
                // always advances.
                size_t const end = words.find(' ', p);
                rowEnd = end == std::string_view::npos ? words.size() : end;
                next = end == std::string_view::npos ? words.size() : end + 1;
            }
        }
        if (!out.empty())
            out += '\n';
        out.append(start);
        out.append(words.substr(p, rowEnd - p));
        p = next;
    }
    return out;
}

void ReformatParagraph(Document &doc)
{
    if (doc.m_columnMode) {
        ShowError("ReformatParagraph is not available in column mode");
        return;
    }
    int const cursorY = doc.CursorY();
    if (IsBlankLine(doc.GetLine(cursorY)))
        return;
    std::string_view const marker = LineCommentMarker(doc);

    int first = cursorY;
    int last = cursorY;
    int x0, y0, x1, y1;
    if (doc.GetSelection(x0, y0, x1, y1)) {
        first = y0;
        last = y1;
    } else {
        bool const comment = IsCommentLine(doc.GetLine(cursorY), marker);
        auto belongs = [&](int y) {
            std::string_view const line = doc.GetLine(y);
            return comment ? IsCommentTextLine(line, marker) : !IsBlankLine(line);
        };
        while (first > 0 && belongs(first - 1))
            --first;
        while (last < doc.LineCount() - 1 && belongs(last + 1))
            ++last;
    }

    std::string_view const reference = doc.GetLine(last > first ? first + 1 : first);
    std::string start(reference.substr(0, IndentLength(reference)));
    if (IsCommentLine(reference, marker)) {
        start.append(marker);
        start += ' ';
    }

    std::string words;
    for (int y = first; y <= last; ++y) {
        std::string_view const lineWords = LineWords(doc.GetLine(y), marker);
        if (lineWords.empty())
            continue;
        if (!words.empty())
            words += ' ';
        words.append(lineWords);
    }
    if (words.empty())
        return; // a lone comment marker: nothing to fill, nothing to lose

    std::string const output = FillParagraph(words, start);
    EditUndoGroup group(doc);
    doc.SetCursor(0, first, false);
    doc.SetCursor(doc.LineLength(last), last, true);
    DeleteSelection(doc);
    doc.SetCursor(0, first, false);
    InsertText(doc, output);
}

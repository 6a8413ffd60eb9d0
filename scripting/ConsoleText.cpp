/*
 * Stores console output as a deque of lines and keeps a cursor and an anchor in it for selecting
 * and copying. Append cuts incoming text at line breaks, trims the oldest lines and then repairs
 * both positions. Movements first work out a target from the current cursor and then pass it to
 * MoveTo, which clamps it and starts, extends or ends the selection. The code relies on there
 * being at least one line, and on m_bytes matching the summed line sizes after each change.
 */
#include "scripting/ConsoleText.h"

#include "foundation/StringUtils.h"
#include "foundation/TextCells.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace {

// Word characters, blanks and anything else (punctuation) form the runs that word moves
// cross.
int CharClass(std::string_view line, size_t at)
{
    // The numbers only tell the classes apart; the word moves compare them for equality.
    if (TextCells::IsWordCharAt(line, at))
        return 0;
    if (TextCells::IsSpaceCharAt(line, at))
        return 1;
    return 2;
}


} // namespace

void ConsoleText::Append(std::string_view text)
{
    size_t start = 0;
    while (start < text.size()) {
        // "10%\r20%\n" stores "10%", empties that line, stores "20%" and opens an empty line after
        // it.
        size_t const stop = text.find_first_of("\r\n", start);
        size_t const end = stop == std::string_view::npos ? text.size() : stop;
        AppendToLastLine(text.substr(start, end - start));
        if (end == text.size())
            break;
        if (text[end] == '\n') {
            m_lines.emplace_back();
            DropOldestLines(); // at once: a million short lines never pile up first
        } else {
            // The size has to be taken off before clear() loses it.
            m_bytes -= m_lines.back().size();
            m_lines.back().clear();
        }
        start = end + 1;
    }
    // Covers text whose last piece has no line break, and a line limit lowered since the last
    // call.
    DropOldestLines();
    // A "\r" may have cut the line the cursor or the anchor stood in.
    m_cursor = Clamp(m_cursor);
    // Clamping follows the dropping, which has already shifted both positions to the new line
    // numbers.
    m_anchor = Clamp(m_anchor);
}

void ConsoleText::AppendToLastLine(std::string_view piece)
{
    std::string &line = m_lines.back();
    // Beyond the byte limit a line keeps its beginning (cut on a character start).
    if (line.size() + piece.size() > kByteLimit) {
        // The comparison keeps the unsigned subtraction from wrapping; a full line gets a room of
        // 0 and the piece becomes empty.
        size_t const room = kByteLimit > line.size() ? kByteLimit - line.size() : 0;
        piece = piece.substr(0, TextCells::CharStart(piece, std::min(room, piece.size())));
    }
    line.append(piece);
    m_bytes += piece.size();
}

void ConsoleText::DropOldestLines()
{
    size_t dropped = 0;
    // The last line is always kept, because Append goes on writing to it; AppendToLastLine bounds
    // its size.
    while (m_lines.size() > 1 && (m_lines.size() > m_lineLimit || m_bytes > kByteLimit)) {
        m_bytes -= m_lines.front().size();
        m_lines.pop_front();
        ++dropped;
    }
    if (dropped == 0)
        return;
    m_dropped += dropped;
    for (ConsolePosition *position : {&m_cursor, &m_anchor})
        *position = position->line >= dropped ? ConsolePosition{position->column, position->line - dropped}
                                              : ConsolePosition{};
}

bool ConsoleText::GetSelection(ConsolePosition &first, ConsolePosition &last) const
{
    // The anchor keeps an old value after a selection ends, so it counts only while m_selecting is
    // set.
    if (!m_selecting || m_cursor == m_anchor)
        return false;
    first = std::min(m_cursor, m_anchor);
    last = std::max(m_cursor, m_anchor);
    return true;
}

std::string ConsoleText::SelectedText() const
{
    ConsolePosition first;
    ConsolePosition last;
    if (!GetSelection(first, last))
        return std::string();
    std::string text;
    for (size_t line = first.line; line <= last.line; ++line) {
        std::string const &content = m_lines[line];
        // With lines "abc" and "de", a selection from column 1 of the first to column 1 of the
        // second gives "bc\r\nd".
        size_t const from = line == first.line ? first.column : 0;
        size_t const to = line == last.line ? last.column : content.size();
        text.append(content, from, to - from);
        if (line != last.line)
            text += "\r\n";
    }
    return text;
}

ConsolePosition ConsoleText::Clamp(ConsolePosition position) const
{
    // The line comes first, since the column's bound depends on which line it is.
    position.line = std::min(position.line, m_lines.size() - 1);
    std::string const &line = m_lines[position.line];
    position.column = TextCells::CharStart(line, std::min(position.column, line.size()));
    return position;
}

ConsolePosition ConsoleText::End() const
{
    // ConsolePosition holds the column before the line, so brace lists must keep that order.
    return {m_lines.back().size(), m_lines.size() - 1};
}

void ConsoleText::MoveTo(ConsolePosition position, bool select)
{
    if (select && !m_selecting) {
        // The anchor is taken before the cursor moves. A selection already going on keeps its
        // anchor, so repeated moves extend it.
        m_anchor = m_cursor;
        m_selecting = true;
    } else if (!select) {
        m_selecting = false;
    }
    m_cursor = Clamp(position);
}

void ConsoleText::SetSelecting(bool selecting)
{
    // Switching on again leaves the anchor alone. Until the cursor moves, anchor and cursor are
    // equal and the selection counts as empty.
    if (selecting && !m_selecting)
        m_anchor = m_cursor;
    m_selecting = selecting;
}

ConsolePosition ConsoleText::CharLeft(ConsolePosition from) const
{
    // Indexes the line without clamping, so the position must already lie in the text. At the very
    // start it is returned unchanged.
    if (from.column > 0)
        return {TextCells::PrevCharStart(m_lines[from.line], from.column), from.line};
    if (from.line > 0)
        return {m_lines[from.line - 1].size(), from.line - 1};
    return from;
}

ConsolePosition ConsoleText::CharRight(ConsolePosition from) const
{
    std::string const &line = m_lines[from.line];
    if (from.column < line.size())
        return {TextCells::NextCharStart(line, from.column), from.line};
    if (from.line + 1 < m_lines.size())
        return {0, from.line + 1};
    return from;
}

// A boundary lies where the class of the characters changes; a line end is one too.
ConsolePosition ConsoleText::WordLeft(ConsolePosition from) const
{
    from = Clamp(from);
    // At a line's start this goes only to the end of the line before, not on into its last word.
    if (from.column == 0)
        return CharLeft(from);
    std::string const &line = m_lines[from.line];
    size_t at = TextCells::PrevCharStart(line, from.column);
    // The class of the character just before the position decides which run is crossed. In "foo
    // bar", going left from 8 stops at 5, then 3, then 0.
    int const kind = CharClass(line, at);
    while (at > 0) {
        size_t const before = TextCells::PrevCharStart(line, at);
        if (CharClass(line, before) != kind)
            break;
        at = before;
    }
    return {at, from.line};
}

ConsolePosition ConsoleText::WordRight(ConsolePosition from) const
{
    from = Clamp(from);
    std::string const &line = m_lines[from.line];
    // From a line's end the move goes to the start of the next line, and on the last line it stays
    // put.
    if (from.column >= line.size())
        return CharRight(from);
    int const kind = CharClass(line, from.column);
    size_t at = from.column;
    while (at < line.size() && CharClass(line, at) == kind)
        at = TextCells::NextCharStart(line, at);
    return {at, from.line};
}

void ConsoleText::MoveLines(long long delta, bool select)
{
    long long const line = std::clamp<long long>(static_cast<long long>(m_cursor.line) + delta, 0,
                                                 static_cast<long long>(m_lines.size()) - 1);
    // The wanted column is not remembered: passing from column 20 through a line of 5 bytes leaves
    // the cursor at column 5.
    MoveTo({m_cursor.column, static_cast<size_t>(line)}, select);
}

bool ConsoleText::Move(std::string_view movement, bool select)
{
    if (SameNameNoCase(movement, "Up"))
        MoveLines(-1, select);
    else if (SameNameNoCase(movement, "Down"))
        MoveLines(1, select);
    else if (SameNameNoCase(movement, "Left"))
        MoveTo(CharLeft(m_cursor), select);
    else if (SameNameNoCase(movement, "Right"))
        MoveTo(CharRight(m_cursor), select);
    else if (SameNameNoCase(movement, "WordLeft"))
        MoveTo(WordLeft(m_cursor), select);
    else if (SameNameNoCase(movement, "WordRight"))
        MoveTo(WordRight(m_cursor), select);
    else if (SameNameNoCase(movement, "Home"))
        MoveTo({0, m_cursor.line}, select);
    else if (SameNameNoCase(movement, "End"))
        MoveTo({m_lines[m_cursor.line].size(), m_cursor.line}, select);
    else if (SameNameNoCase(movement, "Top"))
        MoveTo({0, 0}, select);
    else if (SameNameNoCase(movement, "Bottom"))
        MoveTo(End(), select);
    else
        return false;
    return true;
}

void ConsoleText::SelectWordAt(ConsolePosition position)
{
    position = Clamp(position);
    std::string const &line = m_lines[position.line];
    ConsolePosition start = position;
    // Goes left only from inside a run. At a run's first character WordLeft would cross the run
    // before: in "foo bar", column 4 must stay 4 to select "bar".
    if (position.column > 0 && position.column < line.size() &&
        CharClass(line, TextCells::PrevCharStart(line, position.column)) == CharClass(line, position.column))
        start = WordLeft(position);
    MoveTo(start, false);
    ConsolePosition end = WordRight(start);
    // From a line's end WordRight returns a position in the next line, whose column must not be
    // used to index this one. A run of blanks is trimmed to nothing, leaving an empty selection.
    if (end.line == start.line)
        while (end.column > start.column && TextCells::IsSpaceCharAt(line, TextCells::PrevCharStart(line, end.column)))
            end.column = TextCells::PrevCharStart(line, end.column);
    MoveTo(end, true);
}

void ConsoleText::SelectAll()
{
    // Ending any earlier selection first makes the second move set its anchor at the start of the
    // text.
    MoveTo({0, 0}, false);
    MoveTo(End(), true);
}

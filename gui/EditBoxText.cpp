/*
 * Edits a text through two byte indices, the cursor and the anchor, with the selection being
 * whatever lies between them. Cursor steps and word moves work out a target and hand it to MoveTo,
 * which cuts it to the text and to a character start. A delete without a selection first makes one
 * with an extending move, so removal has a single path, DeleteSelection. Insert and Replace
 * likewise share one path for the length limit.
 */
#include "gui/EditBoxText.h"

#include "foundation/TextCells.h"

#include <algorithm>

namespace {

enum class CharKind { Word, Blank, Other };

CharKind KindAt(std::string_view text, std::size_t at)
{
    if (TextCells::IsWordCharAt(text, at))
        return CharKind::Word;
    return TextCells::IsSpaceCharAt(text, at) ? CharKind::Blank : CharKind::Other;
}

// Needs a position above 0; both callers test that first.
CharKind KindBefore(std::string_view text, std::size_t at)
{
    return KindAt(text, TextCells::PrevCharStart(text, at));
}

std::size_t RunStartBefore(std::string_view text, std::size_t at, CharKind kind)
{
    while (at > 0 && KindBefore(text, at) == kind)
        at = TextCells::PrevCharStart(text, at);
    return at;
}

std::size_t RunEndFrom(std::string_view text, std::size_t at, CharKind kind)
{
    while (at < text.size() && KindAt(text, at) == kind)
        at = TextCells::NextCharStart(text, at);
    return at;
}

} // namespace

std::size_t CountCharacters(std::string_view text)
{
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); at = TextCells::NextCharStart(text, at))
        ++count;
    return count;
}

// Stops at the end of the text when the count is larger, and cuts only between characters.
std::string_view FirstCharacters(std::string_view text, std::size_t count)
{
    std::size_t at = 0;
    for (std::size_t taken = 0; taken < count && at < text.size(); ++taken)
        at = TextCells::NextCharStart(text, at);
    return text.substr(0, at);
}

std::size_t WordLeftOf(std::string_view text, std::size_t position)
{
    // In "one  two" from 5, the blanks take it back to 3 and the word to 0. Leading blanks alone
    // also end at 0, where there is no character before to classify.
    std::size_t at = RunStartBefore(text, std::min(position, text.size()), CharKind::Blank);
    return at > 0 ? RunStartBefore(text, at, KindBefore(text, at)) : 0;
}

std::size_t WordRightOf(std::string_view text, std::size_t position)
{
    if (position >= text.size())
        return text.size();
    // In "one  two" from 0, the word ends at 3 and the blanks at 5. Starting on a blank, this call
    // already passes the blanks and the next one adds nothing.
    std::size_t const at = RunEndFrom(text, position, KindAt(text, position));
    return RunEndFrom(text, at, CharKind::Blank);
}

std::string_view EditBoxText::SelectedText() const
{
    return std::string_view(m_text).substr(SelectionStart(), SelectionEnd() - SelectionStart());
}

void EditBoxText::MoveTo(std::size_t position, bool extend)
{
    m_cursor = TextCells::CharStart(m_text, std::min(position, m_text.size()));
    if (!extend)
        m_anchor = m_cursor;
}

void EditBoxText::MoveLeft(bool extend)
{
    MoveTo(TextCells::PrevCharStart(m_text, m_cursor), extend);
}

void EditBoxText::MoveRight(bool extend)
{
    // At the end the cursor stays where it is, as there is no next character to ask for.
    MoveTo(m_cursor < m_text.size() ? TextCells::NextCharStart(m_text, m_cursor) : m_cursor, extend);
}

void EditBoxText::MoveWordLeft(bool extend)
{
    MoveTo(WordLeftOf(m_text, m_cursor), extend);
}

void EditBoxText::MoveWordRight(bool extend)
{
    MoveTo(WordRightOf(m_text, m_cursor), extend);
}

void EditBoxText::SelectAll()
{
    m_anchor = 0;
    m_cursor = m_text.size();
}

void EditBoxText::SelectRunAt(std::size_t position)
{
    if (m_text.empty()) {
        MoveTo(0, false);
        return;
    }
    // A position at the end has no character of its own, so it steps back to the last one; the
    // early return for empty text guarantees there is one. In "ab  cd", position 3 selects from 2
    // to 4.
    std::size_t at = TextCells::CharStart(m_text, std::min(position, m_text.size()));
    if (at == m_text.size())
        at = TextCells::PrevCharStart(m_text, at);
    CharKind const kind = KindAt(m_text, at);
    m_anchor = RunStartBefore(m_text, at, kind);
    m_cursor = RunEndFrom(m_text, at, kind);
}

bool EditBoxText::DeleteSelection()
{
    if (!HasSelection())
        return false;
    std::size_t const start = SelectionStart();
    m_text.erase(start, SelectionEnd() - start);
    m_cursor = m_anchor = start;
    return true;
}

bool EditBoxText::DeleteForward()
{
    // At the end of the text the move selects nothing, and DeleteSelection then answers false. The
    // other three deletes work the same way at their ends.
    if (!HasSelection())
        MoveRight(true);
    return DeleteSelection();
}

bool EditBoxText::DeleteBackward()
{
    if (!HasSelection())
        MoveLeft(true);
    return DeleteSelection();
}

bool EditBoxText::DeleteWordRight()
{
    if (!HasSelection())
        MoveWordRight(true);
    return DeleteSelection();
}

bool EditBoxText::DeleteWordLeft()
{
    if (!HasSelection())
        MoveWordLeft(true);
    return DeleteSelection();
}

bool EditBoxText::Insert(std::string_view text)
{
    // The selection goes before the room is counted, so its characters become available: a full
    // text of 4096 with 10 selected has room for 10. It goes even when the new text is empty.
    DeleteSelection();
    std::size_t const present = CountCharacters(m_text);
    // The comparison keeps the unsigned subtraction from wrapping.
    std::size_t const room = present < kMaxCharacters ? kMaxCharacters - present : 0;
    std::string_view const fits = FirstCharacters(text, room);
    m_text.insert(m_cursor, fits);
    m_cursor += fits.size();
    // What went in may end inside a character (a letter before a combining mark that
    // follows): the cursor goes after the whole of it.
    if (!TextCells::IsCharStart(m_text, m_cursor))
        m_cursor = TextCells::NextCharStart(m_text, TextCells::CharStart(m_text, m_cursor));
    m_anchor = m_cursor;
    return fits.size() == text.size();
}

// The text must not be a view into this object's own text, which is cleared before Insert reads
// it.
bool EditBoxText::Replace(std::string_view text, bool selectAll)
{
    m_text.clear();
    m_cursor = m_anchor = 0;
    bool const whole = Insert(text);
    if (selectAll)
        m_anchor = 0;
    return whole;
}

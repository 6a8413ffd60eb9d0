// The text of a one-line edit box with its cursor and selection, apart from the widget:
// moving by characters and words, selecting, deleting and inserting within the length
// limit. Drawing, input, the clipboard and messages are the widget's (gui/EditBox.h).
//
// Positions are byte indices that stand on character starts (foundation/TextCells.h): the
// cursor never stops inside a UTF-8 sequence or between a letter and its combining mark.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class EditBoxText {
public:
    static constexpr std::size_t kMaxCharacters = 4096;

    std::string const &Text() const { return m_text; }
    std::size_t Cursor() const { return m_cursor; }
    std::size_t Anchor() const { return m_anchor; }
    bool HasSelection() const { return m_cursor != m_anchor; }
    std::size_t SelectionStart() const { return m_cursor < m_anchor ? m_cursor : m_anchor; }
    std::size_t SelectionEnd() const { return m_cursor < m_anchor ? m_anchor : m_cursor; }
    std::string_view SelectedText() const;

    // The cursor goes to the character start at or before the position, within the text;
    // without extend the anchor follows it and the selection is empty.
    void MoveTo(std::size_t position, bool extend);
    void MoveLeft(bool extend);
    void MoveRight(bool extend);
    void MoveWordLeft(bool extend);
    void MoveWordRight(bool extend);
    // The anchor at the start and the cursor at the end.
    void SelectAll();
    // The run of word characters, of blanks or of other characters that holds the
    // character at the position (the last one when the position is the end).
    void SelectRunAt(std::size_t position);

    // Each answers false when there was nothing to delete.
    bool DeleteSelection();
    // The selection if there is one, else the character after the cursor.
    bool DeleteForward();
    // The selection if there is one, else the character before the cursor.
    bool DeleteBackward();
    // The selection if there is one, else up to the next or previous word start.
    bool DeleteWordRight();
    bool DeleteWordLeft();

    // Replaces the selection with the text and puts the cursor after it. When the whole
    // text would pass the limit, only the whole characters that fit go in and the answer
    // is false.
    bool Insert(std::string_view text);
    // Everything becomes the text (within the limit, as Insert); the cursor goes to the end
    // and the anchor to the start, or the anchor too with selectAll false.
    bool Replace(std::string_view text, bool selectAll);

private:
    std::string m_text;
    std::size_t m_cursor = 0;
    std::size_t m_anchor = 0;
};

// Characters as the cursor steps over them.
std::size_t CountCharacters(std::string_view text);
// The longest start of the text with at most that many characters.
std::string_view FirstCharacters(std::string_view text, std::size_t count);

// Where a word move from the position ends. Left: over the blanks before it, then over the
// run of one kind (word characters, or other characters) before those. Right: over the run
// of one kind at the position, then over the blanks after it. So both stop at word starts.
std::size_t WordLeftOf(std::string_view text, std::size_t position);
std::size_t WordRightOf(std::string_view text, std::size_t position);

// Cursor movement: characters, lines with the sticky column and tabs, words, line and
// document ends, selections and column cursors.
#include "tests/document/EditingTestSupport.h"

namespace {

class EditingCursorTest : public ::testing::Test {
protected:
    ScopedDocumentSettings m_settings{{{"TabSize", 4}}};
};

TEST_F(EditingCursorTest, StreamMoves)
{
    EditRow const rows[] = {
        {"ab|c\nde", "CursorRight", "", "abc|\nde"},
        {"abc|\nde", "CursorRight", "", "abc\n|de"},
        {"abc\nde|", "CursorRight", "", "abc\nde|"}, // the end of the document
        {"abc\n|de", "CursorLeft", "", "abc|\nde"},
        {"|abc", "CursorLeft", "", "|abc"},
        {"ab|c", "CursorLeft", "select=true", "a|b^c"},
        {"a|bc", "CursorEnd", "select=true", "a^bc|"},
        {"  ab|c", "CursorHome", "", "  |abc"},
        {"  |abc", "CursorHome", "", "|  abc"},
        {"   |", "CursorHome", "", "|   "},
        {"ab\nc|d", "CursorTop", "", "|ab\ncd"},
        {"|ab\ncd", "CursorBottom", "", "ab\ncd|"},
        {"a^b|c", "CursorRight", "", "abc|"}, // a move without select drops the selection
        // Any letter case, and "select=true" only as the last item.
        {"ab|c", "cursorleft", "select=TRUE", "a|b^c"},
    };
    for (EditRow const &row : rows)
        CheckRow(row);
}

TEST_F(EditingCursorTest, VerticalMovesKeepTheDisplayColumn)
{
    EditRow const rows[] = {
        // From index 20 over a line of 5 to a line of 30: column 20 again.
        {"01234567890123456789|0123\nabcde\n012345678901234567890123456789", "CursorDown,CursorDown", "",
         "012345678901234567890123\nabcde\n01234567890123456789|0123456789"},
        // A horizontal move forgets the column.
        {"01234567890123456789|0123\nabcde\n012345678901234567890123456789", "CursorDown,CursorLeft,CursorDown", "",
         "012345678901234567890123\nabcde\n0123|45678901234567890123456789"},
        // Tabs: index 3 after a tab is column 6.
        {"\tab|c\nabcdefgh", "CursorDown", "", "\tabc\nabcdef|gh"},
        {"\tabc\nabcdef|gh", "CursorUp", "", "\tab|c\nabcdefgh"},
        {"\tx\nab|c", "CursorUp", "", "|\tx\nabc"}, // column 2 lies inside the tab
        {"ab|c", "CursorUp", "", "ab|c"},
        {"ab|c\nxyz", "CursorDown", "select=true", "ab^c\nxy|z"},
    };
    for (EditRow const &row : rows)
        CheckRow(row);
}

TEST_F(EditingCursorTest, WordMovesAcrossClasses)
{
    EditRow const rows[] = {
        {"foo bar|", "CursorWordLeft", "", "foo |bar"},
        {"foo  |bar", "CursorWordLeft", "", "foo|  bar"}, // more than one blank: stop after them
        {"foo |bar", "CursorWordLeft", "", "|foo bar"},   // one blank: the word before too
        {"a+=|b", "CursorWordLeft", "", "a|+=b"},
        {"abc\n|def", "CursorWordLeft", "", "abc|\ndef"},
        {"|foo bar", "CursorWordRight", "", "foo| bar"},
        {"foo| bar", "CursorWordRight", "", "foo |bar"},
        {"a|+ b", "CursorWordRight", "", "a+ |b"}, // a lone character takes the blanks along
        {"abc|\n  def", "CursorWordRight", "", "abc\n  |def"},
        {"ab|c", "CursorWordRight", "", "abc|"},
        {"abc|", "CursorWordRight", "", "abc|"},
        {"foo_1 |x", "CursorWordLeft", "select=true", "|foo_1 ^x"},
    };
    for (EditRow const &row : rows)
        CheckRow(row);
}

TEST_F(EditingCursorTest, ColumnModeWalksIntoVirtualSpaceAndMovesColumnCursorsWhole)
{
    EditRow const rows[] = {
        {"ab|\nc", "CursorRight", "", "ab~|\nc"},
        {"ab|\nc", "CursorRight,CursorRight", "", "ab~~|\nc"},
        {"a^bc\nd|ef", "CursorRight", "", "ab^c\nde|f"},
        {"ab^c\nde|f", "CursorLeft", "", "a^bc\nd|ef"},
        {"a^bc\nd|ef\nghi", "CursorDown", "", "abc\nd^ef\ng|hi"},
        {"abc\nd^ef\ng|hi", "CursorUp", "", "a^bc\nd|ef\nghi"},
        {"  a^b\n  c|d", "CursorHome", "", "  ^ab\n  |cd"},
        // Column 6 of "\tx" is virtual space in column mode.
        {"abcdef|\n\tx", "CursorDown", "", "abcdef\n\tx~|"},
        {"a^bc\nd|ef", "CursorWordRight", "", "abc^\ndef|"},
    };
    for (EditRow const &row : rows)
        CheckRow(row, true);
}

TEST_F(EditingCursorTest, ATabSizeBelowOneIsOne)
{
    m_settings.Set("TabSize", 0);
    CheckRow({"\tab|c\nabcdefgh", "CursorDown", "", "\tabc\nabc|defgh"});
    m_settings.Set("TabSize", -3);
    CheckRow({"\tab|c\nabcdefgh", "CursorDown", "", "\tabc\nabc|defgh"});
}

} // namespace

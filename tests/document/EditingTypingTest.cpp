// Typing: characters, Enter with auto-indentation and trimming, tabs, Backspace and
// Delete, overwrite, column cursors, and inserted texts.
#include "tests/document/EditingTestSupport.h"

#include "foundation/Service.h"

namespace {

// Checks what typed characters and inserted texts do to a document, mostly through tables of
// marked text before and after. CheckRow builds a fresh Document for a row, runs its commands and
// compares text and markers, so one row's edits can't reach the next. What rows do share is
// m_settings, the installed settings, so a test sets those before it runs the rows that depend on
// them. gtest creates a new fixture for each test, which ends such changes with the test.
class EditingTypingTest : public ::testing::Test {
protected:
    ScopedDocumentSettings m_settings{{{"TabSize", 4}, {"TabsAsSpaces", 1}, {"TrimTrailingSpace", 1}}};
};

TEST_F(EditingTypingTest, TypingWithTabsAsSpaces)
{
    // Enter rebuilds the indentation from its width instead of copying its characters: "\t  " is 4
    // + 2 = 6 columns, so the new line gets six spaces.
    EditRow const rows[] = {
        {"ab|c", "Type", "x", "abx|c"},
        {"abcdef|", "Type", "\t", "abcdef  |"}, // column 6: two spaces to the stop
        {"\t  abc|", "Type", "\r", "\t  abc\n      |"},
        {"  abc   |", "Type", "\r", "  abc\n  |"},            // trailing blanks go
        {"    ab|  cd", "Type", "\r", "    ab\n    |cd"},      // the rest loses its blanks
        {"ab|", "Type", "\n", "ab\n|"},                        // a line feed is Enter too
        {"ab|c", "Type", "\b", "a|c"},
        {"ab\n|cd", "Type", "\b", "ab|cd"},
        {"|ab", "Type", "\b", "|ab"},
        {"a|bc", "Type", "\x7f", "a|c"},
        {"ab|\ncd", "Type", "\x7f", "ab|cd"},
        {"ab|", "Type", "\x7f", "ab|"},
        {"a^bc|d", "Type", "x", "ax|d"},
        {"a^bc|d", "Type", "\b", "a|d"},
        {"a^bc|d", "Type", "\x7f", "a|d"},
        {"^ab\ncd|", "Type", "\t", "^ab\ncd|"}, // block selections are indented by command
        {"a^bc|d", "Type", "\t", "a   |d"},
        {"|abc", "ToggleOverwrite,Type", "x", "x|bc"},
        {"ab|", "ToggleOverwrite,Type", "x", "abx|"},
        {"|a\tb", "ToggleOverwrite,Type", "xy", "xy|b"},
    };
    for (EditRow const &row : rows)
        CheckRow(row);
}

TEST_F(EditingTypingTest, TypingWithTabCharacters)
{
    m_settings.Set("TabsAsSpaces", 0);
    m_settings.Set("TrimTrailingSpace", 0);
    // Again the width counts: eight leading spaces come back as two tabs, and the 6 columns of "\t
    // " as one tab and two spaces. With trimming off, the blanks before the cursor stay on the old
    // line.
    EditRow const rows[] = {
        {"abcdef|", "Type", "\t", "abcdef\t|"},
        {"\t  abc|", "Type", "\r", "\t  abc\n\t  |"},
        {"        x|", "Type", "\r", "        x\n\t\t|"},
        {"  abc   |", "Type", "\r", "  abc   \n  |"},
    };
    for (EditRow const &row : rows)
        CheckRow(row);
}

TEST_F(EditingTypingTest, CompoundTypingUndoesInOneStep)
{
    // Enter may trim and indent besides breaking the line, and overwriting removes a character
    // besides adding one. A single Undo has to reverse all of it, or half-edited text would
    // remain.
    EditRow const rows[] = {
        {"\t  abc|", "Type", "\r", "\t  abc\n      |"},
        {"  abc   |", "Type", "\r", "  abc\n  |"},
        {"|abc", "ToggleOverwrite,Type", "x", "x|bc"},
        {"ab|c", "Type", "xyz", "abxyz|c"}, // one run of typing is one record
    };
    for (EditRow const &row : rows)
        CheckRow(row, false, true);
}

TEST_F(EditingTypingTest, ColumnCursorsTypeOnEveryLine)
{
    // The cursor is a column that spans the lines from "^" to "|". In the second row it stands at
    // column 4, so "ab" gets two spaces before its x.
    EditRow const rows[] = {
        {"line0\nabc^defg\nabcdefg\nabcdefg\nabc|defg", "Type", "x",
         "line0\nabcx^defg\nabcxdefg\nabcxdefg\nabcx|defg"},
        {"abcd^\nab\nabcd|", "Type", "x", "abcdx^\nab  x\nabcdx|"}, // a short line is filled
        {"abcd^\nab\nabcd|", "Type", "\b", "abc^\nab\nabc|"},       // virtual space: no join
        {"ab^c\nde|f", "Type", "\x7f", "ab^\nde|"},
        {"^abc\n|def", "Type", "\b", "^abc\n|def"}, // lines are never joined
        {"abc^\ndef|", "Type", "\x7f", "abc^\ndef|"},
        {"a^bc\nd|ef", "ToggleOverwrite,Type", "x", "ax^c\ndx|f"},
    };
    for (EditRow const &row : rows)
        CheckRow(row, true, true);
}

TEST_F(EditingTypingTest, InsertedTextKeepsEveryByteAndStacksInColumnMode)
{
    // "\r\n", a lone "\r" and "\n" each become one line break, so this text makes four lines.
    CheckRow({"a|b", "Insert", "x\r\ny\rz\nw", "ax\ny\nz\nw|b"}, false, true);

    EditRow const columnRows[] = {
        {"ab|cd\nefgh", "Insert", "12\n34", "ab12cd\nef|34gh"},
        {"ab|cd\nefgh", "Insert", "12\r\n34", "ab12cd\nef|34gh"},
        // Past the last line new lines are added, padded to the paste column.
        {"ab|cd", "Insert", "12\n34\n56", "ab12cd\n  34\n  |56"},
        {"x\nab|cd", "Insert", "1\n\n3", "x\nab1cd\n\n  |3"},
    };
    for (EditRow const &row : columnRows)
        CheckRow(row, true, true);

    Document doc;
    SetMarkedText(doc, "a|b");
    // The explicit length carries the text past its zero byte. RunCommand would cut it there,
    // since it hands the argument on as a C string.
    InsertText(doc, std::string_view("x\0y", 3));
    EXPECT_EQ(TextOf(doc), std::string("ax\0yb", 5));
}

TEST_F(EditingTypingTest, ATabSizeBelowOneIsOne)
{
    for (int tabSize : {0, -4}) {
        // Both settings are set again on each pass because the end of the loop body leaves
        // TabsAsSpaces at 0.
        m_settings.Set("TabSize", tabSize);
        m_settings.Set("TabsAsSpaces", 1);
        CheckRow({"abc|", "Type", "\t", "abc |"});
        CheckRow({"\t\tx|", "Type", "\r", "\t\tx\n  |"});
        CheckRow({"^ab\ncd|", "IndentBlock", "", "^ ab\n cd|"});
        CheckRow({"^   ab\n\tc|d", "UnindentBlock", "", "^  ab\ncd|"});
        m_settings.Set("TabsAsSpaces", 0);
        CheckRow({"\t\tx|", "Type", "\r", "\t\tx\n\t\t|"});
        // With one-column tabs the selection runs from column 1 to column 2, which holds b on the
        // first line and c on the second.
        CheckRow({"a^b\n\tc|d", "ToggleColumnMode,DeleteSelection", "", "a|\n\td"}); // a tab is one column
    }
}

TEST_F(EditingTypingTest, ShiftBackspaceTakesSpacesBackToATabStop)
{
    CheckRow({"        |", "Type", "\b", "       |"}); // plain Backspace: one
    {
        // Shift counts as held until the end of this block, so the plain Backspace check has to
        // stay outside it.
        ShiftHeld shift;
        EditRow const rows[] = {
            {"        |", "Type", "\b", "    |"},
            {"      |", "Type", "\b", "    |"},
            {"ab   |", "Type", "\b", "ab  |"}, // never past the text (index 4 is a stop)
            {"abc|", "Type", "\b", "ab|"},
        };
        for (EditRow const &row : rows)
            CheckRow(row);
        // When tabs are not spaces, Shift+Backspace takes one space like plain Backspace.
        m_settings.Set("TabsAsSpaces", 0);
        CheckRow({"        |", "Type", "\b", "       |"});
    }
}

} // namespace

// Line commands: duplicate, move, delete, join, select line, select to the brackets; each
// edit undone in one step.
#include "tests/document/EditingTestSupport.h"

namespace {

class EditingLineCommandsTest : public ::testing::Test {
protected:
    ScopedDocumentSettings m_settings{{{"TabSize", 4}, {"TabsAsSpaces", 1}, {"TrimTrailingSpace", 0}}};
};

TEST_F(EditingLineCommandsTest, EditingLineCommandsUndoInOneStep)
{
    EditRow const rows[] = {
        // Duplicate: the line below itself, the cursor on the copy; a selection inside a line
        // after itself.
        {"ab|c\ndef", "DuplicateLine", "", "abc\nab|c\ndef"},
        {"abc\nde|f", "DuplicateLine", "", "abc\ndef\nde|f"},
        {"^abc\nde|f\nghi", "DuplicateLine", "", "abc\ndef\n^abc\nde|f\nghi"},
        {"^abc\n|def", "DuplicateLine", "", "abc\n^abc\n|def"}, // the line the selection ends at is left out
        {"a^bc|d", "DuplicateLine", "", "a^bc|bcd"},
        {"a^b\nc|d", "DuplicateLine", "", "ab\ncd\na^b\nc|d"}, // over lines: the lines
        // Move up and down, the selection going with the lines.
        {"abc\nd|ef\nghi", "MoveLinesUp", "", "d|ef\nabc\nghi"},
        {"abc\nd|ef\nghi", "MoveLinesDown", "", "abc\nghi\nd|ef"},
        {"abc\n^def\ng|hi\njkl", "MoveLinesUp", "", "^def\ng|hi\nabc\njkl"},
        {"abc\n^def\ng|hi\njkl", "MoveLinesDown", "", "abc\njkl\n^def\ng|hi"},
        // Delete lines: the cursor keeps its column where it can.
        {"abc\nde|f\nghi", "DeleteLine", "", "abc\ngh|i"},
        {"abc\nde|f", "DeleteLine", "", "ab|c"},
        {"ab|c", "DeleteLine", "", "|"},
        {"^abc\nd|ef\nghi", "DeleteLine", "", "g|hi"},
        // Join: one space in place of the break and the blanks around it.
        {"ab|c  \n    def\nghi", "JoinLines", "", "abc| def\nghi"},
        {"^abc\ndef\ng|hi", "JoinLines", "", "abc def| ghi"},
        {"ab|c\n\ndef", "JoinLines", "", "abc|\ndef"},
        {"|\n  def", "JoinLines", "", "|def"},
    };
    for (EditRow const &row : rows)
        CheckRow(row, false, true);
}

TEST_F(EditingLineCommandsTest, CommandsAtTheEdgesChangeNothing)
{
    EditRow const rows[] = {
        {"a|bc\ndef", "MoveLinesUp", "", "a|bc\ndef"},
        {"abc\nd|ef", "MoveLinesDown", "", "abc\nd|ef"},
        {"ab|c", "JoinLines", "", "ab|c"},
    };
    for (EditRow const &row : rows)
        CheckRow(row);
}

TEST_F(EditingLineCommandsTest, SelectingLinesAndBrackets)
{
    EditRow const rows[] = {
        {"abc\nd|ef\nghi", "SelectLine", "", "abc\n^def\n|ghi"},
        {"abc\nd|ef\nghi", "SelectLine,SelectLine", "", "abc\n^def\nghi|"},
        {"a|bc\ndef\nghi", "SelectLine,SelectLine", "", "^abc\ndef\n|ghi"},
        {"a^b|c\ndef", "SelectLine", "", "^abc\n|def"},
        // Inside the brackets, then with them, then the pair around those.
        {"f(a, [b|c], d)", "ExpandSelectionToBrackets", "", "f(a, [^bc|], d)"},
        {"f(a, [b|c], d)", "ExpandSelectionToBrackets,ExpandSelectionToBrackets", "", "f(a, ^[bc]|, d)"},
        {"f(a, [b|c], d)", "ExpandSelectionToBrackets,ExpandSelectionToBrackets,ExpandSelectionToBrackets", "",
         "f(^a, [bc], d|)"},
        {"x(a) + (b|)", "ExpandSelectionToBrackets", "", "x(a) + (^b|)"},
        {"if {\n  a(|);\n}", "ExpandSelectionToBrackets", "", "if {\n  a^()|;\n}"}, // nothing inside: with them
        {"{\n  a|;\n}", "ExpandSelectionToBrackets", "", "{^\n  a;\n|}"},
        {"no |brackets", "ExpandSelectionToBrackets", "", "no |brackets"},
    };
    for (EditRow const &row : rows)
        CheckRow(row);
}

} // namespace

// Many cursors: every editing and moving command over several selections, each action one
// undo step that brings the text and the selections back; the commands that make
// selections; the clipboard with one line per cursor.
#include "tests/document/EditingTestSupport.h"

#include "tests/support/FakePlatform.h"

namespace {

class EditingManyCursorsTest : public ::testing::Test {
protected:
    // Runs the row and checks the result; an edit must undo in one step to the marked text
    // before (selections included) and redo to the marked text after.
    void Check(EditRow const &row)
    {
        Document doc;
        SetMarkedText(doc, row.before);
        std::string const before = MarkedText(doc);
        int const records = doc.UndoRecordCount();
        RunRowCommands(doc, row);
        std::string const after = MarkedText(doc);
        EXPECT_EQ(after, row.after) << row;
        if (doc.UndoRecordCount() == records)
            return; // a move: nothing to undo
        RunCommand(doc, "Undo", "");
        EXPECT_EQ(MarkedText(doc), before) << "undo of " << row;
        RunCommand(doc, "Redo", "");
        EXPECT_EQ(MarkedText(doc), after) << "redo of " << row;
    }

    ScopedDocumentSettings m_settings{{{"TabSize", 4}, {"TabsAsSpaces", 1}, {"TrimTrailingSpace", 1}}};
    FakePlatform m_platform;
};

TEST_F(EditingManyCursorsTest, TypingAndDeletingAtEveryCursor)
{
    EditRow const rows[] = {
        {"a|b\nc|d\ne|f", "Type", "x", "ax|b\ncx|d\nex|f"},
        {"a|b a|b", "Type", "x", "ax|b ax|b"}, // two on one line
        {"ab|c ab|c", "Type", "\b", "a|c a|c"},
        {"ab|\n|cd", "Type", "\b", "a|cd"}, // the second joins the lines, the cursors meet
        {"a|bc a|bc", "Type", "\x7f", "a|c a|c"},
        {"a|b|cd", "Type", "\x7f", "a|d"},
        {"  a|b\n  c|d", "Type", "\r", "  a\n  |b\n  c\n  |d"}, // Enter keeps each line's indentation
        {"a|\nbc|", "Type", "\t", "a   |\nbc  |"},
        {"^ab| ^ab|", "Type", "x", "x| x|"},
        {"^ab| c|", "Type", "\b", "| |"},
        {"^ab\nc|d\n^ef|", "DeleteSelection", "", "|d\n|"},
        {"a|b c|d", "Insert", "1\n2", "a1\n2|b c1\n2|d"},
        {"^ab| ^ab|", "Replace", "xyz", "xyz| xyz|"},
        {"^    ab|\n^    cd|", "UnindentBlock", "", "^ab|\n^cd|"},
        {"^ab\ncd|\n^ef|", "IndentBlock", "", "^    ab\n    cd\n    ef|"}, // the blocks meet
        {"^ab|\n^cd|", "ToggleOverwrite,Type", "x", "x|\nx|"},
    };
    for (EditRow const &row : rows)
        Check(row);
}

TEST_F(EditingManyCursorsTest, MovingEveryCursor)
{
    EditRow const rows[] = {
        {"  ab|\n  cd|", "CursorHome", "", "  |ab\n  |cd"},
        {"|ab\n|cdef", "CursorEnd", "", "ab|\ncdef|"},
        {"|ab cd\n|ef gh", "CursorWordRight", "", "ab| cd\nef| gh"},
        {"ab cd|\nef gh|", "CursorWordLeft", "", "ab |cd\nef |gh"},
        {"|ab\n|cd", "CursorRight", "select=true", "^a|b\n^c|d"},
        {"a|b\nc|d", "CursorHome", "select=true", "|a^b\n|c^d"},
        {"|a|b", "CursorLeft", "", "|ab"}, // cursors that meet become one
        {"ab|c\nd\nefg|", "CursorUp", "", "ab|c\nd|\nefg"},
        // Each cursor keeps its own column past a short line.
        {"abc|d\nx\nabcd\nab|cd\nx\nabcd", "CursorDown,CursorDown", "", "abcd\nx\nabc|d\nabcd\nx\nab|cd"},
        {"^ab|\n^cd|", "CursorRight", "", "ab\n|cd|"},
    };
    for (EditRow const &row : rows)
        Check(row);
}

TEST_F(EditingManyCursorsTest, MakingSelections)
{
    EditRow const rows[] = {
        {"a|bc x abc abc", "SelectNextOccurrence", "", "^abc| x abc abc"},
        {"a|bc x abc abc", "SelectNextOccurrence,SelectNextOccurrence", "", "^abc| x ^abc| abc"},
        {"abc x abc a|bc", "SelectNextOccurrence,SelectNextOccurrence", "", "^abc| x abc ^abc|"}, // wraps around
        {"a|bc abc", "SelectNextOccurrence,SelectNextOccurrence,SelectNextOccurrence", "", "^abc| ^abc|"},
        {"^abc| abc abc", "SkipOccurrence", "", "abc ^abc| abc"},
        {"^abc| abc abc", "SelectNextOccurrence,SkipOccurrence", "", "^abc| abc ^abc|"},
        {"x a|b ab\nab", "SelectAllOccurrences", "", "x ^ab| ^ab|\n^ab|"},
        {"| ", "SelectNextOccurrence", "", "| "}, // no word: nothing happens
        {"a|bc\nd\nefg", "AddCursorBelow,AddCursorBelow", "", "a|bc\nd|\ne|fg"},
        {"abc\nab|c", "AddCursorAbove", "", "ab|c\nab|c"},
        {"|abc", "AddCursorAbove", "", "|abc"},
        {"^ab\ncd\nef|", "SplitSelectionIntoLines", "", "^ab|\n^cd|\n^ef|"},
        {"^ab\ncd\n|ef", "SplitSelectionIntoLines", "", "^ab|\n^cd|\nef"}, // the last line is not in it
        {"a|b c|d", "SingleSelection", "", "ab c|d"},
    };
    for (EditRow const &row : rows)
        Check(row);
}

TEST_F(EditingManyCursorsTest, SelectNextThenTypeReplacesEveryOccurrenceAndUndoesAtOnce)
{
    Document doc;
    SetMarkedText(doc, "fo|o bar foo\nfoo foo");
    for (int i = 0; i < 3; ++i)
        RunCommand(doc, "SelectNextOccurrence", "");
    RunCommand(doc, "Type", "x");
    EXPECT_EQ(MarkedText(doc), "x| bar x|\nx| foo");
    RunCommand(doc, "Undo", "");
    EXPECT_EQ(MarkedText(doc), "^foo| bar ^foo|\n^foo| foo");
}

TEST_F(EditingManyCursorsTest, ARectangleSplitsIntoASelectionPerLine)
{
    Document doc;
    doc.m_columnMode = true;
    SetMarkedText(doc, "ab^cdef\nx\nabcd|ef");
    RunCommand(doc, "SplitSelectionIntoLines", "");
    EXPECT_FALSE(doc.m_columnMode);
    EXPECT_EQ(MarkedText(doc), "ab^cd|ef\nx|\nab^cd|ef");
    RunCommand(doc, "Type", "-");
    EXPECT_EQ(MarkedText(doc), "ab-|ef\nx-|\nab-|ef");
}

TEST_F(EditingManyCursorsTest, ARunOfTypingUndoesAtOnceUntilTheCursorsMove)
{
    Document doc;
    SetMarkedText(doc, "a| b|");
    RunCommand(doc, "Type", "xyz");
    RunCommand(doc, "Type", "\b");
    EXPECT_EQ(MarkedText(doc), "axy| bxy|");
    RunCommand(doc, "Undo", ""); // the Backspace
    EXPECT_EQ(MarkedText(doc), "axyz| bxyz|");
    RunCommand(doc, "Undo", ""); // the whole typed run
    EXPECT_EQ(MarkedText(doc), "a| b|");
    RunCommand(doc, "Redo", "");
    EXPECT_EQ(MarkedText(doc), "axyz| bxyz|");

    // A move ends the run.
    RunCommand(doc, "Type", "1");
    RunCommand(doc, "CursorLeft", "");
    RunCommand(doc, "Type", "2");
    RunCommand(doc, "Undo", "");
    EXPECT_EQ(TextOf(doc), "axyz1 bxyz1");
}

TEST_F(EditingManyCursorsTest, ClipboardHoldsOneLinePerSelection)
{
    Document doc;
    SetMarkedText(doc, "^ab| x ^cd|");
    RunCommand(doc, "Copy", "");
    EXPECT_EQ(m_platform.m_clipboard, "ab\ncd");
    RunCommand(doc, "Cut", "");
    EXPECT_EQ(MarkedText(doc), "| x |");
    // As many lines as cursors: one each (a last line break ends the last line).
    for (char const *text : {"ab\ncd", "ab\r\ncd\r\n"}) {
        m_platform.m_clipboard = text;
        Document pasted;
        SetMarkedText(pasted, "1|\n2|");
        RunCommand(pasted, "Paste", "");
        EXPECT_EQ(MarkedText(pasted), "1ab|\n2cd|") << text;
        RunCommand(pasted, "Undo", "");
        EXPECT_EQ(MarkedText(pasted), "1|\n2|");
    }
    // Otherwise the whole text at each.
    m_platform.m_clipboard = "xy";
    Document whole;
    SetMarkedText(whole, "1|\n2|");
    RunCommand(whole, "Paste", "");
    EXPECT_EQ(MarkedText(whole), "1xy|\n2xy|");
}

} // namespace

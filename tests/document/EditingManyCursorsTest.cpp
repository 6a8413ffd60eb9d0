// Many cursors: every editing and moving command over several selections, each action one
// undo step that brings the text and the selections back; the commands that make
// selections; the clipboard with one line per cursor.
#include "tests/document/EditingTestSupport.h"

#include "syntax/HighlighterLanguage.h"
#include "syntax/SyntaxFileReader.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/FakePlatform.h"

namespace {

class EditingManyCursorsTest : public ::testing::Test {
protected:
    // Runs the row and checks the result; an edit must undo in one step to the marked text
    // before (selections included) and redo to the marked text after.
    void Check(EditRow const &row, HighlighterLanguage *language = nullptr)
    {
        Document doc;
        doc.SetLanguage(language);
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

TEST_F(EditingManyCursorsTest, LineCommandsAtEverySelection)
{
    EditRow const rows[] = {
        // Duplicate: each cursor's line, the cursors on the copies; selections in a line
        // after themselves, each keeping its text.
        {"a|b\nc|d", "DuplicateLine", "", "ab\na|b\ncd\nc|d"},
        {"a|b c|d\nef", "DuplicateLine", "", "ab cd\na|b c|d\nef"}, // one line, once
        {"^ab| ^cd|", "DuplicateLine", "", "^ab|ab ^cd|cd"},
        {"^ab\nc|de|f", "DuplicateLine", "", "ab\ncdef\n^ab\nc|de|f"}, // sharing a line
        // Move: each block with its selections; blocks on neighbouring lines as one; at the
        // edge nothing moves.
        {"a|b\ncd\ne|f\ngh", "MoveLinesDown", "", "cd\na|b\ngh\ne|f"},
        {"ab\nc|d\ne|f", "MoveLinesUp", "", "c|d\ne|f\nab"},
        {"ab\n^cd\ne|f\ng|h\nij", "MoveLinesDown", "", "ab\nij\n^cd\ne|f\ng|h"},
        {"a|b\ncd\ne|f", "MoveLinesUp", "", "a|b\ncd\ne|f"},
        {"a|b\ncd\ne|f", "MoveLinesDown", "", "a|b\ncd\ne|f"},
        // Delete: the cursors keep their columns on the lines that come up.
        {"a|b\ncd\ne|f\ngh", "DeleteLine", "", "c|d\ng|h"},
        {"a|b\nc|d\nef", "DeleteLine", "", "e|f"},
        // Join: at every cursor, one after another on neighbouring lines.
        {"a|b\ncd\ne|f\ngh", "JoinLines", "", "ab| cd\nef| gh"},
        {"a|b\nc|d\nef", "JoinLines", "", "ab| cd| ef"},
        {"^ab\ncd|\nef\ng|h\nij", "JoinLines", "", "ab| cd\nef\ngh| ij"},
        // Selecting lines and brackets: each selection on its own.
        {"a|b\ncd\ne|f", "SelectLine", "", "^ab\n|cd\n^ef|"},
        {"(a|) [b|]", "ExpandSelectionToBrackets", "", "(^a|) [^b|]"},
    };
    for (EditRow const &row : rows)
        Check(row);
}

TEST_F(EditingManyCursorsTest, PairsAndSmartIndentationAtEveryCursor)
{
    m_settings.Set("AutoClosePairs", 1);
    auto const python = ReadSyntaxFile(std::string(PLINKET_DATA_DIR) + "/syntax/python.syntax", nullptr);
    auto const c = ReadSyntaxFile(std::string(PLINKET_DATA_DIR) + "/syntax/c.syntax", nullptr);
    ASSERT_TRUE(python && c);
    struct Case {
        HighlighterLanguage *language;
        EditRow row;
    } const cases[] = {
        {nullptr, {"a|\nb|", "Type", "(", "a(|)\nb(|)"}},
        {nullptr, {"f(|) g(|)", "Type", ")", "f()| g()|"}}, // typed over
        {nullptr, {"f(|) g(|)", "Type", "\b", "f| g|"}},   // the empty pairs go
        {nullptr, {"|x\n|", "Type", "\"", "\"|x\n\"|\""}}, // before a word, none
        {python.get(), {"def f():|\ndef g():|", "Type", "\r", "def f():\n    |\ndef g():\n    |"}},
        {c.get(), {"f() {|}\ng() {|}", "Type", "\r", "f() {\n    |\n}\ng() {\n    |\n}"}},
        {c.get(), {"  {\n      |\n  {\n      |", "Type", "}", "  {\n  }|\n  {\n  }|"}},
    };
    for (Case const &c : cases)
        Check(c.row, c.language);
}

TEST_F(EditingManyCursorsTest, ShiftBackspaceTakesEveryCursorBackToATabStop)
{
    ShiftHeld shift;
    EditRow const rows[] = {
        {"        |x\n      |y", "Type", "\b", "    |x\n    |y"},
        {"    |    |x", "Type", "\b", "|x"},        // each a stop back
        {"  |  |x", "Type", "\b", "|x"},           // no further back than the cursor before
        {"      |   |x", "Type", "\b", "    |  |x"},
        {"ab  |  |x", "Type", "\b", "ab|x"},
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

// Block operations: indent, unindent, comment toggling, trailing white space and line
// endings; each one undo step.
#include "tests/document/EditingTestSupport.h"

#include "syntax/HighlighterLanguage.h"

namespace {

// Runs block commands by name on small marked texts and compares the text, cursor and anchor that
// result. Table rows go through CheckRow, which builds a new document for each row, so one row
// cannot influence the next; its undo check compares the text alone, not the cursor. Line endings
// do not show in marked text, so their test drives one document by hand and reads the value from
// it.
class EditingBlockTest : public ::testing::Test {
protected:
    void SetUp() override { m_cpp.SetLineComment("//"); }

    ScopedDocumentSettings m_settings{{{"TabSize", 4}, {"TabsAsSpaces", 0}}};
    HighlighterLanguage m_cpp;
};

TEST_F(EditingBlockTest, IndentBlock)
{
    EditRow const rows[] = {
        // From (3, 1) to (0, 4): lines 1 to 3, and the selection (0, 1)-(0, 4).
        {"l0\nabc^d\nl2\nl3\n|l4", "IndentBlock", "", "l0\n^\tabcd\n\tl2\n\tl3\n|l4"},
        {"l0\nabc^d\n\nl3\n|l4", "IndentBlock", "", "l0\n^\tabcd\n\n\tl3\n|l4"}, // empty lines stay empty
        {"^ab\nc|d\nef", "IndentBlock", "", "^\tab\n\tcd\n|ef"},
        {"a^b\ncd|", "IndentBlock", "", "^\tab\n\tcd|"}, // the last line: to its new end
        {"cd|\na^b", "IndentBlock", "", "^\tcd\n\tab|"},
        {"^abc|", "IndentBlock", "", "^\tabc|"},
    };
    for (EditRow const &row : rows)
        CheckRow(row, false, true);

    EditRow const unchanged[] = {
        {"a^b|c", "IndentBlock", "", "a^b|c"}, // inside one line: not a block
        {"ab|c", "IndentBlock", "", "ab|c"},
    };
    for (EditRow const &row : unchanged)
        CheckRow(row);
    CheckRow({"a^bc\nd|ef", "IndentBlock", "", "a^bc\nd|ef"}, true); // a column cursor

    m_settings.Set("TabsAsSpaces", 1);
    CheckRow({"^ab\nc|d\nef", "IndentBlock", "", "^    ab\n    cd\n|ef"}, false, true);
}

TEST_F(EditingBlockTest, UnindentBlock)
{
    // One level is up to four columns of leading blanks: six spaces leave two, two spaces leave
    // none, and a space followed by a tab goes whole because together they end at column 4.
    EditRow const rows[] = {
        {"^\tab\n  cd\n      e|f", "UnindentBlock", "", "^ab\ncd\n  ef|"},
        {"^  ab\n|  cd", "UnindentBlock", "", "^ab\n|  cd"}, // ending at index 0: that line stays
        {"  a^b\n \tc|d", "UnindentBlock", "", "^ab\n\tcd|"},
    };
    for (EditRow const &row : rows)
        CheckRow(row, false, true);
    CheckRow({"\ta|b", "UnindentBlock", "", "\ta|b"});
}

TEST_F(EditingBlockTest, ToggleComment)
{
    EditRow const rows[] = {
        {"^ab\ncd|", "ToggleComment", "", "^// ab\n// cd|"}, // the selection keeps its text
        {"^// ab\n//cd\nef\n|", "ToggleComment", "", "^ab\ncd\nef\n|"},
        {"^ab\n// cd\n|", "ToggleComment", "", "^// ab\n// // cd\n|"},
        {"^a\n\nb|", "ToggleComment", "", "^// a\n\n// b|"},    // blank lines stay blank
        {"^\n\n|", "ToggleComment", "", "^// \n// \n|"},         // unless all are
        // At the block's least indentation, and back.
        {"^    if (a)\n        b();\n|", "ToggleComment", "", "^    // if (a)\n    //     b();\n|"},
        {"^    // if (a)\n    //     b();\n|", "ToggleComment", "", "^    if (a)\n        b();\n|"},
        {"^        b();\n\n    c();\n|", "ToggleComment", "", "^    //     b();\n\n    // c();\n|"},
        {"^\tx\n    y\n|", "ToggleComment", "", "^// \tx\n//     y\n|"}, // no indentation in common
        {"^// a\n  // b|", "ToggleComment", "", "^a\n  b|"},            // after each line's own indentation
        {"^\n  // a\nb\n|", "ToggleComment", "", "^\n  a\nb\n|"},    // the first non-blank line decides
        // Several selections: each block on its own; selections that share a line, one block.
        {"^ab|\ncd\n^ef|", "ToggleComment", "", "^// ab|\ncd\n^// ef|"},
        {"^a|b ^c|d", "ToggleComment", "", "^// ab c|d"},
    };
    for (EditRow const &row : rows)
        CheckRow(row, false, true, &m_cpp);

    CheckRow({"^ab\ncd|", "ToggleComment", "", "^ab\ncd|"});              // no language
    CheckRow({"a|b", "ToggleComment", "", "a|b"}, false, false, &m_cpp); // no selection
    HighlighterLanguage plain;
    CheckRow({"^ab\ncd|", "ToggleComment", "", "^ab\ncd|"}, false, false, &plain);
}

TEST_F(EditingBlockTest, RemoveTrailingSpace)
{
    CheckRow({"ab  \ncd\t|", "RemoveTrailingSpace", "", "ab\ncd|"}, false, true);
    CheckRow({"ab\ncd|", "RemoveTrailingSpace", "", "ab\ncd|"});
}

TEST_F(EditingBlockTest, LineEndingConversionsUndoAndLeaveTheCursor)
{
    Document doc;
    SetMarkedText(doc, "ab\nc|d");
    int const initial = doc.GetLineEnding();
    RunCommand(doc, "ConvertToDos", "");
    ASSERT_EQ(doc.GetLineEnding(), 1);
    RunCommand(doc, "ConvertToUnix", "");
    EXPECT_EQ(doc.GetLineEnding(), 0);
    EXPECT_TRUE(doc.IsModified());
    // Moved away from (1, 1) first, so the check after Undo shows that undoing a conversion does
    // not bring the old cursor back.
    RunCommand(doc, "CursorTop", "");
    RunCommand(doc, "Undo", "");
    EXPECT_EQ(doc.GetLineEnding(), 1);
    EXPECT_EQ(MarkedText(doc), "|ab\ncd");
    RunCommand(doc, "Redo", "");
    EXPECT_EQ(doc.GetLineEnding(), 0);
    RunCommand(doc, "ConvertToDos", "");
    EXPECT_EQ(doc.GetLineEnding(), 1);
    RunCommand(doc, "ConvertToDos", ""); // already: no record
    // Had the repeated conversion left a record, this Undo would take back only that and the value
    // would stay 1.
    RunCommand(doc, "Undo", "");
    EXPECT_EQ(doc.GetLineEnding(), 0);
    int x = 0, y = 0;
    // The marked text went in without undo history, so undoing until false takes back the
    // conversions and leaves the text.
    while (doc.Undo(x, y)) {
    }
    EXPECT_EQ(doc.GetLineEnding(), initial);
    EXPECT_FALSE(doc.IsModified());
}

} // namespace

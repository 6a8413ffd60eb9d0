// Selections in stream and column mode: copy, cut, paste, replace, delete, select-all and
// the selected text, with the fake clipboard.
#include "tests/document/EditingTestSupport.h"

#include "commands/StatusMessages.h"
#include "tests/support/FakePlatform.h"

namespace {

// Drives one document through named commands and checks the text, the selection and the fake
// clipboard after them. Doc loads text in which "|" marks the cursor, "^" the anchor and "~" a
// column past the line's end; MarkedText writes the result back in the same notation. Tests reach
// clipboard contents and failures through m_platform, and read error messages through the global
// status message, which is cleared before each test.
class EditingSelectionTest : public ::testing::Test {
protected:
    void SetUp() override { ClearStatusMessage(); }

    // A document (LF unless said otherwise) from marked text.
    Document &Doc(std::string const &marked, bool columnMode = false, int lineEnding = 0)
    {
        // The mode is set before the marks are placed, so that they are set up as a rectangle's
        // corners where column mode is asked for.
        m_doc.m_columnMode = columnMode;
        SetMarkedText(m_doc, marked);
        m_doc.SetLineEnding(lineEnding);
        return m_doc;
    }

    ScopedDocumentSettings m_settings{{{"TabSize", 4}}};
    FakePlatform m_platform;
    Document m_doc;
};

TEST_F(EditingSelectionTest, CutThenPasteRestoresAStreamSelection)
{
    Document &doc = Doc("a^bc\nde|f", false, 1);
    RunCommand(doc, "Cut", "");
    EXPECT_EQ(MarkedText(doc), "a|f");
    EXPECT_EQ(m_platform.m_clipboard, "bc\r\nde"); // rows joined by CR LF in a CR LF document
    // The cut left the cursor where the text had been, so pasting needs no move. The Undo below
    // takes back the paste alone, leaving the cut in place.
    RunCommand(doc, "Paste", "");
    EXPECT_EQ(MarkedText(doc), "abc\nde|f");
    RunCommand(doc, "Undo", "");
    EXPECT_EQ(TextOf(doc), "af");
}

TEST_F(EditingSelectionTest, CopyAndPasteKeepNulBytes)
{
    // The length is given because a string built from the bare literal would end at the first NUL.
    std::string const text("a\0b\nc\0", 6);
    Document &doc = Doc("");
    InsertText(doc, text);
    RunCommand(doc, "SelectAll", "");
    RunCommand(doc, "Copy", "");
    EXPECT_EQ(m_platform.m_clipboard, text);
    // Drops the selection, so that the paste appends to the text instead of replacing it.
    RunCommand(doc, "CursorBottom", "");
    RunCommand(doc, "Paste", "");
    EXPECT_EQ(TextOf(doc), std::string("a\0b\nc\0a\0b\nc\0", 12));
}

TEST_F(EditingSelectionTest, CutKeepsTheTextWhenTheClipboardRefusesIt)
{
    m_platform.m_clipboardFails = true;
    Document &doc = Doc("a^bc|d");
    int const records = doc.UndoRecordCount();
    RunCommand(doc, "Cut", "");
    EXPECT_EQ(MarkedText(doc), "a^bc|d");
    EXPECT_TRUE(GetStatusMessage().isError);
    EXPECT_FALSE(GetStatusMessage().text.empty());
    // A refused cut must not leave an undo record either, or the next Undo would have nothing
    // visible to take back.
    EXPECT_EQ(doc.UndoRecordCount(), records);
}

TEST_F(EditingSelectionTest, NothingSelectedLeavesTheClipboardAlone)
{
    m_platform.m_clipboard = "kept";
    Document &doc = Doc("ab|cd");
    int const records = doc.UndoRecordCount();
    RunCommand(doc, "Cut", "");
    RunCommand(doc, "Copy", "");
    EXPECT_EQ(MarkedText(doc), "ab|cd");
    EXPECT_EQ(m_platform.m_clipboard, "kept");
    EXPECT_EQ(doc.UndoRecordCount(), records);
}

TEST_F(EditingSelectionTest, PasteWithoutClipboardTextKeepsTheSelection)
{
    // With no text to be had, Paste must find that out before it deletes the selection it would
    // replace.
    m_platform.m_clipboardFails = true;
    Document &doc = Doc("a^bc|d");
    RunCommand(doc, "Paste", "");
    EXPECT_EQ(MarkedText(doc), "a^bc|d");
}

TEST_F(EditingSelectionTest, ColumnSelections)
{
    // Columns 2 to 4 over "abcdef" and a tab followed by xyz: "cd" and the tab's spaces.
    Document &doc = Doc("ab^cdef\n\t|xyz", true, 1);
    // The tab covers columns 0 to 3, so the rectangle holds only its right half, given as two
    // spaces.
    CommandValue const text = HandleDocumentCommand(doc, "GetSelectionBlock", nullptr);
    EXPECT_EQ(text.ToText(), "cd\r\n  ");
    EXPECT_EQ(SelectionLength(doc, true), 4); // two rows of two columns
    RunCommand(doc, "DeleteSelection", "");
    // The tab cut in two leaves its left part as spaces.
    EXPECT_EQ(MarkedText(doc), "ab|ef\n  xyz");
    RunCommand(doc, "Undo", "");
    EXPECT_EQ(TextOf(doc), "abcdef\n\txyz");
}

TEST_F(EditingSelectionTest, ColumnDeleteAndCopyInVirtualSpace)
{
    Document &doc = Doc("abcdef^\nab\nabcdefgh|", true);
    RunCommand(doc, "Copy", "");
    // The rectangle spans columns 6 to 8, and rows that end before it are copied as spaces.
    // Deleting does not pad them: "ab" stays as it is.
    EXPECT_EQ(m_platform.m_clipboard, "  \n  \ngh");
    RunCommand(doc, "DeleteSelection", "");
    EXPECT_EQ(MarkedText(doc), "abcdef|\nab\nabcdef");
}

TEST_F(EditingSelectionTest, ColumnPasteStacksRowsAndAddsLinesAtTheEnd)
{
    m_platform.m_clipboard = "12\r\n34\r\n56";
    Document &doc = Doc("ab|cd", true);
    RunCommand(doc, "Paste", "");
    // Each row goes in at column 2, and the added lines are filled with two spaces to reach it.
    // The cursor stays at the block's top left corner.
    EXPECT_EQ(MarkedText(doc), "ab|12cd\n  34\n  56");
    RunCommand(doc, "Undo", "");
    EXPECT_EQ(TextOf(doc), "abcd");

    // Into virtual space: the lines are filled up to the paste column.
    m_platform.m_clipboard = "xy\nzw";
    Document other;
    other.m_columnMode = true;
    SetMarkedText(other, "a\nb|");
    RunCommand(other, "SetCursorPos", "x=3 y=0");
    RunCommand(other, "Paste", "");
    EXPECT_EQ(TextOf(other), "a  xy\nb  zw");
    EXPECT_EQ(MarkedText(other), "a  |xy\nb  zw");
}

TEST_F(EditingSelectionTest, ColumnCutAndPasteRoundTrip)
{
    Document &doc = Doc("a^bcd\nef|gh\nijkl", true);
    RunCommand(doc, "Cut", "");
    EXPECT_EQ(TextOf(doc), "acd\negh\nijkl");
    EXPECT_EQ(m_platform.m_clipboard, "b\nf");
    // The cut leaves the cursor at column 1 of the first line. One line down, "b" goes into "egh"
    // and "f" into "ijkl", both at column 1.
    RunCommand(doc, "CursorDown", "");
    RunCommand(doc, "Paste", "");
    EXPECT_EQ(TextOf(doc), "acd\nebgh\nifjkl");
}

TEST_F(EditingSelectionTest, ReplaceAndSelectAll)
{
    EditRow const rows[] = {
        {"a^bc|d", "Replace", "xy", "axy|d"},
        {"ab|cd", "Replace", "xy", "abxy|cd"},
        {"ab\nc|d", "SelectAll", "", "^ab\ncd|"},
        {"a^b\nc|d", "DeleteSelection", "", "a|d"},
    };
    for (EditRow const &row : rows)
        CheckRow(row, false, true);
    // Column mode: the rectangle over the longest line.
    CheckRow({"abcd\nx|", "SelectAll", "", "^abcd\nx~~~|"}, true);
}

TEST_F(EditingSelectionTest, SelectionLengthCountsLineBreaks)
{
    Document &doc = Doc("a^bc\nde|f", false, 1);
    EXPECT_EQ(SelectionLength(doc, false), 6);
    // The same selection counts 2 + 2 + 2 with CR LF as two characters, and 2 + 1 + 2 with the
    // break as one.
    EXPECT_EQ(SelectionLength(doc, true), 5);
    EXPECT_EQ(GetSelectedText(doc), "bc\r\nde");
    doc.SetCursor(1, 1, false);
    EXPECT_EQ(SelectionLength(doc, true), 0);
    EXPECT_EQ(GetSelectedText(doc), "");
}

TEST_F(EditingSelectionTest, LeavingColumnModeBringsPositionsBackIntoTheText)
{
    Document &doc = Doc("ab\ncd|", true);
    RunCommand(doc, "SetCursorPos", "x=5 y=0 select=true");
    EXPECT_EQ(MarkedText(doc), "ab~~~|\ncd^");
    // The cursor at column 5 comes back to 2, the end of "ab", while the anchor is already inside
    // the text. The stream selection then runs from there over the line break to the end of "cd".
    RunCommand(doc, "ToggleColumnMode", "");
    EXPECT_EQ(MarkedText(doc), "ab|\ncd^");
    EXPECT_EQ(GetSelectedText(doc), "\ncd");
    RunCommand(doc, "DeleteSelection", "");
    EXPECT_EQ(MarkedText(doc), "ab|");
}

} // namespace

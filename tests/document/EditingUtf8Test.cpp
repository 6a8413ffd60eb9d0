// Editing over characters of several bytes and cells: cursor steps, deletion, words,
// the sticky column, column selections, column cursors and column paste, with undo
// bringing the bytes back.
#include "tests/document/EditingTestSupport.h"

#include "tests/support/FakePlatform.h"

#include <vector>

namespace {

// Checks that editing treats a character as one unit even when its bytes, code points and display
// cells differ in number. The macros supply such characters, and kMixed strings them together with
// kStarts as the table of valid cursor indices. Tests either walk that table or compare marked
// text, in which markers sit at byte indices while vertical moves, column selections and tab stops
// go by display cells. Undo is compared as text, so it must bring back the exact bytes. The
// fixture shares its settings and a fake platform, whose clipboard feeds the paste tests.
#define E_ACUTE "\xC3\xA9"           // 2 bytes, 1 cell
// Macros let these join neighbouring literals. Keep the pieces apart: in CJK "bc" the hex escape
// ends with its own literal, whereas "\xAD" written directly before bc would take those letters as
// more hex digits.
#define EURO "\xE2\x82\xAC"          // 3 bytes, 1 cell
#define G_CLEF "\xF0\x9D\x84\x9E"    // 4 bytes, 1 cell
#define E_COMBINING "e\xCC\x81"      // e and a combining acute: 3 bytes, 1 cell
#define CJK "\xE4\xB8\xAD"           // 3 bytes, 2 cells
#define LATIN1_E "\xE9"              // a stray Latin-1 byte: 1 byte, 1 cell
#define OMEGA "\xCE\xA9"

// Character starts of the mixed line below.
std::string const kMixed = "a" E_ACUTE EURO G_CLEF E_COMBINING CJK "\t" LATIN1_E "z";
// Byte indices, the running sum of the lengths 1, 2, 3, 4, 3, 3, 1, 1, 1. The last entry, 19, is
// the end of the text, so entries k and k + 1 bound character k. Change this together with kMixed.
std::vector<int> const kStarts = {0, 1, 3, 6, 10, 13, 16, 17, 18, 19};

class EditingUtf8Test : public ::testing::Test {
protected:
    ScopedDocumentSettings m_settings{{{"TabSize", 4}, {"TabsAsSpaces", 0}}};
    FakePlatform m_platform;
};

TEST_F(EditingUtf8Test, CursorStepsOverWholeCharacters)
{
    for (bool columnMode : {false, true}) {
        Document doc;
        doc.m_columnMode = columnMode;
        SetMarkedText(doc, kMixed);
        // kMixed has no marker, so the cursor begins at index 0 and nine steps right reach the end
        // at 19.
        std::vector<int> visited = {doc.CursorX()};
        for (size_t i = 1; i < kStarts.size(); ++i) {
            RunCommand(doc, "CursorRight", "");
            visited.push_back(doc.CursorX());
        }
        EXPECT_EQ(visited, kStarts) << columnMode;
        std::vector<int> back;
        for (size_t i = 1; i < kStarts.size(); ++i) {
            RunCommand(doc, "CursorLeft", "");
            // Positions are met from right to left, so putting each at the front gives ascending
            // order.
            back.insert(back.begin(), doc.CursorX());
        }
        // The walk left starts at the end and never steps onto it, so that index is added by hand.
        back.push_back(kStarts.back());
        EXPECT_EQ(back, kStarts) << columnMode;
    }
}

TEST_F(EditingUtf8Test, DeleteAndBackspaceRemoveOneCharacterAndUndoRestoresTheBytes)
{
    for (size_t k = 0; k + 1 < kStarts.size(); ++k) {
        size_t const start = static_cast<size_t>(kStarts[k]);
        size_t const end = static_cast<size_t>(kStarts[k + 1]);
        std::string const without = kMixed.substr(0, start) + kMixed.substr(end);
        struct Key {
            char const *typed;
            size_t cursor;
        };
        // Delete from the character's start and Backspace from its end must leave the same text
        // and the same cursor. For the combining e these are indices 10 and 13, and all three
        // bytes go at once.
        for (Key key : {Key{"\x7f", start}, Key{"\b", end}}) {
            Document doc;
            SetMarkedText(doc, kMixed);
            doc.SetCursor(static_cast<int>(key.cursor), 0, false);
            RunCommand(doc, "Type", key.typed);
            // The key is printed as a number because both are control characters.
            EXPECT_EQ(TextOf(doc), without) << "char " << k << " key " << int(key.typed[0]);
            EXPECT_EQ(doc.CursorX(), static_cast<int>(start));
            RunCommand(doc, "Undo", "");
            EXPECT_EQ(TextOf(doc), kMixed) << "char " << k;
        }
    }
}

TEST_F(EditingUtf8Test, ARunOfBackspacesOverWideCharactersIsOneUndoStep)
{
    Document doc;
    SetMarkedText(doc, "ab" E_ACUTE EURO G_CLEF CJK "|");
    // Four keys remove 3 + 4 + 3 + 2 = 12 bytes, one character per key.
    RunCommand(doc, "Type", "\b\b\b\b");
    EXPECT_EQ(MarkedText(doc), "ab|");
    RunCommand(doc, "Undo", "");
    EXPECT_EQ(TextOf(doc), "ab" E_ACUTE EURO G_CLEF CJK);
    // The count is read after the Undo and is still 1, so the whole run was held in one record and
    // undoing it did not lower the count.
    EXPECT_EQ(doc.UndoRecordCount(), 1);
}

TEST_F(EditingUtf8Test, TypedAndPastedCharactersAgreeWithTheBoundaries)
{
    // "Type" hands over whole characters, so the two bytes of E_ACUTE arrive together and one "\b"
    // removes both. In the "Insert,Type" row both commands get the same argument, hence the
    // doubled character.
    EditRow const rows[] = {
        {"x|y", "Type", E_ACUTE, "x" E_ACUTE "|y"},
        {"x|y", "Type", E_ACUTE "\b", "x|y"},
        {"x|y", "Type", CJK "\t", "x" CJK "\t|y"},
        {"x|y", "Insert", E_ACUTE "\n" EURO, "x" E_ACUTE "\n" EURO "|y"},
        {"x|y", "Insert,Type", E_ACUTE, "x" E_ACUTE E_ACUTE "|y"},
        {"x|y", "Insert", G_CLEF "\r\n" CJK, "x" G_CLEF "\n" CJK "|y"},
    };
    for (EditRow const &row : rows)
        CheckRow(row);

    // Pasting e acute, then Backspace, takes the whole character away again.
    Document doc;
    SetMarkedText(doc, "ab|");
    m_platform.m_clipboard = E_ACUTE;
    RunCommand(doc, "Paste", "");
    RunCommand(doc, "Type", "\b");
    EXPECT_EQ(MarkedText(doc), "ab|");
}

TEST_F(EditingUtf8Test, OverwriteReplacesAWholeCharacter)
{
    Document doc;
    SetMarkedText(doc, "|" CJK "b");
    doc.m_overwrite = true;
    // The ideograph's three bytes and two cells give way to a one-cell x, with no space added to
    // keep b in its column.
    RunCommand(doc, "Type", "x");
    EXPECT_EQ(MarkedText(doc), "x|b");
    RunCommand(doc, "Undo", "");
    EXPECT_EQ(TextOf(doc), CJK "b");
}

TEST_F(EditingUtf8Test, WordsAreMadeOfLettersOfAnyScript)
{
    // Ideographs in a row form one word, while the euro sign is no letter and stops the move on
    // either side.
    EditRow const rows[] = {
        {"|caf" E_ACUTE " na\xC3\xAFve", "CursorWordRight", "", "caf" E_ACUTE "| na\xC3\xAFve"},
        {"caf" E_ACUTE " na\xC3\xAFve|", "CursorWordLeft", "", "caf" E_ACUTE " |na\xC3\xAFve"},
        {"caf" E_ACUTE "|", "CursorWordLeft", "", "|caf" E_ACUTE},
        {"x " CJK CJK EURO "|", "CursorWordLeft", "", "x " CJK CJK "|" EURO},
        {"x " CJK CJK "|" EURO, "CursorWordLeft", "", "x |" CJK CJK EURO},
        {"|" CJK CJK EURO "y", "CursorWordRight", "", CJK CJK "|" EURO "y"},
        {"|caf" LATIN1_E " x", "CursorWordRight", "", "caf" LATIN1_E "| x"}, // Latin-1 letters too
    };
    for (EditRow const &row : rows)
        CheckRow(row);

    Document doc;
    SetMarkedText(doc, "(na\xC3\xAFve)");
    // The accented i takes bytes 3 and 4, so both calls must find the same word, without the
    // brackets.
    EXPECT_EQ(doc.GetWordAtCursor(3, 0), "na\xC3\xAFve");
    EXPECT_EQ(doc.GetWordAtCursor(4, 0), "na\xC3\xAFve"); // inside the i with diaeresis
}

TEST_F(EditingUtf8Test, VerticalMovesKeepTheDisplayColumnOverWideCharacters)
{
    // Two ideographs are 6 bytes but 4 cells, so the cursor lands at index 4 of "abcdef". In the
    // last row the tab and the accented e end at column 5, inside the third ideograph, which
    // covers columns 4 and 5, so the cursor goes to its start.
    EditRow const rows[] = {
        {CJK CJK "|x\nabcdef", "CursorDown", "", CJK CJK "x\nabcd|ef"},
        {CJK CJK "x\nabcd|ef", "CursorUp", "", CJK CJK "|x\nabcdef"},
        // Column 3 lies in the right half of the second ideograph: its start.
        {CJK CJK "x\nabc|def", "CursorUp", "", CJK "|" CJK "x\nabcdef"},
        {"a" E_ACUTE G_CLEF "|b\n" EURO EURO EURO EURO, "CursorDown", "", "a" E_ACUTE G_CLEF "b\n" EURO EURO EURO "|" EURO},
        {"\t" E_ACUTE "|\n" CJK CJK CJK, "CursorDown", "", "\t" E_ACUTE "\n" CJK CJK "|" CJK},
    };
    for (EditRow const &row : rows)
        CheckRow(row);
}

TEST_F(EditingUtf8Test, ACursorSetInsideACharacterGoesToItsStart)
{
    Document doc;
    SetMarkedText(doc, kMixed);
    // The bound is inclusive so that the end of the text is tried as well.
    for (int x = 0; x <= static_cast<int>(kMixed.size()); ++x) {
        RunCommand(doc, "SetCursorPos", "x=" + std::to_string(x) + " y=0");
        int expected = 0;
        // kStarts ascends, so the last match is the nearest start at or before x: index 8, inside
        // the clef, gives 6.
        for (int start : kStarts) {
            if (start <= x)
                expected = start;
        }
        EXPECT_EQ(doc.CursorX(), expected) << x;
    }
}

// Three lines whose characters differ in bytes and cells; display columns 1 to 3 hold
// CJK, "xy" and "b" EURO.
std::string const kColumnLines = "a^" CJK "bc\n" E_ACUTE "xyz\nab" EURO "|d";

TEST_F(EditingUtf8Test, ColumnSelectionsFollowDisplayColumns)
{
    Document doc;
    doc.m_columnMode = true;
    SetMarkedText(doc, kColumnLines);
    EXPECT_EQ(GetSelectedText(doc), CJK "\nxy\nb" EURO);
    // Three lines of two columns each. Counting characters would give 5 and counting bytes 9,
    // without line breaks.
    EXPECT_EQ(SelectionLength(doc, true), 3 * 2);
    RunCommand(doc, "DeleteSelection", "");
    EXPECT_EQ(TextOf(doc), "abc\n" E_ACUTE "z\nad");
    RunCommand(doc, "Undo", "");
    EXPECT_EQ(TextOf(doc), PlainText(kColumnLines));
}

TEST_F(EditingUtf8Test, AColumnEdgeThroughAWideCharacterKeepsTheColumnsLeftOfIt)
{
    // Columns 2 to 4: the right half of the ideograph and b, then y and z.
    Document doc;
    doc.m_columnMode = true;
    SetMarkedText(doc, "a" CJK "b|c\nwx^yz");
    // The ideograph covers columns 1 and 2 and the selection starts at 2, so a space stands in for
    // the selected half.
    EXPECT_EQ(GetSelectedText(doc), " b\nyz");
    RunCommand(doc, "DeleteSelection", "");
    // The half left of the edge becomes a space too, which keeps column 1 filled and c right after
    // the removed columns.
    EXPECT_EQ(TextOf(doc), "a c\nwx");
    RunCommand(doc, "Undo", "");
    EXPECT_EQ(TextOf(doc), "a" CJK "bc\nwxyz");
}

TEST_F(EditingUtf8Test, AColumnCursorTypesInOneDisplayColumnOnEveryLine)
{
    Document doc;
    doc.m_columnMode = true;
    SetMarkedText(doc, E_ACUTE "x^\nabc\n" CJK "|y");
    // Both ends are at display column 2, though at byte index 3 on the outer lines, which makes
    // this an empty column rather than a selection.
    ASSERT_TRUE(doc.IsColumnCursor());
    RunCommand(doc, "Type", OMEGA);
    // The middle line gets its character without a marker, since MarkedText shows just the two
    // ends.
    EXPECT_EQ(MarkedText(doc), E_ACUTE "x" OMEGA "^\nab" OMEGA "c\n" CJK OMEGA "|y");
    RunCommand(doc, "CursorLeft", "");
    EXPECT_EQ(MarkedText(doc), E_ACUTE "x^" OMEGA "\nab" OMEGA "c\n" CJK "|" OMEGA "y");
    RunCommand(doc, "CursorRight", "");
    RunCommand(doc, "Type", "\b");
    EXPECT_EQ(MarkedText(doc), E_ACUTE "x^\nabc\n" CJK "|y");
    // Typing and Backspace are separate undo steps: the first Undo brings the omegas back, the
    // second takes them away.
    RunCommand(doc, "Undo", "");
    EXPECT_EQ(TextOf(doc), E_ACUTE "x" OMEGA "\nab" OMEGA "c\n" CJK OMEGA "y");
    RunCommand(doc, "Undo", "");
    EXPECT_EQ(TextOf(doc), E_ACUTE "x\nabc\n" CJK "y");
}

TEST_F(EditingUtf8Test, ColumnPasteStacksRowsAtTheCursorsDisplayColumn)
{
    Document doc;
    doc.m_columnMode = true;
    SetMarkedText(doc, E_ACUTE "x|\nabc\n" CJK "y");
    // Four rows meet three lines. The cursor's column is 2, so the fourth row goes on a new line
    // behind two spaces, and the Undo below must remove that line as well.
    m_platform.m_clipboard = "12\n" EURO "4\n56\n78";
    RunCommand(doc, "Paste", "");
    EXPECT_EQ(TextOf(doc), E_ACUTE "x12\nab" EURO "4c\n" CJK "56y\n  78");
    RunCommand(doc, "Undo", "");
    EXPECT_EQ(TextOf(doc), E_ACUTE "x\nabc\n" CJK "y");
}

TEST_F(EditingUtf8Test, TabsAsSpacesReachTheNextStopAfterWideCharacters)
{
    m_settings.Set("TabsAsSpaces", 1);
    // Stops are counted in cells: the ideograph ends at column 2 and needs two spaces, the three
    // narrow characters end at 3 and need one. Counting their 3 and 9 bytes would give one and
    // three.
    EditRow const rows[] = {
        {CJK "|", "Type", "\t", CJK "  |"},
        {E_ACUTE EURO G_CLEF "|", "Type", "\t", E_ACUTE EURO G_CLEF " |"},
    };
    for (EditRow const &row : rows)
        CheckRow(row);
}

} // namespace

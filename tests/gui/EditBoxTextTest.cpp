// The edit box's text without the widget: cursor steps, word moves, selections, deletion
// and the length limit, over ASCII and UTF-8. States are written with "|" for the cursor
// and "^" for the anchor (left out when the selection is empty).
#include "gui/EditBoxText.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Builds a box from a marked string. The marks are left out of the text, and each one's place is
// the number of bytes collected before it: "a^b|c" gives the text "abc" with the anchor at 1 and
// the cursor at 2. A missing "|" is reported as a failure and leaves the cursor at 0.
EditBoxText Parse(std::string marked)
{
    std::size_t const cursorMark = marked.find('|');
    std::size_t anchorMark = marked.find('^');
    std::string text;
    std::size_t cursor = 0;
    std::size_t anchor = std::string::npos;
    for (char c : marked) {
        if (c == '|')
            cursor = text.size();
        else if (c == '^')
            anchor = text.size();
        else
            text += c;
    }
    EXPECT_NE(cursorMark, std::string::npos) << marked;
    // With no "^" both ends coincide, which is how the box represents an empty selection.
    if (anchorMark == std::string::npos)
        anchor = cursor;
    EditBoxText box;
    // The order matters: Replace sets the text and moves the cursor itself, the plain MoveTo then
    // puts both ends on the anchor, and the extending MoveTo drags only the cursor away from it.
    box.Replace(text, false);
    box.MoveTo(anchor, false);
    box.MoveTo(cursor, true);
    // Catches a table row whose mark falls inside a multi-byte character, where the box would not
    // stay at the offset asked for.
    EXPECT_EQ(box.Cursor(), cursor) << "not a character start: " << marked;
    return box;
}

// The reverse of Parse, so that a state can be compared as one string. Cursor and anchor are byte
// offsets and serve directly as insert positions.
std::string Show(EditBoxText const &box)
{
    std::string shown = box.Text();
    std::size_t const cursor = box.Cursor();
    std::size_t const anchor = box.Anchor();
    if (anchor != cursor) {
        // Insert the later mark first so that the earlier index stays right.
        if (anchor > cursor) {
            // For "abc" with the anchor at 2 and the cursor at 1 this gives "ab^c" and then
            // "a|b^c". In the other order the first mark would shift the text, and the second
            // would land one byte too early.
            shown.insert(anchor, "^");
            shown.insert(cursor, "|");
        } else {
            shown.insert(cursor, "|");
            shown.insert(anchor, "^");
        }
    } else {
        shown.insert(cursor, "|");
    }
    return shown;
}

// One table row: the state before, the change, and the state expected after it, both in the marked
// notation. The operation text appears only in failure messages.
struct EditCase {
    char const *before;
    char const *operation;
    std::function<void(EditBoxText &)> apply;
    char const *after;
};

// Each row gets a box of its own, so rows do not depend on each other. A failed row does not stop
// the ones after it.
void RunCases(std::vector<EditCase> const &cases)
{
    for (EditCase const &c : cases) {
        EditBoxText box = Parse(c.before);
        c.apply(box);
        EXPECT_EQ(Show(box), c.after) << c.operation << " on " << c.before;
    }
}

// e acute, a CJK ideograph (3 bytes), e with a combining acute (1 + 2 bytes), a stray
// Latin-1 byte (a letter of its own).
#define E_ACUTE "\xC3\xA9"
#define CJK "\xE4\xB8\xAD"
#define E_COMBINING "e\xCC\x81"
// Keeping the bytes in separate literals also ends the hex escape. Written as one literal, "\xE9b"
// would take the "b" as a further hex digit, while LATIN1_E "b" stays two characters.
#define LATIN1_E "\xE9"

// The flag tells whether the move extends the selection: false brings the anchor along with the
// cursor, true leaves it where it was.
auto const left = [](EditBoxText &b) { b.MoveLeft(false); };
auto const right = [](EditBoxText &b) { b.MoveRight(false); };
auto const shiftLeft = [](EditBoxText &b) { b.MoveLeft(true); };
auto const shiftRight = [](EditBoxText &b) { b.MoveRight(true); };
auto const wordLeft = [](EditBoxText &b) { b.MoveWordLeft(false); };
auto const wordRight = [](EditBoxText &b) { b.MoveWordRight(false); };
auto const shiftWordRight = [](EditBoxText &b) { b.MoveWordRight(true); };

// One step may cross several bytes: 2 for the accented letter, 3 for the ideograph, and 3 for the
// "e" with its combining mark, which counts as one character. With "a^b|c", a plain left steps
// from the cursor at 2 to 1 and drops the selection.
TEST(EditBoxText, CursorStepsOverWholeCharacters)
{
    RunCases({
        {"|ab", "right", right, "a|b"},
        {"ab|", "right at the end", right, "ab|"},
        {"|ab", "left at the start", left, "|ab"},
        {"|" E_ACUTE "x", "right over a 2-byte letter", right, E_ACUTE "|x"},
        {"x" CJK "|", "left over an ideograph", left, "x|" CJK},
        {"|" E_COMBINING "x", "right over a letter and its mark", right, E_COMBINING "|x"},
        {E_COMBINING "|", "left over a letter and its mark", left, "|" E_COMBINING},
        {"a|" LATIN1_E "b", "right over a stray byte", right, "a" LATIN1_E "|b"},
        {"a|bc", "shift+right selects", shiftRight, "a^b|c"},
        {"a^b|c", "left collapses to one step left of the cursor", left, "a|bc"},
        {"a^b|c", "shift+left shrinks back to nothing", shiftLeft, "a|bc"},
        {"|" CJK E_ACUTE, "shift+right over an ideograph", shiftRight, "^" CJK "|" E_ACUTE},
    });
}

// A move to the right passes the rest of the current run and the blanks after it, so "|a  b" goes
// from 0 to 3. A move to the left passes blanks first and then goes to the start of the run before
// them. Where a word meets punctuation there is no blank to skip, and the move stops right at the
// border.
TEST(EditBoxText, WordMovesStopAtWordStarts)
{
    RunCases({
        {"hello world|", "word left from the end", wordLeft, "hello |world"},
        {"hello |world", "word left over the blank", wordLeft, "|hello world"},
        {"hello| world", "word left from a word's end", wordLeft, "|hello world"},
        {"|hello world", "word left at the start", wordLeft, "|hello world"},
        {"|hello world", "word right", wordRight, "hello |world"},
        {"hello| world", "word right from the blank", wordRight, "hello |world"},
        {"hello |world", "word right to the end", wordRight, "hello world|"},
        {"hello world|", "word right at the end", wordRight, "hello world|"},
        {"|foo.bar", "punctuation is a word of its own", wordRight, "foo|.bar"},
        {"foo.|bar", "word left onto the punctuation", wordLeft, "foo|.bar"},
        {"|a  b", "a one-letter word and two blanks", wordRight, "a  |b"},
        {"|snake_case x", "an underscore is part of a word", wordRight, "snake_case |x"},
        {"h" E_ACUTE "llo w" E_ACUTE "rld|", "accented words", wordLeft, "h" E_ACUTE "llo |w" E_ACUTE "rld"},
        {"|" CJK CJK " x", "ideographs are word characters", wordRight, CJK CJK " |x"},
        {"|caf" LATIN1_E " x", "a Latin-1 letter stays in its word", wordRight, "caf" LATIN1_E " |x"},
        {"|" E_COMBINING "t" E_COMBINING " x", "combining marks stay in their word", wordRight,
         E_COMBINING "t" E_COMBINING " |x"},
        {"a|b cd", "shift+word right extends", shiftWordRight, "a^b |cd"},
    });
}

// With a selection, each deletion removes just the selection, whichever end the cursor is on.
// Without one, the word deletions take what the matching word move would cross: "one two |" loses
// "two " and keeps "one ". At the ends of the text nothing changes.
TEST(EditBoxText, DeletingAndTyping)
{
    auto const forward = [](EditBoxText &b) { b.DeleteForward(); };
    auto const backward = [](EditBoxText &b) { b.DeleteBackward(); };
    auto const wordBack = [](EditBoxText &b) { b.DeleteWordLeft(); };
    auto const wordForward = [](EditBoxText &b) { b.DeleteWordRight(); };
    // Insert also returns whether everything fitted. That is ignored here and tested with the
    // length limit below.
    auto const insertX = [](EditBoxText &b) { b.Insert("X"); };
    auto const insertCjk = [](EditBoxText &b) { b.Insert(CJK); };
    RunCases({
        {"a|bc", "delete", forward, "a|c"},
        {"ab|", "delete at the end", forward, "ab|"},
        {"a|bc", "backspace", backward, "|bc"},
        {"|ab", "backspace at the start", backward, "|ab"},
        {"a^bc|d", "delete a selection", forward, "a|d"},
        {"a|bc^d", "backspace a selection", backward, "a|d"},
        {"x|" E_COMBINING "y", "delete a letter with its mark", forward, "x|y"},
        {"x" CJK "|y", "backspace an ideograph", backward, "x|y"},
        {"one two|", "delete the previous word", wordBack, "one |"},
        {"one two |", "delete the previous word and blank", wordBack, "one |"},
        {"|one two", "delete the previous word at the start", wordBack, "|one two"},
        {"|one two", "delete the next word with its blank", wordForward, "|two"},
        {"one ^tw|o", "delete word with a selection takes the selection", wordBack, "one |o"},
        {"a^bc|d", "typing replaces the selection", insertX, "aX|d"},
        {"a|b", "typing an ideograph", insertCjk, "a" CJK "|b"},
    });
}

TEST(EditBoxText, TypingBeforeACombiningMarkPutsTheCursorAfterTheJoinedCharacter)
{
    // The text starts with a mark that has no letter before it. Once "e" is inserted at 0, offset
    // 1 lies between the letter and its mark and is no longer a character start, so the cursor has
    // to go on to 3.
    EditBoxText box = Parse("|\xCC\x81x");
    box.Insert("e");
    EXPECT_EQ(Show(box), E_COMBINING "|x");
}

TEST(EditBoxText, SelectingTheRunUnderAPosition)
{
    // The inner lambda copies the offset, because the row runs it after the outer call has
    // returned.
    auto const runAt = [](std::size_t at) { return [at](EditBoxText &b) { b.SelectRunAt(at); }; };
    // The offsets count bytes: in the accented row, 3 is the first byte of the two-byte letter.
    // The anchor goes to the start of the run and the cursor to its end.
    RunCases({
        {"|hello world", "inside the first word", runAt(2), "^hello| world"},
        {"|hello world", "on the blank", runAt(5), "hello^ |world"},
        {"|hello world", "past the end: the last word", runAt(11), "hello ^world|"},
        {"|a..b", "punctuation", runAt(1), "a^..|b"},
        {"|x h" E_ACUTE "llo", "an accented word", runAt(3), "x ^h" E_ACUTE "llo|"},
        {"|", "nothing to select", runAt(0), "|"},
    });
}

// The limit counts characters, not bytes, so a full box of two-byte letters holds 2 * max bytes.
// Text that does not fit is cut between characters.
TEST(EditBoxText, TheLimitKeepsWholeCharactersAndSaysSo)
{
    struct LimitCase {
        char const *what;
        std::string present;
        std::string inserted;
        // What Insert must return: true only if nothing was cut off.
        bool whole;
        std::size_t characters;
        std::size_t bytes;
    };
    std::size_t const max = EditBoxText::kMaxCharacters;
    // The rows built from these strings expect a cut, so 5000 has to stay above kMaxCharacters.
    std::string const ascii5000(5000, 'a');
    std::string accented5000;
    for (int i = 0; i < 5000; ++i)
        accented5000 += E_ACUTE;
    // In the ideograph row max - 1 letters leave room for one character. The first ideograph goes
    // in with all its 3 bytes, the second is dropped, and the size is max - 1 + 3.
    LimitCase const cases[] = {
        {"5000 letters into an empty box", "", ascii5000, false, max, max},
        {"5000 two-byte letters", "", accented5000, false, max, 2 * max},
        {"two ideographs where one fits", std::string(max - 1, 'a'), CJK CJK, false, max, max - 1 + 3},
        {"a letter into a full box", std::string(max, 'a'), "b", false, max, max},
        {"exactly the room left", std::string(max - 2, 'a'), "bc", true, max, max},
    };
    for (LimitCase const &c : cases) {
        EditBoxText box;
        // Replace without selecting leaves the cursor at the end, so the insertion appends.
        box.Replace(c.present, false);
        EXPECT_EQ(box.Insert(c.inserted), c.whole) << c.what;
        EXPECT_EQ(CountCharacters(box.Text()), c.characters) << c.what;
        EXPECT_EQ(box.Text().size(), c.bytes) << c.what;
        EXPECT_EQ(box.Cursor(), box.Text().size()) << c.what;
    }
    // A selection being replaced makes room.
    EditBoxText full;
    full.Replace(std::string(max, 'a'), true);
    // The same full text without a selection refuses "b" in the table above.
    EXPECT_TRUE(full.Insert("b"));
    EXPECT_EQ(full.Text(), "b");
}

TEST(EditBoxText, ReplacingSelectsAllOrPutsTheCursorAtTheEnd)
{
    EditBoxText box;
    box.Replace("abc", true);
    EXPECT_EQ(Show(box), "^abc|");
    // Everything is still selected from the call before; the new text must not inherit that
    // selection.
    box.Replace("de", false);
    EXPECT_EQ(Show(box), "de|");
    EXPECT_EQ(box.SelectedText(), "");
    box.SelectAll();
    EXPECT_EQ(box.SelectedText(), "de");
}

} // namespace

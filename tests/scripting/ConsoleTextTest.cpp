// The console's output text: appending with line breaks and carriage returns, cursor
// moves over UTF-8 lines, and the selection that "Copy" takes.
#include "scripting/ConsoleText.h"

#include <gtest/gtest.h>

namespace {

// Tests ConsoleText by itself, with no window and no interpreter. Text goes in through Append, cut
// into pieces at will, and comes back as a list of lines whose last one is still open. Positions
// are a column in bytes followed by a line counted from 0, and they have to stay on their text
// while appending rewrites or drops lines. The limits on lines and bytes are tested by what is
// left after they are passed.
std::vector<std::string> AfterAppending(std::vector<std::string> const &writes)
{
    ConsoleText text;
    for (std::string const &write : writes)
        text.Append(write);
    return {text.Lines().begin(), text.Lines().end()};
}

TEST(ConsoleText, AppendingSplitsLinesAndCarriageReturnEmptiesTheLastOne)
{
    // A line end opens a new, empty last line, so "2\n" leaves "2" and "". In "a\r\nb" the
    // carriage return has already emptied the line when the line end closes it, which leaves ""
    // and "b".
    struct Case {
        std::vector<std::string> writes;
        std::vector<std::string> lines;
    } const cases[] = {
        {{}, {""}},
        {{">>> ", "1+1\n", "2\n"}, {">>> 1+1", "2", ""}},
        {{"10%", "\r20%", "\r30%\n"}, {"30%", ""}},
        {{"a\r\nb"}, {"", "b"}},
        {{"one\ntwo", " more\n\n"}, {"one", "two more", "", ""}},
        {{"caf\xc3\xa9\n"}, {"caf\xc3\xa9", ""}},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.writes));
        EXPECT_EQ(AfterAppending(c.writes), c.lines);
    }
}

TEST(ConsoleText, CursorMovesStepOverWholeCharactersAndCrossLineEnds)
{
    ConsoleText text;
    text.Append("x = \xe2\x82\xac\xe2\x82\xac  # euro\nsecond line\nend");
    // The steps share one cursor, each starting where the last ended. The euro sign takes three
    // bytes, so Right goes from column 4 to 7 and 10, and the line ends at 18. Word moves also
    // stop at the ends of blanks and of signs, as in 1, 2, 3 across "x =".
    struct Step {
        char const *movement;
        ConsolePosition at;
    } const steps[] = {
        {"Top", {0, 0}},       {"End", {18, 0}},      {"Right", {0, 1}},     {"Left", {18, 0}},
        {"Home", {0, 0}},      {"WordRight", {1, 0}}, {"WordRight", {2, 0}}, {"WordRight", {3, 0}},
        {"Right", {4, 0}},     {"Right", {7, 0}},     {"Right", {10, 0}},    {"Left", {7, 0}},
        {"Down", {7, 1}},      {"WordLeft", {6, 1}},  {"WordLeft", {0, 1}},  {"WordLeft", {18, 0}},
        {"Bottom", {3, 2}},    {"Up", {3, 1}},        {"cursorUp", {3, 1}},
    };
    for (Step const &step : steps) {
        SCOPED_TRACE(step.movement);
        bool const known = text.Move(step.movement, false);
        // An unknown name is refused by the return value, so there is no position to compare.
        if (std::string(step.movement) == "cursorUp") {
            EXPECT_FALSE(known);
            continue;
        }
        EXPECT_TRUE(known);
        EXPECT_EQ(text.Cursor().line, step.at.line);
        EXPECT_EQ(text.Cursor().column, step.at.column);
    }
}

TEST(ConsoleText, SelectionIsCopiedInTextOrderWithWindowsLineEnds)
{
    ConsoleText text;
    text.Append(">>> print('hi')\nhi\n>>> ");
    EXPECT_EQ(text.SelectedText(), "") << "nothing selected, nothing to copy";

    text.MoveTo({2, 1}, false);
    text.MoveTo({4, 0}, true); // selected backwards
    EXPECT_EQ(text.SelectedText(), "print('hi')\r\nhi");

    text.Move("Right", false);
    EXPECT_EQ(text.SelectedText(), "") << "a move without select ends the selection";

    text.SelectAll();
    EXPECT_EQ(text.SelectedText(), ">>> print('hi')\r\nhi\r\n>>> ");

    // Column 7 is the "n" of "print"; the word reaches back to column 4 and stops before the
    // bracket.
    text.SelectWordAt({7, 0});
    EXPECT_EQ(text.SelectedText(), "print");
}

TEST(ConsoleText, OutputThatRewritesTheCursorLineKeepsTheCursorInside)
{
    ConsoleText text;
    text.Append("progress 100%");
    text.Move("End", false);
    // The cursor stood at column 13, behind "100%". The new line has only four bytes, so it is
    // pulled back to the end, column 4.
    text.Append("\rdone");
    EXPECT_EQ(text.Cursor().column, 4u);
    EXPECT_EQ(text.Lines().back(), "done");
}

// The oldest lines go once the line limit is passed, and the cursor and the selection stay
// on their text.
TEST(ConsoleText, TheScrollBackKeepsTheNewestLines)
{
    // The open last line counts towards the limit: "a\n" to "d\n" make five lines with the empty
    // one, so a limit of 3 drops two. In "x\ny\rz\n" the "y" is overwritten, not dropped, and only
    // "x" counts.
    struct Case {
        size_t limit;
        std::vector<std::string> writes;
        std::vector<std::string> lines;
        size_t dropped;
    } const cases[] = {
        {3, {"a\nb\nc"}, {"a", "b", "c"}, 0},
        {3, {"a\nb\nc\nd\ne"}, {"c", "d", "e"}, 2},
        {3, {"a\n", "b\n", "c\n", "d\n"}, {"c", "d", ""}, 2},
        {1, {"one\ntwo\n", "three"}, {"three"}, 2},
        {2, {"x\ny\rz\n"}, {"z", ""}, 1},
    };
    for (Case const &c : cases) {
        ConsoleText text;
        text.SetLineLimit(c.limit);
        for (std::string const &write : c.writes)
            text.Append(write);
        EXPECT_EQ(std::vector<std::string>(text.Lines().begin(), text.Lines().end()), c.lines) << c.writes[0];
        EXPECT_EQ(text.DroppedLines(), c.dropped) << c.writes[0];
    }

    ConsoleText text;
    text.SetLineLimit(3);
    text.Append("one\ntwo\nthree");
    text.MoveTo({1, 1}, false);
    text.MoveTo({2, 2}, true);
    // The fourth line pushes out "one", so both ends of the selection move up a line, from 1 and 2
    // to 0 and 1, and still enclose the same text.
    text.Append("\nfour");
    EXPECT_EQ(text.SelectedText(), "wo\r\nth");
    text.MoveTo({2, 0}, false);
    text.Append("\nfive");
    EXPECT_EQ(text.Cursor(), (ConsolePosition{0, 0})) << "its line went: to the start";
}

// A limit on the bytes kept holds whatever the lines are like: a line longer than it keeps
// its beginning, cut at a character's start, and long lines push out the oldest.
TEST(ConsoleText, TheScrollBackKeepsABoundedNumberOfBytes)
{
    size_t const limit = ConsoleText::kByteLimit;
    ConsoleText text;
    text.Append(std::string(limit - 1, 'x'));
    // One byte is free and the first character needs two, so it is left out whole, and the text
    // after it goes as well.
    text.Append("\xc3\xa9 and more");
    EXPECT_EQ(text.Lines().back(), std::string(limit - 1, 'x')) << "no half character";
    EXPECT_EQ(text.ByteCount(), limit - 1);

    text.Append("\nshort\n");
    EXPECT_EQ(std::vector<std::string>(text.Lines().begin(), text.Lines().end()),
              (std::vector<std::string>{"short", ""}));
    // Line ends are not counted: "short" is five bytes and the empty last line none.
    EXPECT_EQ(text.ByteCount(), 5u);

    // Two halves fit within the limit; each further one pushes out the oldest line.
    std::string const half(limit / 2, 'h');
    for (int i = 0; i < 5; ++i)
        text.Append(half + "\n");
    EXPECT_LE(text.ByteCount(), limit);
    EXPECT_EQ(text.LineCount(), 3u) << "two halves and the empty last line";
}

} // namespace

// The console's output text: appending with line breaks and carriage returns, cursor
// moves over UTF-8 lines, and the selection that "Copy" takes.
#include "scripting/ConsoleText.h"

#include <gtest/gtest.h>

namespace {

// Tests the console's text model without a GUI, by appending, moving and selecting on a
// ConsoleText and comparing its lines, cursor and selected text. Each write is a separate Append,
// so an unfinished last line has to carry over from one call to the next. Positions are written
// column first, then line, and columns count bytes.
std::vector<std::string> AfterAppending(std::vector<std::string> const &writes)
{
    ConsoleText text;
    for (std::string const &write : writes)
        text.Append(write);
    return text.Lines();
}

TEST(ConsoleText, AppendingSplitsLinesAndCarriageReturnEmptiesTheLastOne)
{
    // A carriage return clears the last line at once: "10%", "\r20%" and "\r30%\n" leave just
    // "30%". For the same reason "a\r\nb" loses its "a".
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
    // Each step starts where the previous one ended. The euro sign takes three bytes, so Right
    // goes from 4 to 7 to 10 and never stops inside a character. Blanks and words are separate
    // stops: WordLeft on the second line goes from 7 to 6 to 0, then to column 18, the end of the
    // line above.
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

    // Column 7 is inside "print", which spans columns 4 to 8, so the word extends both ways.
    text.SelectWordAt({7, 0});
    EXPECT_EQ(text.SelectedText(), "print");
}

TEST(ConsoleText, OutputThatRewritesTheCursorLineKeepsTheCursorInside)
{
    ConsoleText text;
    text.Append("progress 100%");
    text.Move("End", false);
    text.Append("\rdone");
    // The cursor stood at column 13, the end of the old line; the new line has 4 bytes, so it is
    // pulled back to 4.
    EXPECT_EQ(text.Cursor().column, 4u);
    EXPECT_EQ(text.Lines().back(), "done");
}

} // namespace

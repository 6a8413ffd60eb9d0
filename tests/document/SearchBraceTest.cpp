/*
 * Runs FindMatchingBrace over a table of small texts, each loaded line by line into a fresh
 * LineBuffer. A case gives a start position and a line limit, and the position of the partner or
 * -1 where none may be found. Between them the cases cover both directions, nesting, the limit and
 * bad positions.
 */
#include "document/BraceMatch.h"
#include "document/LineBuffer.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

TEST(SearchBrace, MatchTable)
{
    struct {
        char const *name;
        std::vector<std::string> text;
        // The limit counts the starting line: for "f(" followed by ")", a limit of 1 fails and 2
        // succeeds.
        int x, y, limit;
        int expectX, expectY; // -1: not found
    } const cases[] = {
        {"forwards over a nested pair", {"f(a(b)c)"}, 1, 0, 10, 7, 0},
        {"backwards over a nested pair", {"f(a(b)c)"}, 7, 0, 10, 1, 0},
        {"inner pair", {"f(a(b)c)"}, 3, 0, 10, 5, 0},
        {"other kinds do not count", {"([)]"}, 0, 0, 10, 2, 0},
        {"across lines forwards", {"int f() {", "  if (x) { y[0]; }", "}"}, 8, 0, 10, 0, 2},
        {"across lines backwards", {"int f() {", "  if (x) { y[0]; }", "}"}, 0, 2, 10, 8, 0},
        {"limit of one line", {"f(", ")"}, 1, 0, 1, -1, -1},
        {"limit of two lines", {"f(", ")"}, 1, 0, 2, 0, 1},
        {"backwards limit", {"{", "", "}"}, 0, 2, 2, -1, -1},
        {"empty lines between", {"[", "", "", "]"}, 0, 0, 4, 0, 3},
        {"unbalanced", {"((", ")"}, 0, 0, 10, -1, -1},
        {"not a bracket", {"abc"}, 1, 0, 10, -1, -1},
        {"x out of range", {"()"}, 2, 0, 10, -1, -1},
        {"line out of range", {"()"}, 0, 5, 10, -1, -1},
        {"negative position", {"()"}, -1, 0, 10, -1, -1},
    };
    for (auto const &c : cases) {
        LineBuffer lines;
        for (std::string const &line : c.text)
            lines.InsertLine(lines.Count(), line);
        int x = -9;
        int y = -9;
        // The bracket under the start position decides the direction: an opening one searches
        // forwards, a closing one backwards.
        bool const found = FindMatchingBrace(lines, c.x, c.y, &x, &y, c.limit);
        EXPECT_EQ(found, c.expectX >= 0) << c.name;
        if (found && c.expectX >= 0) {
            EXPECT_EQ(x, c.expectX) << c.name;
            EXPECT_EQ(y, c.expectY) << c.name;
        }
    }
}

// The regions a fold hides (by brackets, by indentation, nested), the closed folds through
// edits around and inside them, the view's rows over wrapped and folded lines, and the
// folds kept per file.
#include "docview/FoldMemory.h"
#include "docview/FoldRegions.h"
#include "docview/VisualRows.h"

#include "document/LineBuffer.h"
#include "syntax/HighlighterLanguage.h"
#include "syntax/SyntaxFileReader.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

namespace {

// Checks the parts of folding directly, without a view. FindFoldRange turns text and a set of
// opening brackets into a FoldRange: the header line, which stays in view, and the last line
// hidden below it. FoldSet keeps the closed ranges and moves or drops them as the text changes.
// VisualRows maps lines to screen rows, a hidden line having 0, and FoldMemory writes ranges to a
// file and reads them back. Most tests run a table of cases with lines counted from 0.
void Fill(LineBuffer &lines, std::string const &text)
{
    lines.RemoveAll();
    lines.InsertLines(0, text);
}

// The cases name these lines by number, so a line added in the middle shifts the expected ends.
// The last line has no line break, which leaves 12 lines, 0 to 11.
constexpr char const *kC = "int main()\n"   // 0
                           "{\n"             // 1
                           "    if (x) {\n"  // 2
                           "        a();\n"  // 3
                           "        b(1,\n"  // 4
                           "          2);\n" // 5
                           "    }\n"         // 6
                           "\n"              // 7
                           "    return 0;\n" // 8
                           "}\n"             // 9
                           "int z[] = {1, 2,\n" // 10
                           "  3};";          // 11

constexpr char const *kPython = "def f(x):\n"    // 0
                                "    if x:\n"    // 1
                                "        y()\n"  // 2
                                "\n"             // 3
                                "    return 1\n" // 4
                                "\n"             // 5
                                "z = 2";         // 6

// Plain text's brackets.
std::string_view const kPlain = FoldBrackets(nullptr);

} // namespace

TEST(FoldRegions, RegionsByBracketsAndByIndentation)
{
    struct Case {
        char const *what;
        char const *text;
        int line;
        int end; // -1: no region
    } const cases[] = {
        {"a block by its bracket, the closing line in view", kC, 1, 8},
        {"a nested block", kC, 2, 5},
        {"a call over two lines hides the line of its partner", kC, 4, 5},
        {"a partner after text on its line is hidden too", kC, 10, 11},
        {"a line without an open bracket and no deeper lines", kC, 3, -1},
        {"the closing line", kC, 6, -1},
        // Without brackets the indentation decides.
        {"a function by indentation, the blank line inside kept", kPython, 0, 4},
        {"a nested block by indentation", kPython, 1, 2},
        {"a blank line", kPython, 3, -1},
        {"the last line", kPython, 6, -1},
        // A line indented like the header ends the region: "int main()" is followed by "{".
        {"a header before its bracket's line", kC, 0, -1},
        {"brackets closed on their own line", "f(a)\n  g\nh", 0, 1},
        {"a bracket with no partner falls back on nothing", "f(\nx", 0, -1},
    };
    for (Case const &c : cases) {
        LineBuffer lines;
        Fill(lines, c.text);
        std::optional<FoldRange> const range = FindFoldRange(lines, c.line, 4, kPlain);
        EXPECT_EQ(range ? range->end : -1, c.end) << c.what;
        // MayStartFold is checked one way only here: it has to be true where a region exists. Its
        // answer for lines without a region is left open.
        if (c.end >= 0) {
            EXPECT_TRUE(MayStartFold(lines, c.line, 4, kPlain)) << c.what;
        }
    }
    LineBuffer lines;
    Fill(lines, kC);
    // The innermost region around a line.
    EXPECT_EQ(FindFoldAround(lines, 3, 4, kPlain), (FoldRange{2, 5}));
    EXPECT_EQ(FindFoldAround(lines, 8, 4, kPlain), (FoldRange{1, 8}));
}

TEST(FoldRegions, EachLanguageFoldsByItsOwnBlockOpeners)
{
    auto const python = ReadSyntaxFile(std::string(BuildDataDirectory()) + "/syntax/python.syntax", nullptr);
    auto const c = ReadSyntaxFile(std::string(BuildDataDirectory()) + "/syntax/c.syntax", nullptr);
    ASSERT_TRUE(python && c);
    HighlighterLanguage braces; // a language whose blocks are braces alone
    braces.SetBlockOpeners("{");
    braces.SetBlockClosers("}");
    EXPECT_EQ(FoldBrackets(python.get()), ":");
    EXPECT_EQ(FoldBrackets(c.get()), "{([");

    struct Case {
        char const *what;
        HighlighterLanguage const *language;
        char const *text;
        int line;
        int end; // -1: no region
    } const cases[] = {
        {"C: a bracket's region, whatever the indentation", c.get(), "x = [1,\n2,\n3];\ny", 0, 2},
        {"Python: the same lines by indentation, so none", python.get(), "x = [1,\n2,\n3]\ny", 0, -1},
        {"Python: an indented bracket body", python.get(), "x = [\n    1,\n    2,\n]", 0, 2},
        {"Python: a function whose parameters run over two lines", python.get(), "def f(a,\n      b):\n    return a\nz", 0, 2},
        {"plain text: the same lines by the bracket", nullptr, "def f(a,\n      b):\n    return a\nz", 0, 1},
        {"Python: a bracket closing at the end of a deeper line", python.get(), "y = g(1,\n      2)\nz", 0, 1},
        {"C: a call left open on the line, closed before an indented line", c.get(),
         "f(a,\nb);\n    c;", 0, 1},
        {"plain text: every bracket", nullptr, "f(a,\nb);\n    c;", 0, 1},
        {"braces alone: a parenthesis opens nothing", &braces, "f(a,\nb);\nc;", 0, -1},
        {"braces alone: a brace does", &braces, "s {\na(\n)\n}", 0, 2},
        {"braces alone: a parenthesis inside a brace's line is passed over", &braces, "s { f(\nx\n}", 0, 1},
    };
    for (Case const &k : cases) {
        LineBuffer lines;
        Fill(lines, k.text);
        std::string_view const brackets = FoldBrackets(k.language);
        std::optional<FoldRange> const range = FindFoldRange(lines, k.line, 4, brackets);
        EXPECT_EQ(range ? range->end : -1, k.end) << k.what;
        EXPECT_EQ(MayStartFold(lines, k.line, 4, brackets), k.end >= 0) << k.what;
    }
}

TEST(FoldRegions, ClosedFoldsHideTheirLinesNestedOrNot)
{
    FoldSet folds;
    folds.Close({1, 8});
    folds.Close({2, 5});
    folds.Close({20, 22});
    EXPECT_FALSE(folds.IsHidden(1));
    for (int line : {2, 3, 5, 8, 21, 22})
        EXPECT_TRUE(folds.IsHidden(line)) << line;
    EXPECT_FALSE(folds.IsHidden(9));
    EXPECT_EQ(folds.NextShown(1), 9);
    EXPECT_EQ(folds.NextShown(0), 1);
    EXPECT_EQ(folds.ShownAtOrBefore(4), 1);
    // Opening the outer fold leaves the inner one closed.
    EXPECT_TRUE(folds.Open(1));
    EXPECT_FALSE(folds.IsHidden(2));
    EXPECT_TRUE(folds.IsHidden(3));
    // Open tells whether a closed fold started at the line; this one was opened just above.
    EXPECT_FALSE(folds.Open(1));
    // Revealing a line opens every fold that hides it.
    folds.Close({1, 8});
    EXPECT_TRUE(folds.Reveal(4));
    EXPECT_FALSE(folds.IsHidden(4));
    EXPECT_TRUE(folds.IsHidden(21));
}

TEST(FoldRegions, FoldsMoveWithEditsAroundThemAndOpenForEditsInside)
{
    struct Case {
        char const *what;
        int changed, delta;
        std::vector<FoldRange> after;
    } const cases[] = {
        {"a line typed above", 2, 0, {{10, 14}, {30, 32}}},
        {"three lines inserted above", 2, 3, {{13, 17}, {33, 35}}},
        {"two lines removed above", 2, -2, {{8, 12}, {28, 30}}},
        {"an edit inside opens the fold", 12, 0, {{30, 32}}},
        {"lines inserted inside open it; the ones below move", 11, 2, {{32, 34}}},
        {"an edit on the first line keeps it", 10, 0, {{10, 14}, {30, 32}}},
        {"a line added after the first line grows it", 10, 1, {{10, 15}, {31, 33}}},
        {"the first line joined into the line above goes", 9, -1, {{29, 31}}},
        {"an edit below leaves both", 40, 5, {{10, 14}, {30, 32}}},
    };
    for (Case const &c : cases) {
        FoldSet folds;
        folds.Close({10, 14});
        folds.Close({30, 32});
        folds.TextChanged(c.changed, c.delta, 100 + c.delta);
        EXPECT_EQ(folds.All(), c.after) << c.what;
    }
}

TEST(VisualRows, RowsOfWrappedAndHiddenLines)
{
    VisualRows rows;
    rows.Reset(5);
    EXPECT_TRUE(rows.IsIdentity());
    EXPECT_EQ(rows.RowCount(), 5);
    EXPECT_EQ(rows.LineAt(3).line, 3);
    // Lines of 1, 3, 0 (hidden), 0 (hidden), 2 rows.
    rows.Assign({1, 3, 0, 0, 2});
    EXPECT_EQ(rows.RowCount(), 6);
    struct Case {
        long long row;
        int line, rowInLine;
    } const cases[] = {{0, 0, 0}, {1, 1, 0}, {3, 1, 2}, {4, 4, 0}, {5, 4, 1}, {99, 4, 1}};
    for (Case const &c : cases) {
        VisualRows::LineRow const at = rows.LineAt(c.row);
        EXPECT_EQ(at.line, c.line) << c.row;
        EXPECT_EQ(at.row, c.rowInLine) << c.row;
    }
    EXPECT_EQ(rows.FirstRowOf(4), 4);
    EXPECT_EQ(rows.FirstRowOf(2), 4); // a hidden line: where it would be
    EXPECT_EQ(rows.NextShown(1), 4);
    // With no shown line after 4, the result is the line count, 5.
    EXPECT_EQ(rows.NextShown(4), 5);
    EXPECT_EQ(rows.ShownAtOrBefore(3), 1);
    rows.SetRows(1, 1);
    EXPECT_EQ(rows.RowCount(), 4);
    EXPECT_EQ(rows.LineAt(2).line, 4);
    // Many lines: the tree's walk finds every line's first row.
    std::vector<int> counts(1000);
    for (size_t i = 0; i < counts.size(); ++i)
        counts[i] = static_cast<int>(i % 3);
    rows.Assign(counts);
    long long row = 0;
    for (int line = 0; line < 1000; ++line) {
        ASSERT_EQ(rows.FirstRowOf(line), row);
        // A line of 0 rows shares its first row with the next shown line, and LineAt would name
        // that one.
        if (counts[static_cast<size_t>(line)] > 0) {
            ASSERT_EQ(rows.LineAt(row).line, line);
        }
        row += counts[static_cast<size_t>(line)];
    }
}

TEST(FoldMemory, FoldsOfAFileComeBackInTheNextRunWhileItsLineCountIsTheSame)
{
    TempDir dir;
    std::string const file = dir.File("folds.txt");
    std::string const path = "/home/user/a file.c";
    {
        // The block destroys this object before the next one is made, so the folds found below
        // have to come from the file.
        FoldMemory memory(file);
        EXPECT_TRUE(memory.Remember(path, 40, {{1, 8}, {10, 20}}));
        EXPECT_TRUE(memory.Remember("/other.py", 5, {{0, 3}}));
        EXPECT_TRUE(memory.Remember("/other.py", 5, {})); // forgotten
    }
    FoldMemory again(file);
    EXPECT_EQ(again.Folds(path, 40), (std::vector<FoldRange>{{1, 8}, {10, 20}}));
    EXPECT_TRUE(again.Folds(path, 41).empty()); // changed outside the editor
    EXPECT_TRUE(again.Folds("/other.py", 5).empty());
    // A damaged line is skipped; a fold past the line count too.
    {
        // Appended, so the entries written above stay and have to survive the bad line. The second
        // line gives a line count, the folds, a tab and the path: of its folds, 3-50 ends past the
        // 12 lines and is dropped, and 2-4 is kept. The block closes the stream before the file is
        // read.
        std::ofstream out(file, std::ios::app);
        out << "garbage\n12 3-50 2-4\t/b.c\n";
    }
    FoldMemory damaged(file);
    EXPECT_EQ(damaged.Folds(path, 40).size(), 2u);
    EXPECT_EQ(damaged.Folds("/b.c", 12), (std::vector<FoldRange>{{2, 4}}));
    // A folder where the file should be: the reason comes back.
    FoldMemory unwritable(dir.Path());
    std::string error;
    EXPECT_FALSE(unwritable.Remember(path, 40, {{1, 8}}, &error));
    EXPECT_FALSE(error.empty());
}

/*
 * Checks that a file-name glob matches whole names, treats regular-expression characters as plain
 * text and survives a costly search. A table of globs, names and expected answers drives one
 * parameterised test; two further tests look at the translated expression itself and at heavy
 * backtracking.
 */
#include "syntax/FilenamePattern.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct GlobCase {
    char const *glob;
    std::string name;
    bool matches;
};

class GlobTable : public testing::TestWithParam<GlobCase> {};

// Each entry compiles its own pattern. The ASSERT ends the test with the reader's error text
// before a null pattern could be used.
TEST_P(GlobTable, MatchesTheWholeNameOnly)
{
    GlobCase const &c = GetParam();
    std::string error;
    auto pattern = FilenamePattern::Create(c.glob, error);
    ASSERT_NE(pattern, nullptr) << error;
    EXPECT_EQ(pattern->Matches(c.name), c.matches) << c.glob << " against " << c.name;
}

// The entries also fix that letter case is ignored ("*.c" takes "MAIN.C") and that a byte such as
// 0xe9 counts as one character, unlike the plain "e" of "cafe.md".
INSTANTIATE_TEST_SUITE_P(
    Syntax, GlobTable,
    testing::Values(
        // A star, a dot and c.
        GlobCase{"*.c", "main.c", true}, GlobCase{"*.c", "MAIN.C", true}, GlobCase{"*.c", "main.cpp", false},
        GlobCase{"*.c", "mainc", false}, GlobCase{"*.c", ".c", true},
        // Characters that mean something to a regular expression are literal.
        GlobCase{"*.c++", "x.c++", true}, GlobCase{"*.c++", "x.c", false}, GlobCase{"*.c++", "x.cc", false},
        GlobCase{"[x]?.t", "[x]1.t", true}, GlobCase{"[x]?.t", "x1.t", false},
        GlobCase{"a+b(c)|{2}^$.txt", "a+b(c)|{2}^$.txt", true}, GlobCase{"a+b(c)|{2}^$.txt", "aab(c)|{2}^$.txt", false},
        GlobCase{"\\d.txt", "\\d.txt", true}, GlobCase{"\\d.txt", "5.txt", false},
        GlobCase{"my file.txt", "my file.txt", true}, GlobCase{"my file.txt", "my_file.txt", false},
        GlobCase{"caf\xe9*", "caf\xe9.md", true}, GlobCase{"caf\xe9*", "cafe.md", false},
        // "?" is exactly one character; "*" any run, also an empty one.
        GlobCase{"?.h", "a.h", true}, GlobCase{"?.h", "ab.h", false}, GlobCase{"?.h", ".h", false},
        GlobCase{"*", "", true}, GlobCase{"*", "anything at all", true},
        // Whole-name patterns for files without an extension.
        GlobCase{"Makefile", "makefile", true}, GlobCase{"Makefile", "Makefile.am", false},
        GlobCase{"Makefile", "xMakefile", false}, GlobCase{"CMakeLists.txt", "CMakeLists.txt", true},
        GlobCase{"CMakeLists.txt", "CMakeListsXtxt", false},
        // A name with a line break is still one name.
        GlobCase{"*.c", std::string("a\nb.c"), true}, GlobCase{"a", std::string("a\n"), false}));

// Letters stay as they are, punctuation gets a backslash, and a space or a byte like 0xff becomes
// a hex escape, \x{20} or \x{ff}.
TEST(FilenamePattern, GlobTranslationEscapesEverythingButStarAndQuestionMark)
{
    EXPECT_EQ(FilenamePattern::GlobToRegex("*.c"), ".*\\.c");
    EXPECT_EQ(FilenamePattern::GlobToRegex("a?[b]"), "a.\\[b\\]");
    EXPECT_EQ(FilenamePattern::GlobToRegex("x y\xff"), "x\\x{20}y\\x{ff}");
}

// The stars can share out 5000 "a"s in a huge number of ways before the missing "b" rules out a
// match. The second name shows that the same pattern still matches when the "b" is there.
TEST(FilenamePattern, BacktrackingBlowUpIsNoMatchNotAStop)
{
    std::string error;
    auto pattern = FilenamePattern::Create("*a*a*a*a*a*a*a*a*a*a*b", error);
    ASSERT_NE(pattern, nullptr) << error;
    EXPECT_FALSE(pattern->Matches(std::string(5000, 'a')));
    EXPECT_TRUE(pattern->Matches("aaaaaaaaaab"));
}

} // namespace

/*
 * Checks how a line of text is split into tokens, how whole-line scans report comment and string
 * state, and how both feed the colouring of a line. Two fixture languages are loaded from disk on
 * first use and shared by the tests. Tables of cases drive the single-token and whole-line checks.
 * The colouring tests go through a helper that turns the reported runs into one readable string.
 * They pass one state object from line to line, so the order of calls within such a test matters.
 */
#include "syntax/LineHighlighter.h"
#include "tests/support/FakePlatform.h"

#include "SyntaxTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kNone = -1;

// The Toy fixture: "//", "/*" "*/", the multi-line marker of three double quotes, and the
// keywords if, iff, while, #include.
HighlighterLanguage const &Toy()
{
    // Built once, on the first call, and kept for the rest of the run. The fake platform lives
    // only while the file is read, but the language outlives it.
    static std::unique_ptr<HighlighterLanguage> const language = [] {
        FakePlatform platform; // its TabSize line has no settings here; the warning is not the point
        return LoadFixtureLanguage("toy.syntax");
    }();
    return *language;
}

// The contrast to Toy: its line comment starts with "#", its multi-line marker is three single
// quotes, and it has no block comment markers.
HighlighterLanguage const &Hashy()
{
    static std::unique_ptr<HighlighterLanguage> const language = [] {
        FakePlatform platform;
        return LoadFixtureLanguage("hash.syntax");
    }();
    return *language;
}

// One lookup at one position. The length is not compared when kind is kNone, so those rows just
// carry 0.
struct TokenCase {
    std::string text;
    int position;
    int kind; // kNone for no token
    int length;
};

class TokenTable : public testing::TestWithParam<TokenCase> {};

TEST_P(TokenTable, FindsTheTokenStartingThere)
{
    TokenCase const &c = GetParam();
    HighlightToken const *token = Toy().GetTokenAt(c.text, c.position);
    if (c.kind == kNone) {
        // The message is evaluated only when the check fails, which means token is not null there,
        // so reading m_kind is fine.
        EXPECT_EQ(token, nullptr) << "'" << c.text << "' at " << c.position << " gave kind " << token->m_kind;
        return;
    }
    // Must be an ASSERT: it leaves the test on null, before the lines below dereference the token.
    ASSERT_NE(token, nullptr) << "'" << c.text << "' at " << c.position;
    EXPECT_EQ(token->m_kind, c.kind) << c.text;
    EXPECT_EQ(token->m_length, c.length) << c.text;
    EXPECT_LE(c.position + token->m_length, static_cast<int>(c.text.size())) << "token reaches past the text";
}

// Positions and lengths count characters after C++ unescaping. The row with length 6 holds the
// text "a\"b" followed by x: the escaped quote does not end the string, the next one does. In the
// row after it the backslash itself is escaped, so the quote behind it closes the string at length
// 5. A comment marker's token covers just the marker, so "// c" gives 2.
INSTANTIATE_TEST_SUITE_P(
    Syntax, TokenTable,
    testing::Values(
        // Keywords stand between delimiters; the start and end of the text count.
        TokenCase{"if(x)", 0, kTokenKeyword, 2}, TokenCase{"(if)", 1, kTokenKeyword, 2},
        TokenCase{"x = 1; if", 7, kTokenKeyword, 2}, TokenCase{"if", 0, kTokenKeyword, 2},
        TokenCase{"a,while;", 2, kTokenKeyword, 5}, TokenCase{"iffy", 0, kNone, 0}, TokenCase{"xif", 1, kNone, 0},
        TokenCase{"x.if", 2, kNone, 0}, TokenCase{"if\tx", 0, kNone, 0}, // tab is not a delimiter
        TokenCase{"iff x", 0, kTokenKeyword, 3}, // "if" is tried first but needs a delimiter after it
        TokenCase{"#include <a.h>", 0, kTokenKeyword, 8}, TokenCase{"a#include", 1, kNone, 0},
        // Numbers begin with a digit after a delimiter and need none after them.
        TokenCase{" 0x1F;", 1, kTokenNumber, 4}, TokenCase{"3.14 ", 0, kTokenNumber, 4},
        TokenCase{"1e5", 0, kTokenNumber, 3}, TokenCase{"12if", 0, kTokenNumber, 2}, TokenCase{"x1", 0, kNone, 0},
        TokenCase{"x1", 1, kNone, 0},
        // Strings run to the same quote; a backslash escapes the next character.
        TokenCase{"'a\"b' x", 0, kTokenString, 5}, TokenCase{"(\"abc\")", 1, kTokenString, 5},
        TokenCase{"\"a\\\"b\" x", 0, kTokenString, 6}, TokenCase{"\"a\\\\\" x", 0, kTokenString, 5},
        TokenCase{"x\"a\"", 1, kNone, 0},
        // Unterminated strings end with the text, never past it.
        TokenCase{"\"abc", 0, kTokenString, 4}, TokenCase{"'", 0, kTokenString, 1},
        TokenCase{"\"abc\\", 0, kTokenString, 5}, TokenCase{"\"ab\\\"", 0, kTokenString, 5},
        // Markers need no delimiters and come before everything else.
        TokenCase{"// c", 0, kTokenLineComment, 2}, TokenCase{"x//c", 1, kTokenLineComment, 2},
        TokenCase{"x/* c", 1, kTokenBlockCommentStart, 2}, TokenCase{"a*/", 1, kTokenBlockCommentEnd, 2},
        TokenCase{"\"\"\"doc", 0, kTokenMultilineString, 3}, TokenCase{"x\"\"\"", 1, kTokenMultilineString, 3},
        // Nothing outside the text.
        TokenCase{"", 0, kNone, 0}, TokenCase{"if", 2, kNone, 0}, TokenCase{"if", -1, kNone, 0}));

TEST(TokenTest, ZeroBytesAreOrdinaryCharacters)
{
    // The explicit length keeps what follows the zero byte; building from the literal alone would
    // stop at "if", and the keyword would then be found.
    std::string const text("if\0if", 5);
    EXPECT_EQ(Toy().GetTokenAt(text, 0), nullptr); // a zero byte is no delimiter
    EXPECT_EQ(Toy().GetTokenAt(text, 3), nullptr);
    std::string const quoted("\"a\0b", 4);
    ASSERT_NE(Toy().GetTokenAt(quoted, 0), nullptr);
    // The unterminated string runs over the zero byte to the end of the text: quote, a, zero, b.
    EXPECT_EQ(Toy().GetTokenAt(quoted, 0)->m_length, 4);
}

// For blockComment, 1 means the line ends inside a comment, -1 that it ends outside one after a
// marker, and 0 that it has no marker. For multilineString, 1 means the line flips the state and 0
// that it leaves it alone.
struct StateCase {
    char const *text;
    int blockComment;
    int multilineString;
};

class WholeLineStates : public testing::TestWithParam<StateCase> {};

TEST_P(WholeLineStates, BlockCommentAndMultilineString)
{
    StateCase const &c = GetParam();
    EXPECT_EQ(Toy().BlockCommentState(c.text), c.blockComment) << c.text;
    EXPECT_EQ(Toy().MultilineStringState(c.text), c.multilineString) << c.text;
}

INSTANTIATE_TEST_SUITE_P(Syntax, WholeLineStates,
                         testing::Values(StateCase{"*/ x /*", 1, 0}, StateCase{"/* x */", -1, 0},
                                         StateCase{"plain text", 0, 0}, StateCase{"", 0, 0},
                                         StateCase{"/* a */ /* b", 1, 0}, StateCase{"*/ /* a */", -1, 0},
                                         StateCase{"/*/", 1, 0}, // the end may not share the start's star
                                         StateCase{"// /* line comments are not considered", 1, 0},
                                         StateCase{"s = \"\"\"", 0, 1}, StateCase{"\"\"\" a \"\"\"", 0, 0},
                                         StateCase{"a // \"\"\"", 0, 0}, StateCase{"\"\"\" // \"\"\"", 0, 1},
                                         StateCase{"\"\"\"\"\"\"\"", 0, 0}));

TEST(WholeLineStates, LanguagesWithoutTheMarkersAnswerZero)
{
    EXPECT_EQ(Hashy().BlockCommentState("/* x"), 0);
    EXPECT_EQ(Hashy().MultilineStringState("''' x"), 1);
    EXPECT_EQ(Hashy().MultilineStringState("# ''' x"), 0);
}

// The runs of one line as "colour:text" pieces.
std::string Runs(HighlighterLanguage const &language, std::string const &text, HighlightState &state,
                 size_t limit = std::string::npos)
{
    // Indexed by the numeric value of HighlightColour, so the order here must follow that enum.
    static char const *const kNames[] = {"N", "C", "K", "S", "#"};
    std::string out;
    size_t covered = 0;
    HighlightLine(
        language, text, state,
        [&](size_t start, size_t length, HighlightColour colour) {
            // Each run must start where the previous one ended, so a gap or an overlap fails here
            // even if the joined text looks right.
            EXPECT_EQ(start, covered) << "runs must be contiguous";
            EXPECT_LE(start + length, text.size());
            covered = start + length;
            out += std::string(kNames[static_cast<int>(colour)]) + ":" + text.substr(start, length) + "|";
        },
        limit);
    return out;
}

TEST(LineHighlighter, ColoursTokensAndCarriesStateAcrossLines)
{
    HighlightState state;
    EXPECT_EQ(Runs(Toy(), "if (x) y = 0x1F; // done", state), "K:if|N: (x) y = |#:0x1F|N:; |C:// done|");
    EXPECT_EQ(state, HighlightState{});

    // Inside the comment neither the keyword nor the lone quote gets a colour of its own. The
    // marker and the text after it arrive as separate runs.
    EXPECT_EQ(Runs(Toy(), "a /* if \"x", state), "N:a |C:/*|C: if \"x|");
    EXPECT_TRUE(state.m_inComment);
    EXPECT_EQ(Runs(Toy(), "still */ while 'q'", state), "C:still |C:*/|N: |K:while|N: |S:'q'|");
    EXPECT_FALSE(state.m_inComment);

    EXPECT_EQ(Runs(Toy(), "s = \"\"\" if", state), "N:s = |S:\"\"\"|S: if|");
    EXPECT_TRUE(state.m_inString);
    EXPECT_EQ(Runs(Toy(), "/* no comment \"\"\" if", state), "S:/* no comment |S:\"\"\"|N: |K:if|");
    EXPECT_EQ(state, HighlightState{});
}

// The limit stops the runs, not the state: a marker beyond it must still affect the next line.
TEST(LineHighlighter, PastTheLimitTheWholeLineTestsKeepTheStateRight)
{
    HighlightState state;
    EXPECT_EQ(Runs(Toy(), "if x /* open", state, 4), "K:if|N: x|");
    EXPECT_TRUE(state.m_inComment);
    EXPECT_EQ(Runs(Toy(), "a */ b", state, 1), "C:a|");
    EXPECT_FALSE(state.m_inComment);
}

TEST(LineHighlighter, AdvanceStateOverLineFollowsTheWholeLineTests)
{
    HighlightState state;
    AdvanceStateOverLine(Toy(), "x /* y", state);
    EXPECT_TRUE(state.m_inComment);
    // A line without markers gives 0 in both tests and so leaves the open comment open.
    AdvanceStateOverLine(Toy(), "nothing", state);
    EXPECT_TRUE(state.m_inComment);
    // Both parts change on one line: the comment ends and a multi-line string opens.
    AdvanceStateOverLine(Toy(), "*/ \"\"\"", state);
    EXPECT_EQ(state, (HighlightState{false, true}));
}

} // namespace

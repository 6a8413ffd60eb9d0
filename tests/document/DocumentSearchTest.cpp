// The document's own search operations reach its lines.
#include "document/Document.h"
#include "document/TextSearchRegex.h"
#include "tests/document/DocumentTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Checks that searches asked of a Document work on its lines: a compiled plain-text pattern is run
// inside one line in both directions, and a brace is matched across lines. Each test fills a fresh
// document first.
TEST(DocumentSearch, FindInLineSearchesTheNamedLineBothWays)
{
    Document document;
    FillDocument(document, {"alpha beta", "beta gamma beta"});
    RegexCompileError error;
    std::unique_ptr<SearchRegex> const beta = CompileSearchRegex("beta", SearchPlainText, &error);
    ASSERT_TRUE(beta) << error.message;
    MatchPairs pairs;

    // Starting at column 1 passes over the match at 0, so the hit is at 11. The backward search
    // from 11 then finds the one at 0.
    ASSERT_GT(document.FindInLine(*beta, 1, 1, false, true, &pairs), 0);
    EXPECT_EQ(pairs.Start(), 11u);
    ASSERT_GT(document.FindInLine(*beta, 1, 11, true, true, &pairs), 0);
    EXPECT_EQ(pairs.Start(), 0u);
    EXPECT_EQ(document.FindInLine(*beta, 2, 0, false, false, &pairs), 0); // past the last line
    EXPECT_EQ(document.FindInLine(*beta, -1, 0, false, false, &pairs), 0);
}

TEST(DocumentSearch, FindMatchingBraceCrossesLines)
{
    Document document;
    FillDocument(document, {"f() {", "  (x)", "}"});
    int x = -1, y = -1;
    ASSERT_TRUE(document.FindMatchingBrace(4, 0, &x, &y, 100));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 2);
    EXPECT_FALSE(document.FindMatchingBrace(4, 0, &x, &y, 1)); // the partner is two lines away
}

} // namespace

// Brackets and quotes closed as they are opened: the closer typed over, an empty pair
// removed by one Backspace, no pair for an apostrophe or before a word, and the setting
// (per language) that turns it off.
#include "tests/document/EditingTestSupport.h"

#include "syntax/HighlighterLanguage.h"
#include "syntax/SyntaxFileReader.h"
#include "tests/support/BuildPaths.h"

namespace {

class EditingPairsTest : public ::testing::Test {
protected:
    ScopedDocumentSettings m_settings{{{"TabSize", 4}, {"TabsAsSpaces", 1}, {"AutoClosePairs", 1}}};
};

TEST_F(EditingPairsTest, OpenersAndQuotesAreClosedInOneStep)
{
    EditRow const rows[] = {
        {"|", "Type", "(", "(|)"},
        {"f|", "Type", "[", "f[|]"},
        {"x = |;", "Type", "{", "x = {|};"},
        {"|)", "Type", "(", "(|))"},  // before a closer
        {"| x", "Type", "\"", "\"|\" x"}, // before a blank
        {"|", "Type", "'", "'|'"},
        {"(|)", "Type", "\b", "|"},         // an empty pair goes at once
        {"a\"|\"b", "Type", "\b", "a|b"},
    };
    for (EditRow const &row : rows)
        CheckRow(row, false, true);
}

TEST_F(EditingPairsTest, WhereNothingIsPaired)
{
    EditRow const rows[] = {
        {"|abc", "Type", "(", "(|abc"},   // before a word
        {"don|", "Type", "'", "don'|"},   // an apostrophe
        {"x2|", "Type", "\"", "x2\"|"},
        {"(|x)", "Type", "\b", "|x)"},    // not empty
        {"(\n|)", "Type", "\b", "(|)"},   // a line break between
        {"|", "Type", "()", "()|"},       // typed over
        {"f(a|)", "Type", ")", "f(a)|"},
        {"|", "Type", "\"\"", "\"\"|"},
        {"|", "Type", "(x", "(x|)"},
        {"ab|", "Type", "x", "abx|"},
    };
    for (EditRow const &row : rows)
        CheckRow(row);
}

TEST_F(EditingPairsTest, EnterInsideAnEmptyBlockPutsTheCloserOnALineOfItsOwn)
{
    auto const c = ReadSyntaxFile(std::string(PLINKET_DATA_DIR) + "/syntax/c.syntax", nullptr);
    ASSERT_TRUE(c);
    EditRow const rows[] = {
        {"  f() {|}", "Type", "\r", "  f() {\n      |\n  }"},
        {"  x = [|];", "Type", "\r", "  x = [\n      |\n  ];"},
        {"  x = (|a)", "Type", "\r", "  x = (\n      |a)"}, // not an empty pair
    };
    for (EditRow const &row : rows)
        CheckRow(row, false, true, c.get());
    // Typed from the start: the opener pairs, Enter opens the block, the closer is typed over
    // after the body.
    CheckRow({"|", "Type", "if (x) {\ry();", "if (x) {\n    y();|\n}"}, false, false, c.get());
}

TEST_F(EditingPairsTest, TheSettingTurnsPairsOff)
{
    m_settings.Set("AutoClosePairs", 0);
    EditRow const rows[] = {
        {"|", "Type", "(", "(|"},
        {"(|)", "Type", "\b", "|)"},
        {"(|)", "Type", ")", "()|)"},
    };
    for (EditRow const &row : rows)
        CheckRow(row);
}

TEST_F(EditingPairsTest, OverwriteModeTypesOverInsteadOfPairing)
{
    EditRow const rows[] = {
        {"|ab", "ToggleOverwrite,Type", "(", "(|b"},
    };
    for (EditRow const &row : rows)
        CheckRow(row);
}

} // namespace

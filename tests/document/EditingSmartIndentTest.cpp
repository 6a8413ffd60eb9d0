// Indentation that follows blocks, as each language's definition says what opens and
// closes one: Enter after an opener indents a level more, a closer typed at the start of a
// line takes it back a level. Read from the shipped syntax files.
#include "tests/document/EditingTestSupport.h"

#include "syntax/HighlighterLanguage.h"
#include "syntax/SyntaxFileReader.h"
#include "tests/support/BuildPaths.h"

namespace {

class EditingSmartIndentTest : public ::testing::Test {
protected:
    static std::unique_ptr<HighlighterLanguage> Language(char const *name)
    {
        return ReadSyntaxFile(std::string(PLINKET_DATA_DIR) + "/syntax/" + name + ".syntax", nullptr);
    }
    ScopedDocumentSettings m_settings{{{"TabSize", 4}, {"TabsAsSpaces", 1}, {"TrimTrailingSpace", 1}}};
};

TEST_F(EditingSmartIndentTest, TheSyntaxFilesSayWhatOpensAndClosesABlock)
{
    auto const python = Language("python");
    auto const c = Language("c");
    auto const json = Language("json");
    ASSERT_TRUE(python && c && json);
    EXPECT_EQ(python->GetBlockOpeners(), ":");
    EXPECT_EQ(python->GetBlockClosers(), "");
    EXPECT_EQ(c->GetBlockOpeners(), "{([");
    EXPECT_EQ(c->GetBlockClosers(), "})]");
    EXPECT_EQ(json->GetBlockOpeners(), "{([");
}

TEST_F(EditingSmartIndentTest, EnterAfterAnOpenerIndentsAndACloserDedents)
{
    auto const python = Language("python");
    auto const c = Language("c");
    auto const json = Language("json");
    struct Case {
        HighlighterLanguage *language;
        EditRow row;
    } const cases[] = {
        {python.get(), {"def f():|", "Type", "\r", "def f():\n    |"}},
        {python.get(), {"    if x:  |", "Type", "\r", "    if x:\n        |"}},
        {python.get(), {"x = 1|", "Type", "\r", "x = 1\n|"}},
        {python.get(), {"    x = {|", "Type", "\r", "    x = {\n    |"}}, // not Python's opener
        {c.get(), {"int f() {|", "Type", "\r", "int f() {\n    |"}},
        {c.get(), {"  call(|", "Type", "\r", "  call(\n      |"}},
        {c.get(), {"int a[] = {1, 2};|", "Type", "\r", "int a[] = {1, 2};\n|"}},
        {c.get(), {"    {\n        |", "Type", "}", "    {\n    }|"}},
        {c.get(), {"    |", "Type", ")", ")|"}},
        {c.get(), {"    x|", "Type", "}", "    x}|"}}, // not at the start of the line
        {nullptr, {"int f() {|", "Type", "\r", "int f() {\n|"}}, // plain text
    };
    for (Case const &c : cases)
        CheckRow(c.row, false, true, c.language);
    // Several keys in a row.
    CheckRow({"{|", "Type", "\r]", "{\n]|"}, false, false, json.get());
    CheckRow({"\"a\": [|", "Type", "\r1,\r", "\"a\": [\n    1,\n    |"}, false, false, json.get());
}

TEST_F(EditingSmartIndentTest, IndentationUsesTabsWhenTabsAreNotSpaces)
{
    m_settings.Set("TabsAsSpaces", 0);
    auto const c = Language("c");
    EditRow const rows[] = {
        {"\tif (x) {|", "Type", "\r", "\tif (x) {\n\t\t|"},
        {"\t\t|", "Type", "}", "\t}|"},
    };
    for (EditRow const &row : rows)
        CheckRow(row, false, true, c.get());
}

} // namespace

// Find next, replace and replace all in a real document, as the find bar runs them.
#include "search/DocumentFind.h"

#include "../document/EditingTestSupport.h"

#include <gtest/gtest.h>

namespace {

struct FindRow {
    char const *before;   // marked text (see EditingTestSupport.h)
    char const *pattern;
    FindOptions options;
    bool invert;
    char const *after;
    char const *message;
};

std::ostream &operator<<(std::ostream &out, FindRow const &row)
{
    return out << "\"" << row.pattern << "\" in \"" << row.before << "\"";
}

FindOptions Opt(bool matchCase, bool backwards, bool wholeWord, bool regex)
{
    return {matchCase, backwards, wholeWord, regex};
}

TEST(DocumentFind, FindNextTable)
{
    ScopedDocumentSettings settings;
    FindRow const rows[] = {
        // Forwards from the cursor; caseless unless asked.
        {"|one Two two", "two", Opt(false, false, false, false), false, "one ^Two| two", ""},
        {"|one Two two", "two", Opt(true, false, false, false), false, "one Two ^two|", ""},
        // A selected match is passed over: the search starts at its end.
        {"one ^two| two", "two", Opt(false, false, false, false), false, "one two ^two|", ""},
        // Backwards from the selection's start; inverted backwards goes forwards.
        {"two ^two| x", "two", Opt(false, true, false, false), false, "^two| two x", ""},
        {"two ^two| two", "two", Opt(false, true, false, false), true, "two two ^two|", ""},
        // Wrap round the end, and round the start backwards.
        {"two\nx two|", "two", Opt(false, false, false, false), false, "^two|\nx two", "Search wrapped"},
        {"|two\nx two", "two", Opt(false, true, false, false), false, "two\nx ^two|", "Search wrapped"},
        // Whole word skips a match inside a word.
        {"|twofold two", "two", Opt(false, false, true, false), false, "twofold ^two|", ""},
        // Plain text is literal; a regex is a regex.
        {"|a.c abc", "a.c", Opt(false, false, false, false), false, "^a.c| abc", ""},
        {"|axc abc", "a.c", Opt(false, false, false, true), false, "^axc| abc", ""},
        // No match anywhere: the cursor stays.
        {"ab|c", "zz", Opt(false, false, false, false), false, "ab|c", "No match found"},
    };
    for (FindRow const &row : rows) {
        Document doc;
        SetMarkedText(doc, row.before);
        std::string message;
        auto regex = CompileFindPattern(row.pattern, row.options, message);
        ASSERT_TRUE(regex) << message;
        FindOutcome const outcome = FindNextInDocument(doc, *regex, row.options, row.invert);
        EXPECT_EQ(MarkedText(doc), row.after) << row;
        EXPECT_EQ(outcome.message, row.message) << row;
    }
}

TEST(DocumentFind, BadPatternGivesTheLibraryMessageAndOffset)
{
    std::string message;
    EXPECT_FALSE(CompileFindPattern("ab(c", Opt(false, false, false, true), message));
    EXPECT_EQ(message.rfind("Regular expression compilation failed at offset 4: ", 0), 0u) << message;
    // The same text as plain text compiles.
    EXPECT_TRUE(CompileFindPattern("ab(c", Opt(false, false, false, false), message));
}

struct ReplaceRow {
    char const *before;
    char const *pattern;
    char const *replacement;
    bool regex;
    char const *text;     // the plain text after replace all
    int count;
};

TEST(DocumentFind, ReplaceAllTableUndoesInOneStep)
{
    ScopedDocumentSettings settings;
    ReplaceRow const rows[] = {
        {"|aaa", "a", "aa", false, "aaaaaa", 3},
        {"|x = 1;\ny = 2;", "(\\w) = (\\d)", "\\2 = \\1", true, "1 = x;\n2 = y;", 2},
        // Empty matches move on and the run ends.
        {"|ab\n\ncd", "x*", "", true, "ab\n\ncd", 7},
        {"|ab", "x*", "-", true, "-a-b-", 3},
        {"|abbc", "b*", "-", true, "-a-c-", 3},
        // A replacement with a line break; the new line is not searched again.
        {"|a;b", ";", ";\n", false, "a;\nb", 1},
        // "\\1" in a template is a back slash and "1".
        {"|x", "x", "\\\\1", true, "\\1", 1},
        {"|nothing", "zz", "y", false, "nothing", 0},
    };
    for (ReplaceRow const &row : rows) {
        Document doc;
        SetMarkedText(doc, row.before);
        FindOptions const options = Opt(true, false, false, row.regex);
        std::string message;
        auto regex = CompileFindPattern(row.pattern, options, message);
        ASSERT_TRUE(regex) << message;
        FindOutcome const outcome = ReplaceAllInDocument(doc, *regex, row.replacement, options);
        EXPECT_EQ(TextOf(doc), row.text) << row.pattern;
        EXPECT_EQ(outcome.replacements, row.count) << row.pattern;
        EXPECT_EQ(outcome.message, row.count ? std::to_string(row.count) + " replacements made" : "No match found");
        if (row.count > 0) {
            RunCommand(doc, "Undo", "");
            EXPECT_EQ(TextOf(doc), PlainText(row.before)) << "undo of " << row.pattern;
        }
    }
}

TEST(DocumentFind, ReplaceFirstSelectsThenReplacesAndSelectsTheNext)
{
    ScopedDocumentSettings settings;
    Document doc;
    SetMarkedText(doc, "|cat cat cat");
    FindOptions const options = Opt(true, false, false, false);
    std::string message;
    auto regex = CompileFindPattern("cat", options, message);
    ASSERT_TRUE(regex);
    EXPECT_EQ(ReplaceInDocument(doc, *regex, "dog", options).replacements, 0);
    EXPECT_EQ(MarkedText(doc), "^cat| cat cat");
    EXPECT_EQ(ReplaceInDocument(doc, *regex, "dog", options).replacements, 1);
    EXPECT_EQ(MarkedText(doc), "dog ^cat| cat");
}

TEST(DocumentFind, TooHighBackReferenceIsReportedAndInsertsNothing)
{
    ScopedDocumentSettings settings;
    Document doc;
    SetMarkedText(doc, "|ab");
    FindOptions const options = Opt(true, false, false, true);
    std::string message;
    auto regex = CompileFindPattern("(a)", options, message);
    ASSERT_TRUE(regex);
    FindOutcome const outcome = ReplaceAllInDocument(doc, *regex, "[\\5]", options);
    EXPECT_EQ(TextOf(doc), "[]b");
    EXPECT_TRUE(outcome.isError);
    EXPECT_NE(outcome.message.find("\\5"), std::string::npos) << outcome.message;
}

} // namespace

TEST(DocumentFind, ReplaceAllLeavesEverySelectionWithItsText)
{
    ScopedDocumentSettings settings;
    Document doc;
    // A cursor after two matches, a selection between matches, a cursor inside a match.
    SetMarkedText(doc, "cat dog ^cat\nbird| ca|t");
    FindOptions const options = Opt(true, false, false, false);
    std::string message;
    auto regex = CompileFindPattern("cat", options, message);
    ASSERT_TRUE(regex);
    EXPECT_EQ(ReplaceAllInDocument(doc, *regex, "lion\n", options).replacements, 3);
    EXPECT_EQ(MarkedText(doc), "lion\n dog ^lion\n\nbird| lion\n|");
}

TEST(DocumentFind, SelectAllMakesASelectionOfEveryMatchAndTypingReplacesThem)
{
    ScopedDocumentSettings settings;
    Document doc;
    SetMarkedText(doc, "a1 b22\nc333|");
    FindOptions const options = Opt(true, false, false, true);
    std::string message;
    auto regex = CompileFindPattern("\\d+", options, message);
    ASSERT_TRUE(regex) << message;
    FindOutcome const outcome = SelectAllInDocument(doc, *regex, options);
    EXPECT_EQ(outcome.message, "3 matches selected");
    EXPECT_EQ(MarkedText(doc), "a^1| b^22|\nc^333|");
    RunCommand(doc, "Type", "#");
    EXPECT_EQ(MarkedText(doc), "a#| b#|\nc#|");
    // Empty matches select nothing.
    auto empty = CompileFindPattern("x*", options, message);
    ASSERT_TRUE(empty);
    EXPECT_EQ(SelectAllInDocument(doc, *empty, options).message, "No match found");
    EXPECT_EQ(MarkedText(doc), "a#| b#|\nc#|");
}

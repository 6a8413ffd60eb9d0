// Column selections edit as a selection on each line: a rectangle made with the column
// commands, then typing, Backspace, Delete, paste and cut on every line of it, each action
// one undo step that brings the rectangle back and one redo that brings the result again.
#include "tests/document/EditingTestSupport.h"

#include "tests/support/FakePlatform.h"

#include <utility>

namespace {

struct ColumnCase {
    char const *what;
    char const *before; // column mode; "|" and "^" mark the rectangle's corners
    std::vector<std::pair<char const *, char const *>> select; // commands that make the rectangle
    char const *command;
    char const *argument;
    char const *after;
};

class EditingColumnLinesTest : public ::testing::Test {
protected:
    ScopedDocumentSettings m_settings{{{"TabSize", 4}}};
    FakePlatform m_platform;
};

TEST_F(EditingColumnLinesTest, EveryLineOfTheRectangleIsEditedInOneUndoStep)
{
    ColumnCase const cases[] = {
        {"typing at a column cursor", "ab|cd\nefgh\nijkl", {{"CursorDown", "select=true"}, {"CursorDown", "select=true"}},
         "Type", "xy", "abxy^cd\nefxygh\nijxy|kl"},
        {"Backspace at a column cursor", "ab|cd\nefgh\nijkl", {{"CursorDown", "select=true"}, {"CursorDown", "select=true"}},
         "Type", "\b\b", "^cd\ngh\n|kl"},
        {"Delete reaching a short line", "abc|d\nab\nabcd", {{"CursorDown", "select=true"}, {"CursorDown", "select=true"}},
         "Type", "\x7f", "abc^\nab\nabc|"},
        {"typing pads a short line", "abcd|\nab\nabcd", {{"CursorDown", "select=true"}, {"CursorDown", "select=true"}},
         "Type", "-", "abcd-^\nab  -\nabcd-|"},
        {"typing over a rectangle", "a|bcd\nefgh\nijkl",
         {{"CursorDown", "select=true"}, {"CursorDown", "select=true"}, {"CursorRight", "select=true"}, {"CursorRight", "select=true"}},
         "Type", "=+", "a=+^d\ne=+h\ni=+|l"},
        {"Backspace over a rectangle", "a|bcd\nefgh",
         {{"CursorDown", "select=true"}, {"CursorRight", "select=true"}}, "Type", "\b", "a^cd\ne|gh"},
        {"a rectangle edge through a tab", "ab^cdef\n\t|xyz", {}, "Type", "!", "ab!^ef\n  !|xyz"},
        {"one pasted line on every line", "a|bcd\nefgh\nijkl",
         {{"CursorDown", "select=true"}, {"CursorDown", "select=true"}, {"CursorRight", "select=true"}}, "Paste", "X",
         "aX^cd\neXgh\niX|kl"},
        {"a pasted line to each line", "ab|cd\nefgh\nijkl", {{"CursorDown", "select=true"}, {"CursorDown", "select=true"}},
         "Paste", "1\r\n22\r\n3", "ab1^cd\nef22gh\nij3|kl"},
        {"cut", "a|bcd\nefgh", {{"CursorDown", "select=true"}, {"CursorRight", "select=true"}}, "Cut", "", "a|cd\negh"},
    };
    for (ColumnCase const &c : cases) {
        SCOPED_TRACE(c.what);
        Document doc;
        doc.m_columnMode = true;
        SetMarkedText(doc, c.before);
        for (auto const &[command, argument] : c.select)
            RunCommand(doc, command, argument);
        std::string const rectangle = MarkedText(doc);
        if (std::string(c.command) == "Paste")
            m_platform.m_clipboard = c.argument;
        RunCommand(doc, c.command, std::string(c.command) == "Paste" ? "" : c.argument);
        std::string const after = MarkedText(doc);
        EXPECT_EQ(after, c.after);
        EXPECT_TRUE(doc.m_columnMode);
        RunCommand(doc, "Undo", "");
        EXPECT_EQ(MarkedText(doc), rectangle) << "undo";
        RunCommand(doc, "Redo", "");
        EXPECT_EQ(MarkedText(doc), after) << "redo";
    }
}

// A clipboard of as many lines as the rectangle has rows goes one to each; any other
// count of lines is stacked as rows from the rectangle's top left corner.
TEST_F(EditingColumnLinesTest, OtherLineCountsStackFromTheTopLeftCorner)
{
    Document doc;
    doc.m_columnMode = true;
    SetMarkedText(doc, "ab^cd\nefgh\nij|kl");
    m_platform.m_clipboard = "1\n2";
    RunCommand(doc, "Paste", "");
    EXPECT_EQ(TextOf(doc), "ab1cd\nef2gh\nijkl");
    RunCommand(doc, "Undo", "");
    EXPECT_EQ(TextOf(doc), "abcd\nefgh\nijkl");
}

} // namespace

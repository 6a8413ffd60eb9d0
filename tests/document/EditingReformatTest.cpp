// Paragraph reformatting: plain and comment paragraphs, the lines they take, the fill
// width, wide indentation, and one undo step.
#include "tests/document/EditingTestSupport.h"

#include "commands/StatusMessages.h"
#include "document/Reformat.h"
#include "syntax/HighlighterLanguage.h"

#include <sstream>

namespace {

class EditingReformatTest : public ::testing::Test {
protected:
    void SetUp() override { m_cpp.SetLineComment("//"); }

    ScopedDocumentSettings m_settings{{{"TabSize", 4}}};
    HighlighterLanguage m_cpp;
};

std::vector<std::string> Split(std::string const &text, char separator)
{
    std::vector<std::string> parts;
    std::stringstream stream(text);
    for (std::string part; std::getline(stream, part, separator);)
        parts.push_back(part);
    return parts;
}

TEST_F(EditingReformatTest, Paragraphs)
{
    std::string const w = "word ";
    EditRow const plain[] = {
        // Three short lines take the second line's indentation.
        {"aaa bbb\n  ccc|\n  ddd", "ReformatParagraph", "", "  aaa bbb ccc ddd|"},
        {"one\ntw|o\n\nthree", "ReformatParagraph", "", "one two|\n\nthree"},
        {"  \n  x|  \n", "ReformatParagraph", "", "  \n  x|\n"},
        {"\nab|\n", "ReformatParagraph", "", "\nab|\n"},
        // With a selection: exactly its lines, blank ones adding no words.
        {"a\n^b\n\nc|\nd", "ReformatParagraph", "", "a\nb c|\nd"},
    };
    for (EditRow const &row : plain)
        CheckRow(row, false, true);

    EditRow const comments[] = {
        {"// one\n// tw|o\nint x = 1; // three", "ReformatParagraph", "",
         "// one two|\nint x = 1; // three"}, // a trailing comment is code, not comment text
        {"    // alpha\n    // bet|a\n    //\n    // gamma", "ReformatParagraph", "",
         "    // alpha beta|\n    //\n    // gamma"},
        {"see http://example.com|\nnext", "ReformatParagraph", "", "see http://example.com next|"},
        {"int y;\n//no space|\n//after", "ReformatParagraph", "", "int y;\n// no space after|"},
    };
    for (EditRow const &row : comments)
        CheckRow(row, false, true, &m_cpp);

    // Nothing to do: a blank cursor line, or a comment marker alone.
    CheckRow({"ab\n  |\ncd", "ReformatParagraph", "", "ab\n  |\ncd"});
    CheckRow({"x\n//|", "ReformatParagraph", "", "x\n//|"}, false, false, &m_cpp);
}

TEST_F(EditingReformatTest, FilledLinesStayWithin79Characters)
{
    Document doc;
    std::string text;
    std::string words;
    for (int i = 0; i < 60; ++i) {
        std::string const word = "w" + std::to_string(i * 37 % 1000);
        words += word + " ";
        text += (i % 7 == 0 ? "\t// " : "") + word + (i % 7 == 6 ? "\n" : " ");
    }
    InsertText(doc, text);
    doc.SetLanguage(&m_cpp);
    RunCommand(doc, "CursorTop", "");
    RunCommand(doc, "ReformatParagraph", "");
    std::string filled;
    std::vector<std::string> const lines = Split(TextOf(doc), '\n');
    EXPECT_LT(lines.size(), 9u);
    for (std::string const &line : lines) {
        EXPECT_LE(line.size(), 79u) << line;
        ASSERT_EQ(line.substr(0, 4), "\t// ");
        filled += line.substr(4) + " ";
    }
    EXPECT_EQ(filled, words);
}

TEST_F(EditingReformatTest, FillingAlwaysAdvances)
{
    auto Repeat = [](std::string const &text, int times) {
        std::string out;
        for (int i = 0; i < times; ++i)
            out += text;
        return out;
    };
    std::string const wide(80, ' ');
    struct Case {
        std::string words;
        std::string start;
        std::string filled;
    } const cases[] = {
        {"ab cd", "", "ab cd"},
        {"ab cd", wide, wide + "ab\n" + wide + "cd"}, // no room: a word per line
        {"ab cd", std::string(79, ' '), std::string(79, ' ') + "ab\n" + std::string(79, ' ') + "cd"},
        {"ab cd", std::string(77, ' '), std::string(77, ' ') + "ab\n" + std::string(77, ' ') + "cd"},
        // A word longer than a line is cut to make a line of exactly 80.
        {std::string(100, 'x'), "", std::string(80, 'x') + "\n" + std::string(20, 'x')},
        {std::string(100, 'x'), "// ", "// " + std::string(77, 'x') + "\n// " + std::string(23, 'x')},
        {std::string(77, 'a') + " b", "", std::string(77, 'a') + " b"},
        {std::string(78, 'a') + " b", "", std::string(78, 'a') + "\nb"},
        // Lines are measured in cells: 79 two-byte "é" fit one line, 40 wide "漢" do not.
        {Repeat("\xC3\xA9", 77) + " b", "", Repeat("\xC3\xA9", 77) + " b"},
        {Repeat("\xC3\xA9", 78) + " b", "", Repeat("\xC3\xA9", 78) + "\nb"},
        {Repeat("\xE6\xBC\xA2", 38) + " b", "", Repeat("\xE6\xBC\xA2", 38) + " b"},
        // A long word of wide characters is cut between characters, never inside one.
        {Repeat("\xE6\xBC\xA2", 50), "", Repeat("\xE6\xBC\xA2", 40) + "\n" + Repeat("\xE6\xBC\xA2", 10)},
        {Repeat("\xC3\xA9", 100), "// ", "// " + Repeat("\xC3\xA9", 77) + "\n// " + Repeat("\xC3\xA9", 23)},
    };
    for (Case const &c : cases)
        EXPECT_EQ(FillParagraph(c.words, c.start), c.filled) << c.words.size() << " / " << c.start.size();

    // The whole command with an indentation of 100 columns finishes, one word per line.
    std::string const indent(100, ' ');
    CheckRow({(indent + "alpha beta|").c_str(), "ReformatParagraph", "", (indent + "alpha\n" + indent + "beta|").c_str()},
             false, true);
}

TEST_F(EditingReformatTest, NotInColumnMode)
{
    ClearStatusMessage();
    CheckRow({"aaa\nb|bb", "ReformatParagraph", "", "aaa\nb|bb"}, true);
    EXPECT_EQ(GetStatusMessage().text, "ReformatParagraph is not available in column mode");
    EXPECT_TRUE(GetStatusMessage().isError);
}

} // namespace

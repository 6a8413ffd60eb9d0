// A server's text edits applied to a document: from the last to the first, in the server's
// columns, line breaks in the new text, and one undo step for all of them.
#include "docmanager/LanguageTextEdits.h"

#include "document/Document.h"
#include "document/DocumentEditing.h"

#include <gtest/gtest.h>

using nlohmann::json;

namespace {

// Each case fills a document, applies a JSON array of edits, compares the whole text and then
// undoes once to get the starting text back. Filling ends with a new undo record, so that the
// single undo takes back the edits and not the filling too. The second test passes values that
// hold no usable edit and expects the text to stay.
void SetText(Document &doc, std::string const &text)
{
    doc.SetCursor(0, 0, false);
    InsertText(doc, text);
    doc.ForceNewUndoRecord();
}

// Joins the lines with a bare line feed, whatever line ending the document has. The last line gets
// none, so "whole\n" stands for two lines, the second one empty.
std::string Text(Document const &doc)
{
    std::string text;
    for (int y = 0; y < doc.LineCount(); ++y)
        text += std::string(doc.GetLine(y)) + (y + 1 < doc.LineCount() ? "\n" : "");
    return text;
}

// Builds one edit in the protocol's form, with lines and columns from 0 and the end not included:
// Edit(0, 1, 0, 2, " = ") replaces just the '=' of "a=1".
json Edit(int l0, int c0, int l1, int c1, std::string const &text)
{
    return {{"range", {{"start", {{"line", l0}, {"character", c0}}}, {"end", {{"line", l1}, {"character", c1}}}}},
            {"newText", text}};
}

TEST(LanguageTextEdits, EditsApplyAsTheServerMeantThem)
{
    // All positions of a case refer to the text before any edit. In "a=1;b=2" the second '=' is at
    // column 5; applying the first edit first would push it to 7. After the emoji, which takes two
    // UTF-16 units, 'x' is at column 2 and '=' at 3.
    struct Case {
        char const *name;
        std::string before;
        json edits;
        PositionEncoding encoding;
        std::string after;
    } const cases[] = {
        {"two edits on one line, given first to last", "a=1;b=2", json::array({Edit(0, 1, 0, 2, " = "), Edit(0, 5, 0, 6, " = ")}),
         PositionEncoding::Utf16, "a = 1;b = 2"},
        {"a new line break and an indent", "if(x){y();}", json::array({Edit(0, 6, 0, 6, "\n    "), Edit(0, 10, 0, 10, "\n")}),
         PositionEncoding::Utf16, "if(x){\n    y();\n}"},
        {"lines joined, CR LF in the new text", "a\n\n\nb", json::array({Edit(0, 1, 3, 0, "\r\n")}), PositionEncoding::Utf16,
         "a\nb"},
        {"UTF-16 columns after a surrogate pair", "\xf0\x9f\x98\x80x=1", json::array({Edit(0, 3, 0, 4, " = ")}),
         PositionEncoding::Utf16, "\xf0\x9f\x98\x80x = 1"},
        {"UTF-8 columns", "\xc3\xa9=1", json::array({Edit(0, 2, 0, 3, " = ")}), PositionEncoding::Utf8, "\xc3\xa9 = 1"},
        {"two insertions at one place keep their order", "x", json::array({Edit(0, 0, 0, 0, "a"), Edit(0, 0, 0, 0, "b")}),
         PositionEncoding::Utf16, "abx"},
        {"a range past the end is the end", "x", json::array({Edit(0, 0, 99, 0, "whole\n")}), PositionEncoding::Utf16,
         "whole\n"},
    };
    for (Case const &c : cases) {
        Document doc;
        SetText(doc, c.before);
        int const records = doc.UndoRecordCount();
        // The result is the number of edits applied, which here must be all of them.
        EXPECT_EQ(ApplyTextEdits(doc, c.edits, c.encoding), static_cast<int>(c.edits.size())) << c.name;
        EXPECT_EQ(Text(doc), c.after) << c.name;
        // One undo step takes all of it back.
        int x = 0, y = 0;
        ASSERT_TRUE(doc.Undo(x, y)) << c.name;
        EXPECT_EQ(Text(doc), c.before) << c.name;
        EXPECT_GE(doc.UndoRecordCount(), records) << c.name;
    }
}

TEST(LanguageTextEdits, NothingUsableChangesNothing)
{
    Document doc;
    SetText(doc, "keep");
    // In turn: null, an empty array, an edit without a range, and an object where an array
    // belongs.
    for (json const &edits : {json(nullptr), json::array(), json::array({json{{"newText", "x"}}}), json{{"a", 1}}}) {
        ApplyTextEdits(doc, edits, PositionEncoding::Utf16);
        EXPECT_EQ(Text(doc), "keep") << edits.dump();
    }
}

} // namespace

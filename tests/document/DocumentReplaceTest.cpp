// The range edit: the text it leaves, the selections it keeps in place, one undo step,
// and the edits the text-change listener is told of.
#include "tests/document/EditingTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct ReplaceRow {
    char const *before; // marked text: the selections before
    TextPosition from;
    TextPosition to;
    char const *text;
    char const *after; // marked text: the selections after
};

std::ostream &operator<<(std::ostream &out, ReplaceRow const &row)
{
    return out << "\"" << row.text << "\" over " << row.from.line << ":" << row.from.index << "-" << row.to.line
               << ":" << row.to.index << " in \"" << row.before << "\"";
}

class RecordingListener : public TextChangeListener {
public:
    void TextReplaced(int x, int y, long long removed, std::string_view inserted, bool reversed) override
    {
        std::string text(inserted);
        if (reversed)
            text.assign(text.rbegin(), text.rend());
        m_edits.push_back(std::to_string(y) + ":" + std::to_string(x) + " -" + std::to_string(removed) + " +" + text);
    }
    void LineEndingChanged(int) override {}
    void OtherLineBreaksRestored(std::vector<int> const &) override {}
    void TextReset() override {}

    std::vector<std::string> m_edits;
};

} // namespace

TEST(DocumentReplace, TableOfRangesKeepsSelectionsAndUndoesInOneStep)
{
    ScopedDocumentSettings settings;
    ReplaceRow const rows[] = {
        // Cursors before, after and on the same line after the range.
        {"|one two| three|", {0, 4}, {0, 7}, "2", "|one 2| three|"},
        // A cursor inside the range goes to the end of the new text.
        {"one t|wo three", {0, 4}, {0, 7}, "2", "one 2| three"},
        // Line breaks in and out: later lines move, the rest of the last line follows.
        {"ab|cd\nef\ngh|\nij|", {0, 1}, {1, 1}, "X\nY\nZ", "aX\nY\nZ|f\ngh|\nij|"},
        {"abc\nde|f", {0, 1}, {0, 2}, "1\r\n2\r3", "a1\n2\n3c\nde|f"},
        // Text put in at a bare cursor goes before it; a selection's ends stay, so text at
        // its start becomes part of it (a comment marker of a selected line).
        {"ab|cd", {0, 2}, {0, 2}, "XY", "abXY|cd"},
        {"ab^cd|", {0, 2}, {0, 2}, "XY", "ab^XYcd|"},
        {"^ab|cd", {0, 2}, {0, 2}, "XY", "^ab|XYcd"},
        // A range given end first, and one that removes everything.
        {"abc|", {0, 2}, {0, 1}, "", "ac|"},
        {"a^b\nc|d", {0, 0}, {1, 2}, "", "|"},
    };
    for (ReplaceRow const &row : rows) {
        Document doc;
        SetMarkedText(doc, row.before);
        doc.Replace(row.from, row.to, row.text);
        EXPECT_EQ(MarkedText(doc), row.after) << row;
        RunCommand(doc, "Undo", "");
        EXPECT_EQ(TextOf(doc), PlainText(row.before)) << "undo of " << row;
        RunCommand(doc, "Redo", "");
        EXPECT_EQ(TextOf(doc), PlainText(row.after)) << "redo of " << row;
    }
}

TEST(DocumentReplace, ListenerHearsTheRemovalAndTheInsertionAndOneRecordIsWritten)
{
    ScopedDocumentSettings settings;
    Document doc;
    SetMarkedText(doc, "one\ntwo\nthree|");
    auto listener = std::make_shared<RecordingListener>();
    doc.AddTextChangeListener(listener);
    int const records = doc.UndoRecordCount();
    TextPosition const end = doc.Replace({0, 1}, {2, 2}, "N\nE");
    EXPECT_EQ(end, (TextPosition{1, 1}));
    EXPECT_EQ(doc.UndoRecordCount(), records + 1) << "one record holds both texts";
    EXPECT_EQ(listener->m_edits, (std::vector<std::string>{"0:1 -9 +", "0:1 -0 +N\nE"}));
    listener->m_edits.clear();
    RunCommand(doc, "Undo", "");
    EXPECT_EQ(TextOf(doc), "one\ntwo\nthree");
    EXPECT_EQ(listener->m_edits, (std::vector<std::string>{"0:1 -3 +", "0:1 -0 +ne\ntwo\nth"}));
}

TEST(DocumentReplace, VirtualSpaceIsFilledFirst)
{
    ScopedDocumentSettings settings;
    Document doc;
    doc.m_columnMode = true;
    SetMarkedText(doc, "ab\n|");
    doc.Replace({0, 4}, {0, 4}, "x");
    EXPECT_EQ(TextOf(doc), "ab  x\n");
    RunCommand(doc, "Undo", "");
    EXPECT_EQ(TextOf(doc), "ab\n");
}

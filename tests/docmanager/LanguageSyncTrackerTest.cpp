// The one ranged change a tracker makes of the edits of a frame: as small as the edits
// allow, whole characters only, in the server's columns; the whole text after a load.
#include "docmanager/LanguageSyncTracker.h"

#include "tests/document/DocumentTestSupport.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Each table row types a text into a document, attaches a tracker, runs its edits and compares the
// one change taken from the tracker, as text, with the expected one. The tracker is attached only
// after the starting text is in, so that text is no part of the change. A second take must give
// nothing: taking a change also clears it. The other test follows one tracker through a line
// ending change, a load and a stop.
struct TrackerCase {
    char const *name;
    char const *text;
    std::function<void(Document &)> edit;
    PositionEncoding encoding;
    // Expected: start line, column, end line, column and the new text.
    int startLine, startCharacter, endLine, endCharacter;
    char const *newText;
};

// Puts the range and the new text into one string, so a failed comparison shows all of the change
// at once. The kind is left out and has to be checked separately.
std::string Describe(LanguageSyncTracker::Change const &change)
{
    return std::to_string(change.start.line) + ":" + std::to_string(change.start.character) + "-" +
           std::to_string(change.end.line) + ":" + std::to_string(change.end.character) + " '" + change.text + "'";
}

TEST(LanguageSyncTracker, TheEditsOfAFrameBecomeTheSmallestRangeOfWholeCharacters)
{
    // The edits address the document by byte column first and line second, while the expected
    // positions give the line first and count columns in the row's encoding. In the emoji rows,
    // byte 5 lies after four bytes of emoji and the 'a'. Those literals are split before "ab"
    // because a hex escape would otherwise take in the letters as further digits.
    TrackerCase const cases[] = {
        {"a character typed a byte at a time", "ab cd", [](Document &doc) { TypeText(doc, 2, 0, "\xc3\xa9"); },
         PositionEncoding::Utf16, 0, 2, 0, 2, "\xc3\xa9"},
        {"a character of three bytes deleted", "x\xe2\x82\xacy", [](Document &doc) { doc.DeleteChars(1, 0, 3); },
         PositionEncoding::Utf16, 0, 1, 0, 2, ""},
        {"the same in UTF-8", "x\xe2\x82\xacy", [](Document &doc) { doc.DeleteChars(1, 0, 3); }, PositionEncoding::Utf8,
         0, 1, 0, 4, ""},
        {"a character of three bytes deleted a byte at a time, its neighbours kept", "\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac",
         [](Document &doc) {
             // The rest of the line moves left after each deletion, so the same column removes all
             // three bytes of the middle character. In between, the line holds a broken character;
             // the expected range therefore spans all three characters and gives two back.
             for (int i = 0; i < 3; ++i)
                 doc.Delete(3, 0);
         },
         PositionEncoding::Utf16, 0, 0, 0, 3, "\xe2\x82\xac\xe2\x82\xac"},
        {"after a character outside the BMP, from the line's start to the next line's",
         "\xf0\x9f\x98\x80" "ab\nnext", [](Document &doc) { doc.Insert(5, 0, 'X'); }, PositionEncoding::Utf16, 0, 0, 1, 0,
         "\xf0\x9f\x98\x80" "aXb\n"},
        {"the same on the last line: to its end", "\xf0\x9f\x98\x80" "ab", [](Document &doc) { doc.Insert(5, 0, 'X'); },
         PositionEncoding::Utf16, 0, 0, 0, 4, "\xf0\x9f\x98\x80" "aXb"},
        {"the same in UTF-8: no need", "\xf0\x9f\x98\x80" "ab\nnext", [](Document &doc) { doc.Insert(5, 0, 'X'); },
         PositionEncoding::Utf8, 0, 5, 0, 5, "X"},
        {"a line joined", "ab\ncd", [](Document &doc) { doc.Delete(2, 0); }, PositionEncoding::Utf16, 0, 2, 1, 0, ""},
        {"a line split", "ab\ncd", [](Document &doc) { TypeText(doc, 1, 1, "\n"); }, PositionEncoding::Utf16, 1, 1, 1, 1,
         "\n"},
        {"two edits far apart, one range over both", "a\nb\nc",
         [](Document &doc) {
             // The untouched line between the edits is sent again, since there is only one range.
             // Its end, 2:1, is counted in the old text, where the last line is just "c".
             doc.Insert(0, 0, 'X');
             doc.Insert(1, 2, 'Y');
         },
         PositionEncoding::Utf16, 0, 0, 2, 1, "Xa\nb\ncY"},
        {"an edit before an earlier one", "\xe2\x82\xac one two",
         [](Document &doc) {
             // The end must be a column of the text before both edits. The euro sign counts 1, "
             // one " 5 and the deleted "two" 3, which makes 9, although the line is shorter when
             // the second edit comes.
             doc.DeleteChars(8, 0, 3);
             doc.Insert(0, 0, '>');
         },
         PositionEncoding::Utf16, 0, 0, 0, 9, ">\xe2\x82\xac one "},
        {"deleted backwards a byte at a time and undone", "ab\xe2\x82\xac",
         [](Document &doc) {
             // The bytes go from the last to the first, columns 4, 3 and 2. After the undo the
             // text is what it was, yet a range is still expected: the euro sign replaced by
             // itself.
             for (int x = 4; x >= 2; --x)
                 doc.Delete(x, 0);
             int undoX = 0, undoY = 0;
             doc.Undo(undoX, undoY);
         },
         PositionEncoding::Utf16, 0, 2, 0, 3, "\xe2\x82\xac"},
        {"typed, and the last line's typing undone", "keep",
         [](Document &doc) {
             // The one undo takes back only "more", so the text still to be reported ends with the
             // line break. The range stays empty at column 4, because nothing of the old text was
             // replaced.
             TypeText(doc, 4, 0, " \xc3\xa9\nmore");
             int x = 0, y = 0;
             doc.Undo(x, y);
         },
         PositionEncoding::Utf16, 0, 4, 0, 4, " \xc3\xa9\n"},
    };
    for (TrackerCase const &each : cases) {
        Document doc;
        TypeText(doc, 0, 0, each.text);
        auto tracker = std::make_shared<LanguageSyncTracker>(doc, each.encoding);
        doc.AddTextChangeListener(tracker);
        each.edit(doc);
        LanguageSyncTracker::Change const change = tracker->Take();
        EXPECT_EQ(change.kind, LanguageSyncTracker::Change::Kind::Range) << each.name;
        LanguageSyncTracker::Change expected;
        expected.start = {each.startLine, each.startCharacter};
        expected.end = {each.endLine, each.endCharacter};
        expected.text = each.newText;
        EXPECT_EQ(Describe(change), Describe(expected)) << each.name;
        // Without this clearing, the next frame would send the same edit to the server twice.
        EXPECT_EQ(tracker->Take().kind, LanguageSyncTracker::Change::Kind::Nothing) << each.name << ": taken once";
    }
}

TEST(LanguageSyncTracker, ALoadIsTheWholeTextAndALineEndingNothing)
{
    TempDir dir;
    std::string const path = dir.Write("a.txt", "one\ntwo\n");
    Document doc;
    auto tracker = std::make_shared<LanguageSyncTracker>(doc, PositionEncoding::Utf16);
    doc.AddTextChangeListener(tracker);
    // The line ending is a setting of the document and leaves the text of its lines alone, so
    // there is nothing to report.
    doc.SetLineEnding(Document::kLineEndingDos);
    EXPECT_EQ(tracker->Take().kind, LanguageSyncTracker::Change::Kind::Nothing);
    // Leaves an edit waiting when the load comes: the load must win over it, as a range counted in
    // the old text means nothing in the new one.
    doc.Insert(0, 0, 'x');
    ASSERT_TRUE(doc.Load(path));
    EXPECT_EQ(tracker->Take().kind, LanguageSyncTracker::Change::Kind::Whole);

    // Stopped: edits are no longer followed.
    tracker->Stop();
    // The take above has emptied the tracker, so a change found now could only come from this
    // insertion.
    doc.Insert(0, 0, 'x');
    EXPECT_EQ(tracker->Take().kind, LanguageSyncTracker::Change::Kind::Nothing);
}

} // namespace

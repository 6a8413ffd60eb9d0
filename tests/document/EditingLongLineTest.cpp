// Moves and edits on a line of 10 MB give what they give on a short line of the same
// shape: the same text at both ends, only the filler between them longer.
#include "document/BraceMatch.h"
#include "document/LineBuffer.h"
#include "tests/document/EditingTestSupport.h"
#include "tests/support/TempDir.h"

#include <string>

namespace {

// Runs the same commands on two generated lines, one of a few hundred bytes and one of about ten
// million, and compares what they leave behind. LineWithFiller builds both lines, RunCase places
// the cursor, runs the commands and records an Outcome, and Place makes positions comparable
// between lengths. The expected values come from the short line's run. A separate test checks the
// limit on the search for a brace's partner.
constexpr char kEnd[] = "  call(a, [b + c]) { x = y; }  // end";
// 37 bytes, without the terminating NUL that sizeof counts. The cases below rely on kEnd's layout:
// its "(" is at 6, its "{" at 19.
constexpr int kEndLength = sizeof kEnd - 1;
// Words at the ends of the filler count as the head's or the tail's.
constexpr int kNear = 100;

// Adds whole six-byte words, so the tail follows the same characters on both lines. For 300 bytes
// that is 50 words and a line of 38 + 300 + 38 = 376 bytes.
std::string LineWithFiller(size_t fillerBytes)
{
    std::string line = kEnd;
    line += ' ';
    while (line.size() < kEndLength + 1 + fillerBytes)
        line += "word, ";
    line += ' ';
    line += kEnd;
    return line;
}

// A position told from the nearer end of the line, the same on both lines when the
// operation found the same place.
std::string Place(int x, int length)
{
    // Positions 0 to 136 count as head, and those up to 136 before the end as tail. The short line
    // must stay longer than both zones together, or its tail would be reported as head.
    if (x < kEndLength + kNear)
        return "head " + std::to_string(x);
    if (x > length - kEndLength - kNear)
        return "tail " + std::to_string(length - x);
    return "middle";
}

struct LongLineCase {
    bool fromTail; // the start counted from the line's end
    int offset;
    char const *commands;
    char const *argument;
};

struct Outcome {
    std::string cursor;
    std::string anchor;
    std::string selected;
    std::string head; // the ends of the line after the commands
    std::string tail;
    std::string brace;
};

Outcome RunCase(Document &doc, LongLineCase const &c)
{
    int const length = doc.LineLength(0);
    doc.SetCursor(c.fromTail ? length - c.offset : c.offset, 0, false);
    doc.m_desiredColumn = -1;
    std::string const commands = c.commands;
    // The last name has no comma after it, so comma becomes the size and start then passes it,
    // which ends the loop.
    for (size_t start = 0, comma = 0; start <= commands.size(); start = comma + 1) {
        comma = commands.find(',', start);
        if (comma == std::string::npos)
            comma = commands.size();
        RunCommand(doc, commands.substr(start, comma - start), c.argument);
    }
    Outcome out;
    int const after = doc.LineLength(0);
    out.cursor = Place(doc.CursorX(), after);
    out.anchor = doc.IsSelecting() ? Place(doc.AnchorX(), after) : "none";
    std::string const selected = GetSelectedText(doc);
    // The short line is under 1000 bytes in all, so "long" can come only from the long line, and
    // the mismatch is reported without printing megabytes.
    out.selected = selected.size() < 1000 ? selected : "long";
    std::string_view const line = doc.GetLine(0);
    out.head = std::string(line.substr(0, kEndLength + 8));
    // The line must still have at least 45 bytes here, as the unsigned subtraction would wrap
    // below that.
    out.tail = std::string(line.substr(line.size() - kEndLength - 8));
    int matchX = -1, matchY = -1;
    // Looks at the character before the cursor, or the first one at column 0. CursorRight from 6
    // leaves the cursor at 7, so x is 6, the "(", and its partner gives "head 17".
    int const x = std::max(doc.CursorX() - 1, 0);
    if (doc.FindMatchingBrace(x, 0, &matchX, &matchY, 50))
        out.brace = Place(matchX, after);
    return out;
}

class EditingLongLineTest : public ::testing::Test {
protected:
    ScopedDocumentSettings m_settings{{{"TabSize", 4}}};
};

TEST_F(EditingLongLineTest, OperationsMatchThoseOnAShortLine)
{
    TempDir directory("plinket-longline");
    std::string const shortFile = directory.Write("short.txt", LineWithFiller(300));
    std::string const longFile = directory.Write("long.txt", LineWithFiller(10u * 1000 * 1000));
    LongLineCase const cases[] = {
        {false, 12, "CursorHome", ""},
        {false, 12, "CursorHome,CursorHome", ""}, // first non-blank, then the line's start
        {true, 5, "CursorHome", ""},
        {false, 12, "CursorEnd", ""},
        {true, 5, "CursorEnd", "select=true"},
        {false, 12, "CursorWordLeft", ""},
        {false, 12, "CursorWordRight,CursorWordRight", "select=true"},
        {true, 12, "CursorWordLeft,CursorWordLeft,CursorWordLeft", "select=true"},
        {true, 3, "CursorWordRight,CursorWordRight", ""},
        {false, kEndLength - 2, "CursorWordRight,CursorWordRight,CursorWordRight", ""}, // into the filler
        {true, 0, "CursorRight", ""},
        {false, 0, "CursorLeft", ""},
        {false, 6, "CursorRight", ""},      // just after "(": its partner
        {true, kEndLength - 19, "CursorRight", ""}, // just after "{" of the tail
        {false, 19, "Type", "x"},
        {true, 9, "Type", "\b\b"},
        {true, 0, "Type", "\b"},
        {false, 0, "Type", "\x7f"},
        {false, 8, "CursorRight,CursorRight,CursorRight", "select=true"},
    };
    for (LongLineCase const &c : cases) {
        Document shortDoc;
        Document longDoc;
        ASSERT_TRUE(shortDoc.Load(shortFile));
        ASSERT_TRUE(longDoc.Load(longFile));
        Outcome const expected = RunCase(shortDoc, c);
        // Checked before the commands run, since a line cut or split on loading could still agree
        // with the short one.
        ASSERT_GT(longDoc.LineLength(0), 10 * 1000 * 1000);
        Outcome const got = RunCase(longDoc, c);
        std::string const name = std::string(c.commands) + " from " + (c.fromTail ? "tail " : "head ") +
                                 std::to_string(c.offset);
        EXPECT_EQ(got.cursor, expected.cursor) << name;
        EXPECT_EQ(got.anchor, expected.anchor) << name;
        EXPECT_EQ(got.selected, expected.selected) << name;
        EXPECT_EQ(got.head, expected.head) << name;
        EXPECT_EQ(got.tail, expected.tail) << name;
        EXPECT_EQ(got.brace, expected.brace) << name;
    }
}

TEST(SearchBraceWindow, PartnersBeyondTheWindowAreNotSought)
{
    // With n for kBraceSearchBytes, the partner is n + 1 away: a limit of n misses it in both
    // directions, n + 2 finds it. With ten filler bytes fewer it is n - 9 away, within n.
    std::string const filler(kBraceSearchBytes, 'a');
    struct {
        std::string line;
        int x;
        size_t maxBytes;
        int expectX; // -1: none
    } const cases[] = {
        {"(" + filler + ")", 0, kBraceSearchBytes, -1},
        {"(" + filler + ")", 0, kBraceSearchBytes + 2, static_cast<int>(filler.size()) + 1},
        {"(" + filler + ")", static_cast<int>(filler.size()) + 1, kBraceSearchBytes, -1}, // backwards
        {"(" + filler.substr(10) + ")", 0, kBraceSearchBytes, static_cast<int>(filler.size()) - 9},
    };
    for (auto const &c : cases) {
        LineBuffer lines;
        lines.InsertLine(0, c.line);
        int x = -1, y = -1;
        bool const found = FindMatchingBrace(lines, c.x, 0, &x, &y, 10, c.maxBytes);
        EXPECT_EQ(found ? x : -1, c.expectX) << c.x << " " << c.maxBytes;
    }
}

} // namespace

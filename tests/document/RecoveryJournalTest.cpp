// The recovery journal replayed onto its base: every kind of edit gives the exact bytes, a
// record cut short or damaged is never applied in part, and nothing after it is applied.
#include "document/RecoveryJournal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// An edit, or with lineEnding 0 (LF) or 1 (CR LF) a change of line ending.
struct Edit {
    int x;
    int y;
    // Counted from the position onwards, with a line feed as one. In the case that joins lines, 13
    // from column 2 takes "rst", a break, "second", a break and "th", which leaves "fi" before
    // "ird".
    long long removed;
    // Breaks are given as a bare line feed and come out in the document's line ending: "new\n" put
    // into a CR LF text is written as "new\r\n".
    std::string inserted;
    // At -1 this is an ordinary edit. With 0 or 1 the four fields above are ignored.
    int lineEnding = -1;
};

// What is done to the journal's bytes once its records are written.
enum class Damage { None, CutLastRecord, FlipByteInSecondRecord, NonsenseAfter };

struct ReplayCase {
    // Also becomes the test's name, so it must be unique and hold just letters and digits.
    char const *name;
    std::string base;
    bool dos;
    std::vector<Edit> edits;
    Damage damage;
    std::string expected;
    // Records applied before the replay stopped, which is fewer than the edits when one is torn or
    // bad.
    size_t records;
    JournalEnd end;
    bool asRead = false; // the base cut into lines as a load cuts a file
};

using namespace std::string_literals;

std::vector<ReplayCase> const kCases = {
    {"TypingIntoTheFirstLine", "abc\ndef", false, {{1, 0, 0, "XY"}, {3, 0, 0, "Z"}}, Damage::None,
     "aXYZbc\ndef", 2, JournalEnd::Complete},
    {"InsertingLinesInTheMiddleOfALine", "head tail", false, {{5, 0, 0, "one\ntwo\n\nthree "}}, Damage::None,
     "head one\ntwo\n\nthree tail", 1, JournalEnd::Complete},
    {"DeletingAcrossLinesJoinsThem", "first\nsecond\nthird\nlast", false, {{2, 0, 13, ""}}, Damage::None,
     "fiird\nlast", 1, JournalEnd::Complete},
    {"ReplacingAcrossLines", "a1\nb2\nc3", false, {{1, 0, 5, "-\n-"}}, Damage::None, "a-\n-c3", 1,
     JournalEnd::Complete},
    {"DeletingTheLastLineBreak", "x\n", false, {{1, 0, 1, ""}}, Damage::None, "x", 1, JournalEnd::Complete},
    {"CrLfBaseKeepsItsBreaksAndALoneCarriageReturn", "one\r\ntw\ro\r\r\nend", true,
     {{2, 1, 0, "!"}, {0, 2, 0, "new\n"}}, Damage::None, "one\r\ntw!\ro\r\r\nnew\r\nend", 2, JournalEnd::Complete},
    {"LineEndingChangedByARecord", "a\r\nb", true, {{0, 1, 0, "c\n"}, {0, 0, 0, "", 0}}, Damage::None, "a\nc\nb",
     2, JournalEnd::Complete},
    {"NulBytesInBaseAndEdits", "nul\0here\n\0"s, false, {{3, 0, 1, "\0\0"s}, {1, 1, 0, "z"}}, Damage::None,
     "nul\0\0here\n\0z"s, 2, JournalEnd::Complete},
    // As read, a carriage return before a line feed is the break's: each line keeps its own.
    {"AFileAsReadKeepsEachLinesBreak", "one\r\ntwo\nthree\r\r\nend\r", false, {{3, 1, 0, "!"}},
     Damage::None, "one\r\ntwo!\nthree\r\r\nend\r", 1, JournalEnd::Complete, true},
    {"AFileAsReadWrittenWithCrLf", "a\nb\r\n", true, {{1, 0, 1, ""}}, Damage::None, "ab\r\n", 1,
     JournalEnd::Complete, true},
    {"EmptyBaseGrows", "", false, {{0, 0, 0, "hello\n"}, {0, 1, 0, "world"}}, Damage::None, "hello\nworld", 2,
     JournalEnd::Complete},
    {"ATornLastRecordIsDropped", "abc", false, {{3, 0, 0, "d"}, {4, 0, 0, "efgh"}}, Damage::CutLastRecord, "abcd", 1,
     JournalEnd::TornTail},
    {"ABadChecksumStopsTheReplay", "abc", false, {{0, 0, 0, "1"}, {0, 0, 0, "2"}, {0, 0, 0, "3"}},
     Damage::FlipByteInSecondRecord, "1abc", 1, JournalEnd::BadRecord},
    {"ARecordBeyondTheTextIsNotApplied", "ab\ncd", false, {{1, 0, 1, ""}, {0, 5, 0, "lost"}}, Damage::None, "a\ncd",
     1, JournalEnd::BadRecord},
    {"ARemovalLongerThanTheTextIsNotApplied", "ab\ncd", false, {{0, 1, 0, "x"}, {1, 0, 99, ""}}, Damage::None,
     "ab\nxcd", 1, JournalEnd::BadRecord},
    {"BytesThatAreNoRecord", "abc", false, {{0, 0, 0, ">"}}, Damage::NonsenseAfter, ">abc", 1, JournalEnd::BadRecord},
};

// Writes the edits with the same append functions the program uses, then applies the damage to the
// finished bytes. Flipping a byte needs at least two edits, because it uses the second start.
std::string Journal(ReplayCase const &c)
{
    std::string journal;
    std::vector<size_t> starts;
    for (size_t i = 0; i < c.edits.size(); ++i) {
        starts.push_back(journal.size());
        Edit const &edit = c.edits[i];
        if (edit.lineEnding >= 0)
            AppendLineEndingRecord(journal, edit.lineEnding == 1);
        else
            AppendEditRecord(journal, edit.x, edit.y, edit.removed, edit.inserted);
    }
    switch (c.damage) {
    case Damage::None:
        break;
    case Damage::CutLastRecord:
        journal.resize(journal.size() - 3);
        break;
    case Damage::FlipByteInSecondRecord:
        // Turns the digit 0 into 1, so the record still has a valid form and it takes the checksum
        // to expose it.
        journal[starts[1] + 2] ^= 0x01; // a digit of its position
        break;
    case Damage::NonsenseAfter:
        journal += "garbage that is no record\n";
        break;
    }
    return journal;
}

// GoogleTest finds this by its argument type and prints the case's name in failures instead of a
// dump of the object's bytes.
void PrintTo(ReplayCase const &c, std::ostream *out)
{
    *out << c.name;
}

class JournalReplay : public ::testing::TestWithParam<ReplayCase> {};

TEST_P(JournalReplay, GivesTheExactBytes)
{
    ReplayCase const &c = GetParam();
    ReplayedText text(c.base, c.dos, c.asRead);
    size_t records = 0, used = 0;
    std::string const journal = Journal(c);
    EXPECT_EQ(text.Apply(journal, records, used), c.end);
    EXPECT_EQ(records, c.records);
    EXPECT_TRUE(text.Text() == c.expected) << "got: " << text.Text();
    // The size has to agree with the text after a stopped replay as well, so a refused record must
    // not have changed it.
    EXPECT_EQ(text.Size(), static_cast<long long>(c.expected.size()));
    if (c.end == JournalEnd::Complete)
        EXPECT_EQ(used, journal.size());
    else
        EXPECT_LT(used, journal.size());
}

INSTANTIATE_TEST_SUITE_P(Cases, JournalReplay, ::testing::ValuesIn(kCases),
                         [](::testing::TestParamInfo<ReplayCase> const &info) { return info.param.name; });

// Covers a crash at any point of an append. With n whole records in the cut, the result must be
// exactly expected[n], the text after the first n records.
TEST(JournalReplay, CutAtEveryByteAppliesOnlyTheWholeRecords)
{
    std::string journal;
    std::vector<size_t> ends;
    AppendEditRecord(journal, 0, 0, 0, "one\n");
    ends.push_back(journal.size());
    AppendLineEndingRecord(journal, true);
    ends.push_back(journal.size());
    AppendEditRecord(journal, 1, 1, 2, "x\0y"s);
    ends.push_back(journal.size());
    for (size_t length = 0; length <= journal.size(); ++length) {
        ReplayedText text("base\ntext", false);
        size_t records = 0, used = 0;
        JournalEnd const end = text.Apply(std::string_view(journal).substr(0, length), records, used);
        size_t whole = 0;
        while (whole < ends.size() && ends[whole] <= length)
            ++whole;
        EXPECT_EQ(records, whole) << length;
        EXPECT_EQ(used, whole == 0 ? 0 : ends[whole - 1]) << length;
        // A cut on a record boundary, length 0 included, looks like a complete journal. Anywhere
        // else it must count as a torn tail and not as a bad record.
        EXPECT_EQ(end, used == length ? JournalEnd::Complete : JournalEnd::TornTail) << length;
        std::string const expected[] = {"base\ntext", "one\nbase\ntext", "one\r\nbase\r\ntext",
                                        "one\r\nbx\0ye\r\ntext"s};
        EXPECT_TRUE(text.Text() == expected[whole]) << length << ": " << text.Text();
    }
}

} // namespace

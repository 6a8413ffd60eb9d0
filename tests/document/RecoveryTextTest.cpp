// Recovered text put into a document loaded from its file: the document then holds exactly
// the recovered bytes, one undo goes back to exactly the file's bytes, and the file is not
// written.
#include "document/RecoveryText.h"

#include "document/Document.h"
#include "tests/document/DocumentTestSupport.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cctype>

namespace {

// Both texts are raw bytes, breaks included. Strings holding NUL bytes are built with an explicit
// length, because a bare literal would be cut at the first one.
struct RecoveryCase {
    char const *name;
    std::string file;      // on disk, loaded first
    std::string recovered; // the recovery file's text
    // Given by hand and not derived from the text: the row recovering "a\nbx\r\nc\nd\r\ne" has two
    // CR LF breaks and still expects false.
    bool dos;              // its line ending
};

// Has to stay above kCases, whose first row is built from it at program start: objects in one
// source file are initialised in the order they are defined.
std::string const kLong(100000, 'x');

RecoveryCase const kCases[] = {
    {"a character typed inside a long line", "head\n" + kLong + "\ntail\n", "head\n" + kLong.substr(0, 5000) + "Q" +
                                                                                 kLong.substr(5000) + "\ntail\n",
     false},
    {"NUL bytes and CR LF lines", std::string("one\r\ntwo\r\n", 10), std::string("one\r\nt\0w\0o\r\nthree\r\n", 20),
     true},
    {"LF lines recovered as CR LF", "a\nb\n", "a\r\nb\r\nc", true},
    {"CR LF lines recovered as LF", "a\r\nb\r\n", "a\nb\n", false},
    {"everything deleted", "some\ntext\n", "", false},
    {"a lone CR in a line the change leaves alone", "a\rb\nline\n", "a\rb\nlines\n", false},
    {"lines added at the start and the end", "middle\n", "first\nmiddle\nlast\n", false},
    {"a lone CR on a line between two changed ones", "one\na\rb\nthree\n", "one!\na\rb\nthree!\n", false},
    {"changes in many lines of a CR LF file", "1\r\n2\r\n3\r\n4\r\n", "1a\r\n2\r\nb3\r\n4c\r\n", true},
    // A file with both kinds of break: each line's comes back.
    {"CR LF lines in an LF file", "a\nb\r\nc\n", "a\nbx\r\nc\nd\r\ne", false},
    {"an LF line in a CR LF file", "a\r\nb\nc\r\n", "a\r\nb\nc!\r\n\n", true},
};

class RecoveryTextTest : public ::testing::TestWithParam<RecoveryCase> {};

TEST_P(RecoveryTextTest, HoldsTheRecoveredBytesAndOneUndoGoesBackToTheFile)
{
    RecoveryCase const &c = GetParam();
    TempDir folder;
    std::string const path = folder.Write("file.txt", c.file);
    Document doc;
    ASSERT_TRUE(doc.Load(path));
    // Loading and saving must already give the file's bytes back; otherwise a mismatch further
    // down could come from the load and not from the recovered text.
    std::string const before = SavedBytes(doc);
    ASSERT_EQ(before, c.file);

    ApplyRecoveredText(doc, c.recovered, c.dos);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.GetLineEnding(), c.dos ? Document::kLineEndingDos : Document::kLineEndingUnix);
    EXPECT_TRUE(SavedBytes(doc) == c.recovered) << SavedBytes(doc).size() << " bytes";
    EXPECT_TRUE(ReadFileBytes(path) == c.file);

    // A single Undo has to take back the text and the line ending together, even where many lines
    // changed, and land on the state that counts as saved.
    int x = 0, y = 0;
    ASSERT_TRUE(doc.Undo(x, y));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(SavedBytes(doc) == c.file);
    ASSERT_TRUE(doc.Redo(x, y));
    EXPECT_TRUE(SavedBytes(doc) == c.recovered);
}

// gtest accepts only letters, digits and underscores in these names, so the blanks are dropped:
// "everything deleted" runs as "everythingdeleted". Two rows must not become equal that way, as
// names have to be unique.
INSTANTIATE_TEST_SUITE_P(Cases, RecoveryTextTest, ::testing::ValuesIn(kCases),
                         [](::testing::TestParamInfo<RecoveryCase> const &info) {
                             std::string name;
                             for (char const *p = info.param.name; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p)))
                                     name += *p;
                             return name;
                         });

TEST(RecoveryText, TheSameTextLeavesTheDocumentUnmodified)
{
    TempDir folder;
    Document doc;
    ASSERT_TRUE(doc.Load(folder.Write("same.txt", "same\r\ntext\r\n")));
    // Text equal to the file's must not leave an edit behind, or the document would count as
    // unsaved with nothing changed.
    ApplyRecoveredText(doc, "same\r\ntext\r\n", true);
    EXPECT_FALSE(doc.IsModified());
}

TEST(RecoveryText, AnEmptyDocumentTakesTheWholeTextAndItsCursorEndsThere)
{
    Document doc;
    ApplyRecoveredText(doc, "untitled\nwork", false);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(SavedBytes(doc), "untitled\nwork");
    // Rows and columns count from 0: "work" is row 1, and the cursor stands after its fourth
    // character.
    EXPECT_EQ(doc.CursorY(), 1);
    EXPECT_EQ(doc.CursorX(), 4);
}

} // namespace

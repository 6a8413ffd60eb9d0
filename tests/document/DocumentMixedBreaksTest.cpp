// A file with mixed line breaks keeps every line's own break through edits, undo and redo,
// and so does the recovery journal that follows the edits; converting the line ending
// converts them all. Checked byte for byte on real files.
#include "tests/document/DocumentTestSupport.h"
#include "tests/document/EditingTestSupport.h"

#include "document/RecoveryJournal.h"
#include "document/RecoveryJournalSink.h"

#include "tests/support/FakePlatform.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

struct BreaksRow {
    char const *file;    // the bytes on disk
    int x, y;            // where the cursor goes
    char const *command; // commands run there (comma-separated, as in the editing tables)
    char const *argument;
    char const *saved; // the bytes saved afterwards
};

std::ostream &operator<<(std::ostream &out, BreaksRow const &row)
{
    return out << row.command << "(" << row.argument << ") at " << row.x << "," << row.y;
}

class DocumentMixedBreaksTest : public ::testing::Test {
protected:
    // Loads the row's file, runs its commands and saves; checks the file, then that undo
    // gives back the original bytes and redo the edited ones. Each time the journal of the
    // edits replayed on the file as read gives the same bytes.
    void Check(BreaksRow const &row)
    {
        SCOPED_TRACE(::testing::PrintToString(row));
        std::string const path = m_dir.Write("mixed.txt", row.file);
        Document doc;
        ASSERT_TRUE(doc.Load(path));
        auto sink = std::make_shared<RecoveryJournalSink>();
        doc.AddTextChangeListener(sink);
        bool const dosAtLoad = doc.GetLineEnding() == Document::kLineEndingDos;
        std::string journal;
        auto expectJournalGives = [&](std::string const &bytes, char const *when) {
            journal += sink->TakeRecords();
            ReplayedText replayed(row.file, dosAtLoad, true);
            size_t records = 0, used = 0;
            EXPECT_EQ(replayed.Apply(journal, records, used), JournalEnd::Complete) << when;
            EXPECT_EQ(replayed.Text(), bytes) << "the journal " << when;
        };
        doc.SetCursor(row.x, row.y, false);
        std::string const commands = row.command;
        for (size_t start = 0, comma = 0; start <= commands.size(); start = comma + 1) {
            comma = std::min(commands.find(',', start), commands.size());
            RunCommand(doc, commands.substr(start, comma - start), row.argument);
        }
        ASSERT_TRUE(doc.Save()) << doc.GetSaveError();
        EXPECT_EQ(ReadFileBytes(path), row.saved);
        expectJournalGives(row.saved, "after the edit");
        while (doc.IsModified() || doc.GetUndoIndex() >= 0) {
            int x = 0, y = 0;
            if (!doc.Undo(x, y))
                break;
        }
        ASSERT_TRUE(doc.Save()) << doc.GetSaveError();
        EXPECT_EQ(ReadFileBytes(path), row.file) << "after undo";
        expectJournalGives(row.file, "after undo");
        int x = 0, y = 0;
        while (doc.Redo(x, y)) {
        }
        ASSERT_TRUE(doc.Save()) << doc.GetSaveError();
        EXPECT_EQ(ReadFileBytes(path), row.saved) << "after redo";
        expectJournalGives(row.saved, "after redo");
    }

    ScopedDocumentSettings m_settings{{{"TrimTrailingSpace", 0}, {"TabsAsSpaces", 1}}};
    WatcherForTest m_files;
    FakePlatform m_platform;
    TempDir m_dir;
};

TEST_F(DocumentMixedBreaksTest, EditsKeepEveryOtherLinesBreak)
{
    BreaksRow const rows[] = {
        // Most breaks are CR LF, so new breaks are too; the LF of "c" stays.
        {"a\r\nb\r\nc\nd", 0, 1, "Type", "x", "a\r\nxb\r\nc\nd"},
        {"a\r\nb\r\nc\nd", 1, 2, "Type", "x", "a\r\nb\r\ncx\nd"},
        // Enter at the end of a line keeps its break and adds the document's below.
        {"a\nb\r\nc\n", 1, 1, "Type", "\r", "a\nb\r\n\nc\n"},
        // Enter inside or before the text: the break stays with the rest of its line.
        {"a\nbc\r\nd\n", 1, 1, "Type", "\r", "a\nb\nc\r\nd\n"},
        {"a\nb\r\nd\n", 0, 1, "Type", "\r", "a\n\nb\r\nd\n"},
        // Joining takes the break of the line that ends, the joined line keeps the next one's.
        {"a\nb\r\nc\nd\n", 1, 1, "Type", "\x7f", "a\nbc\nd\n"},
        {"a\nb\r\nc\nd\n", 0, 1, "Type", "\b", "ab\r\nc\nd\n"},
        // Deleting an empty line after a line with text takes the empty line's break.
        {"a\nb\r\n\nd\n", 1, 1, "Type", "\x7f", "a\nb\r\nd\n"},
        // A selection over several lines takes their breaks with it; undo puts each back.
        {"a\r\nb\nc\r\nd\ne\r\nf\r\n", 0, 1, "CursorDown,CursorDown,DeleteSelection", "select=true", "a\r\nd\ne\r\nf\r\n"},
        {"a\r\nb\nc\r\nd\ne\r\nf\r\n", 1, 0, "CursorDown,CursorDown,CursorDown,DeleteSelection", "select=true",
         "a\r\ne\r\nf\r\n"},
        {"a\r\nb\nc\r\nd\ne\r\nf\r\n", 0, 0, "SelectAll,Cut,Paste", "", "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\n"},
        // Copies have the breaks of the lines they copy.
        {"a\nb\r\nc\n", 0, 1, "DuplicateLine", "", "a\nb\r\nb\r\nc\n"},
        {"a\r\nb\nc\r\n", 0, 0, "SelectAll,DuplicateLine", "", "a\r\nb\nc\r\na\r\nb\nc\r\n"},
        // Moved lines take their breaks with them.
        {"a\nb\r\nc\n", 0, 1, "MoveLinesUp", "", "b\r\na\nc\n"},
        {"a\nb\r\nc\nd", 0, 1, "MoveLinesDown", "", "a\nc\nb\r\nd"},
        {"a\nb\r\nc\nd", 0, 2, "MoveLinesUp,MoveLinesUp", "", "c\na\nb\r\nd"},
        {"a\nb\r\nc", 0, 2, "MoveLinesUp", "", "a\nc\r\nb"},
        // Converting converts every break, and undo gives the mixture back.
        {"a\r\nb\nc\r\n", 0, 0, "ConvertToDos", "", "a\r\nb\r\nc\r\n"},
        {"a\r\nb\nc\r\n", 0, 0, "ConvertToUnix", "", "a\nb\nc\n"},
        {"a\nb\r\nc\n", 0, 0, "ConvertToDos,Type", "x", "xa\r\nb\r\nc\r\n"},
    };
    for (BreaksRow const &row : rows)
        Check(row);
}

TEST_F(DocumentMixedBreaksTest, ALargeFileKeepsItsBreaksWhereEditedAndUntouched)
{
    // Chunks of untouched lines are written straight from the load; edited ones line by line.
    std::string file;
    for (int i = 0; i < 20000; ++i)
        file += "line " + std::to_string(i) + (i % 7 == 3 ? "\r\n" : "\n");
    std::string const path = m_dir.Write("big.txt", file);
    Document doc;
    ASSERT_TRUE(doc.Load(path));
    EXPECT_EQ(doc.GetLineEnding(), Document::kLineEndingUnix);
    EXPECT_EQ(doc.GetLineBreakAfter(3), "\r\n");
    EXPECT_EQ(doc.GetLineBreakAfter(4), "\n");
    EXPECT_EQ(SavedBytes(doc), file);
    TypeText(doc, 0, 10003, "x");
    doc.SetCursor(0, 15000, false);
    InsertChar(doc, '\r');
    std::string expected = file;
    expected.insert(file.find("line 10003"), "x");
    expected.insert(expected.find("line 15000"), "\n");
    ASSERT_TRUE(doc.Save()) << doc.GetSaveError();
    EXPECT_EQ(ReadFileBytes(path), expected);
}

} // namespace

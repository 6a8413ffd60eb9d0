// Bookmarks and breakpoints: marks that follow the text through edits, undo and reloads,
// and the marks file that keeps them across runs.
#include "document/LineMarks.h"
#include "document/MarksManagers.h"
#include "commands/CommandSender.h"
#include "commands/StatusMessages.h"
#include "foundation/FileRewriter.h"
#include "tests/document/EditingTestSupport.h"
#include "tests/support/FakePlatform.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

// Nothing is ever opened under this path: a document takes it as its untitled name, and that alone
// ties the document's edits to the marks kept for the same path.
std::string const kPath = "/work/notes.txt";

// The marked lines, counted from 0 and separated by blanks. A path without an entry and an entry
// without marks both give "", so tests that must tell them apart ask FindMarkFile.
std::string MarksOf(LineMarks const &marks, std::string const &path = kPath)
{
    std::string text;
    if (MarkFile const *file = marks.FindMarkFile(path))
        for (int line : file->lines)
            text += (text.empty() ? "" : " ") + std::to_string(line);
    return text;
}

struct MarkRow {
    char const *name;
    char const *before;    // marked text: "|" the cursor, "^" the anchor
    char const *command;   // a document command, or "Type" with the typed characters
    char const *argument;
    char const *after;     // the marks after the edit (the marks before are "1 3")
    char const *afterUndo; // the marks after one Undo
};

class MarksThroughEdits : public testing::Test {
protected:
    TempDir m_dir;
    ScopedDocumentSettings m_settings;
};

TEST_F(MarksThroughEdits, MarksGoWhereTheirLineTextGoes)
{
    char const *const text = "zero\none\ntwo\nthree\nfour";
    auto at = [&](char const *marked) { return std::string(marked); };
    MarkRow const rows[] = {
        {"Enter at the end of a marked line", "zero\none|\ntwo\nthree\nfour", "Type", "\r", "1 4", "1 3"},
        {"Enter at the start of a marked line", "zero\n|one\ntwo\nthree\nfour", "Type", "\r", "2 4", "1 3"},
        {"Enter in the middle of a marked line", "zero\no|ne\ntwo\nthree\nfour", "Type", "\r", "2 4", "1 3"},
        {"Enter above the marks", "zero|\none\ntwo\nthree\nfour", "Type", "\r", "2 4", "1 3"},
        {"Enter below the marks", "zero\none\ntwo\nthree\nfo|ur", "Type", "\r", "1 3", "1 3"},
        {"Backspace joins a marked line into the one above", "zero\n|one\ntwo\nthree\nfour", "Type", "\b", "0 2",
         "1 3"},
        {"Lines inserted above the marks", "|zero\none\ntwo\nthree\nfour", "Insert", "a\nb\n", "3 5", "1 3"},
        {"Lines inserted at the start of a marked line", "zero\n|one\ntwo\nthree\nfour", "Insert", "a\nb\n", "3 5",
         "1 3"},
        {"A line deleted above the marks", "^zero\n|one\ntwo\nthree\nfour", "DeleteSelection", "", "0 2", "1 3"},
        // A deleted line takes its mark with it; undo brings the text back, not the mark.
        {"A marked line deleted whole", "zero\n^one\n|two\nthree\nfour", "DeleteSelection", "", "2", "3"},
        {"Marked lines deleted whole", "zero\n^one\ntwo\nthree\n|four", "DeleteSelection", "", "", ""},
        // Both lines' text ends up on the joined line, and so do their marks; undo cannot
        // tell which of them was marked.
        {"Delete joins the next line into a marked line", "zero\none|\ntwo\nthree\nfour", "Type", "\x7f", "1 2",
         "2 3"},
        {"Backspace joins a line into a marked one", "zero\none\n|two\nthree\nfour", "Type", "\b", "1 2", "2 3"},
    };
    for (MarkRow const &row : rows) {
        SCOPED_TRACE(row.name);
        // Guards the table itself: a row whose text differed from the common one would put the
        // marks on other lines than its expected numbers assume.
        ASSERT_EQ(PlainText(row.before), text);
        LineMarks marks(m_dir.File("marks.txt"));
        Document doc;
        doc.SetUntitledName(kPath);
        SetMarkedText(doc, at(row.before));
        // Toggled only once the text is in place, so that filling the document cannot move or drop
        // them.
        marks.Toggle(kPath, 1);
        marks.Toggle(kPath, 3);
        RunCommand(doc, row.command, row.argument);
        EXPECT_EQ(MarksOf(marks), row.after);
        RunCommand(doc, "Undo", "");
        EXPECT_EQ(TextOf(doc), text);
        // Undo moves the marks there are now and does not restore an earlier set. With "one"
        // deleted whole, its mark is gone and that of "three" is on 2; undo puts a line back above
        // it, which gives "3" and not "1 3".
        EXPECT_EQ(MarksOf(marks), row.afterUndo);
        // Redo is compared only where undo gave both marks back, since in the other rows it would
        // start from different marks than the first edit did.
        if (std::string(row.afterUndo) == "1 3") {
            RunCommand(doc, "Redo", "");
            EXPECT_EQ(MarksOf(marks), row.after) << "redo";
        }
    }
}

TEST_F(MarksThroughEdits, OnlyTheEditedFileMovesAndEnterThenBackspaceComesBack)
{
    LineMarks marks(m_dir.File("marks.txt"));
    Document doc;
    doc.SetUntitledName(kPath);
    SetMarkedText(doc, "a\nb|\nc");
    marks.Toggle(kPath, 1);
    marks.Toggle("/work/Notes.txt", 1); // another file: paths are case-sensitive
    RunCommand(doc, "Type", "\r");
    EXPECT_EQ(MarksOf(marks), "1");
    RunCommand(doc, "Type", "x\r");
    EXPECT_EQ(MarksOf(marks), "1") << "Enter after text typed on the new line";
    // The three backspaces take out the second line break, the "x" and the first line break. The
    // last of them joins an unmarked empty line into the marked one, which keeps its mark.
    RunCommand(doc, "Type", "\b\b\b");
    EXPECT_EQ(TextOf(doc), "a\nb\nc");
    EXPECT_EQ(MarksOf(marks), "1");
    EXPECT_EQ(MarksOf(marks, "/work/Notes.txt"), "1");
}

// Load replaces the whole text. Were that taken for an edit, the marked lines would count as
// deleted and their marks would go with them, as in the table of edits above.
TEST_F(MarksThroughEdits, LoadingAndReloadingAFileLeavesItsMarksAlone)
{
    std::string const path = m_dir.Write("code.c", "a\nb\nc\nd\ne\n");
    LineMarks marks(m_dir.File("marks.txt"));
    marks.Toggle(path, 1);
    marks.Toggle(path, 3);
    Document doc;
    ASSERT_TRUE(doc.Load(path));
    EXPECT_EQ(MarksOf(marks, path), "1 3");
    // The new lines come after both marks, so 1 and 3 are still "b" and "d" in the longer file.
    WriteFileBytes(path, "a\nb\nc\nd\ne\nf\ng\n");
    ASSERT_TRUE(doc.Load(path));
    EXPECT_EQ(MarksOf(marks, path), "1 3");
}

TEST(LineMarks, ToggleNextAndPrevious)
{
    TempDir dir;
    LineMarks marks(dir.File("marks.txt"));
    // Toggled out of order on purpose: the list must come out sorted.
    for (int line : {12, 3, 7})
        marks.Toggle(kPath, line);
    EXPECT_EQ(MarksOf(marks), "3 7 12");
    // The search takes a range of lines and gives the first mark in it, or -1 if there is none: 8
    // to 20 holds 12, while 4 to 6 falls between the marks 3 and 7.
    EXPECT_EQ(marks.NextMark(kPath, 8, 20), 12);
    EXPECT_EQ(marks.NextMark(kPath, 13, 20), -1);
    EXPECT_EQ(marks.NextMark(kPath, 4, 6), -1);
    // Backwards the range is still given low end first, and the highest mark in it wins: 0 to 11
    // holds 3 and 7, so 7 is the answer.
    EXPECT_EQ(marks.PreviousMark(kPath, 0, 11), 7);
    EXPECT_EQ(marks.PreviousMark(kPath, 4, 6), -1);
    EXPECT_EQ(marks.NextMark("/elsewhere", 0, 100), -1);

    // The first toggle takes 7 away and the second brings it back; 3 is toggled once and stays
    // away.
    marks.Toggle(kPath, 7);
    marks.Toggle(kPath, 7);
    marks.Toggle(kPath, 3);
    EXPECT_EQ(MarksOf(marks), "7 12");
    marks.Toggle(kPath, 7);
    marks.Toggle(kPath, 12);
    ASSERT_NE(marks.FindMarkFile(kPath), nullptr) << "a file whose marks are all gone stays listed";
    // Toggling stamps the entry with the current time in seconds; the five seconds leave room for
    // a slow run.
    EXPECT_GE(marks.FindMarkFile(kPath)->lastUsed, static_cast<int64_t>(std::time(nullptr)) - 5);
}

TEST(LineMarksFile, AwkwardPathsRoundTripThroughARestart)
{
    TempDir dir;
    std::string const file = dir.File("bookmarks.txt");
    // Blanks and line breaks separate the fields and entries of the marks file, so paths that hold
    // them must be written in another form and read back exactly. "%41" must not return as "A",
    // bytes that are not valid UTF-8 must survive, and names differing only in case must stay two
    // entries.
    std::vector<std::string> const paths = {
        "/home/me/dir with spaces/main.c",
        "/home/me/issue#12/notes.txt",
        "/home/me/100%/x%41y",
        "/home/me/\"quoted\" and \\back\\slashes",
        "/home/me/tab\there/line\nbreak",
        "/home/me/caf\xc3\xa9/\xff\xfe raw bytes",
        "/home/me/at@sign:colon,comma=equals",
        "/home/me/Case.c",
        "/home/me/case.c",
    };
    {
        LineMarks marks(file);
        for (size_t i = 0; i < paths.size(); ++i) {
            // The index serves as a line number, so each path has marks of its own and a mix-up
            // between entries would show: the third path must come back with "2 40".
            marks.Toggle(paths[i], static_cast<int>(i));
            marks.Toggle(paths[i], 40);
        }
        std::string error;
        ASSERT_TRUE(marks.Save(&error)) << error;
    }
    // The first instance is gone by now, so everything found here comes from the file, in the
    // order the paths were first marked.
    LineMarks again(file);
    ASSERT_EQ(again.Files().size(), paths.size());
    for (size_t i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(paths[i]);
        EXPECT_EQ(again.Files()[i].path, paths[i]);
        EXPECT_EQ(MarksOf(again, paths[i]), std::to_string(i) + " 40");
    }
}

TEST(LineMarksFile, ReadsTheLineFormatAndForgetsFilesAYearOld)
{
    TempDir dir;
    long long const now = static_cast<long long>(std::time(nullptr));
    std::string const recent = std::to_string(now - 1000);
    // 31557600 seconds are 365.25 days; this entry is ten seconds past that.
    std::string const old = std::to_string(now - 31557600 - 10);
    std::string const file = dir.Write("breakpoints.txt",
                                       "/src/a.c " + recent + " 4 9 \n"
                                       "/src/old.c " + old + " 1 \n"
                                       "/src/messy.c " + recent + " 9 x -3 4 4 99999999999 2\n"
                                       "\n"
                                       "/src/empty.c " + recent + " \n");
    LineMarks marks(file);
    EXPECT_EQ(MarksOf(marks, "/src/a.c"), "4 9");
    // Age does not matter when reading: the old entry is still there and is dropped only by the
    // save below.
    EXPECT_EQ(MarksOf(marks, "/src/old.c"), "1");
    EXPECT_EQ(MarksOf(marks, "/src/messy.c"), "2 4 9") << "damaged numbers are skipped, the rest sorted";
    ASSERT_NE(marks.FindMarkFile("/src/empty.c"), nullptr);

    std::string error;
    ASSERT_TRUE(marks.Save(&error)) << error;
    // Entries that were not toggled keep the time they were read with, and a recent one stays even
    // without marks.
    EXPECT_EQ(ReadFileBytes(file), "/src/a.c " + recent + " 4 9 \n"
                                   "/src/messy.c " + recent + " 2 4 9 \n"
                                   "/src/empty.c " + recent + " \n");
}

// A line whose path is empty (a blank or a tab first) is skipped with one warning a file:
// its time and marks must not become a file "1700000000" with a mark on the wrong line.
TEST(LineMarksFile, ALineWithoutAPathIsSkippedWithAWarning)
{
    long long const now = static_cast<long long>(std::time(nullptr));
    std::string const recent = std::to_string(now - 1000);
    struct Case {
        std::string contents;
        std::vector<std::string> files; // what is kept: "path: marks"
        size_t warnings;
    } const cases[] = {
        {" " + recent + " 4 9 \n/src/a.c " + recent + " 1 \n", {"/src/a.c: 1"}, 1},
        {"\t" + recent + " 4\n", {}, 1},
        {"/src/a.c " + recent + " 1 \n " + recent + " 2 \n  " + recent + " 3 \n/src/b.c " + recent + " 5 \n",
         {"/src/a.c: 1", "/src/b.c: 5"}, 1},
        {"   \n\t\n/src/a.c " + recent + " 1 \n", {"/src/a.c: 1"}, 0}, // blank lines are no damage
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.contents);
        TempDir dir;
        // It records the message boxes, so it has to exist before the marks are constructed, which
        // is when the file is read and the warning comes.
        FakePlatform platform;
        std::string const file = dir.Write("breakpoints.txt", c.contents);
        LineMarks marks(file);
        std::vector<std::string> kept;
        for (MarkFile const &markFile : marks.Files())
            kept.push_back(markFile.path + ": " + MarksOf(marks, markFile.path));
        EXPECT_EQ(kept, c.files);
        ASSERT_EQ(platform.m_boxes.size(), c.warnings);
        // Only the start of the message is compared, up to where the line number follows.
        for (auto const &box : platform.m_boxes)
            EXPECT_EQ(box.text.rfind("In file '" + file + "'\nAt line ", 0), 0u) << box.text;
    }

    // Nor is such a line ever written: a mark toggled on an empty path stays in this run.
    TempDir dir;
    std::string const file = dir.File("bookmarks.txt");
    LineMarks marks(file);
    marks.Toggle("", 3);
    marks.Toggle("/src/a.c", 1);
    std::string error;
    ASSERT_TRUE(marks.Save(&error)) << error;
    // The empty path was toggled first and would head the file, so finding "/src/a.c " at the very
    // start shows that it was left out.
    EXPECT_EQ(ReadFileBytes(file).rfind("/src/a.c ", 0), 0u) << ReadFileBytes(file);
    EXPECT_EQ(LineMarks(file).Files().size(), 1u);
}

TEST(LineMarksFile, AMissingFileMeansNoMarksAndAFailedWriteKeepsTheOldFile)
{
    TempDir dir;
    // The directory does not exist either; reading takes that as no marks, and only the save at
    // the end of the test fails on it.
    LineMarks none(dir.File("missing/bookmarks.txt"));
    EXPECT_TRUE(none.Files().empty());

    std::string const file = dir.Write("bookmarks.txt", "/src/a.c 1 4 \n");
    LineMarks marks(file);
    marks.Toggle("/src/a.c", 5);
    SetRewriteFailureForTesting(RewriteFailure::Rename);
    std::string error;
    EXPECT_FALSE(marks.Save(&error));
    // The setting outlives the call it was made for, so it is taken back at once; otherwise later
    // saves would fail too.
    SetRewriteFailureForTesting(RewriteFailure::None);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadFileBytes(file), "/src/a.c 1 4 \n");
    // A failed save must not leave a half-finished file beside the old one.
    EXPECT_EQ(ListDirectoryNames(dir.Path()), std::vector<std::string>{"bookmarks.txt"});

    EXPECT_FALSE(none.Save(&error)) << "a home directory that is gone";
    EXPECT_FALSE(error.empty());
}

// Two instances on one marks file, each saving in turn: the later one keeps the files the
// earlier one marked and writes its own marks only for the files whose marks it changed.
TEST(LineMarksFile, InstancesSharingTheFileKeepEachOthersMarks)
{
    TempDir dir;
    long long const now = static_cast<long long>(std::time(nullptr));
    std::string const file = dir.Write("bookmarks.txt", "/src/both.c " + std::to_string(now - 50) + " 1 \n");
    LineMarks first(file);
    // Both read the file before either saves, so the second knows only "1" for both.c and nothing
    // of first.c. Its save must take these from the file as it is by then.
    LineMarks second(file);
    first.Toggle("/src/first.c", 3);
    first.Toggle("/src/both.c", 7);
    std::string error;
    ASSERT_TRUE(first.Save(&error)) << error;
    second.Toggle("/src/second.c", 5);
    ASSERT_TRUE(second.Save(&error)) << error;

    LineMarks next(file);
    EXPECT_EQ(MarksOf(next, "/src/first.c"), "3");
    EXPECT_EQ(MarksOf(next, "/src/second.c"), "5");
    EXPECT_EQ(MarksOf(next, "/src/both.c"), "1 7") << "the second did not change it: the first's marks stay";

    // A change in the second wins for that file.
    second.Toggle("/src/both.c", 1);
    ASSERT_TRUE(second.Save(&error)) << error;
    LineMarks last(file);
    EXPECT_EQ(MarksOf(last, "/src/both.c"), "");
    EXPECT_EQ(MarksOf(last, "/src/first.c"), "3");
}

TEST(MarksManagers, AnswerTheDocumentsCommands)
{
    TempDir dir;
    BookmarksManager bookmarks(dir.File("bookmarks.txt"));
    BreakpointsManager breakpoints(dir.File("breakpoints.txt"));
    ScopedDocumentSettings settings;
    Document doc;
    // The blanks, the "=" and the " path=" inside the name would break up a command's arguments if
    // the path were not taken whole.
    std::string const path = dir.File("dir with space/a=b path=c.txt");
    doc.SetUntitledName(path);
    SetMarkedText(doc, "a\nb\n|c\nd");

    RunCommand(doc, "ToggleBookmark", "");
    EXPECT_EQ(MarksOf(bookmarks, path), "2");
    RunCommand(doc, "CursorTop", "");
    RunCommand(doc, "GotoBookmark", "");
    EXPECT_EQ(doc.CursorY(), 2);
    CommandValue const previous = SendCommand("test", "BookmarksManager", "PreviousBookmark",
                                             ("from=0 to=3 path=" + path).c_str());
    EXPECT_EQ(previous.ToText(), "2");

    // Untitled documents have no breakpoints; a file's document toggles at its cursor.
    RunCommand(doc, "ToggleBreakpoint", "");
    EXPECT_TRUE(breakpoints.Files().empty());
    EXPECT_EQ(GetStatusMessage().text, "Can't set breakpoints in untitled documents");

    std::string const file = dir.Write("code.c", "x\ny\nz\n");
    Document saved;
    ASSERT_TRUE(saved.Load(file));
    saved.SetCursor(0, 1, false);
    RunCommand(saved, "ToggleBreakpoint", "");
    EXPECT_EQ(MarksOf(breakpoints, file), "1");
    // The two managers keep separate lists, so a breakpoint must not make an entry among the
    // bookmarks.
    EXPECT_TRUE(bookmarks.FindMarkFile(file) == nullptr);
}

} // namespace

// The document list's rules: insertion order, untitled numbers, the most-recently-used
// order, the panel's rows, the window title, and the list of open files kept between runs.
#include "docmanager/DocumentOrder.h"
#include "docmanager/OpenedFiles.h"

#include "tests/support/FakePlatform.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

DocumentSortKey File(std::string folder, std::string name)
{
    return {false, std::move(folder), std::move(name)};
}

TEST(DocumentOrder, NewDocumentsTakeTheirPlace)
{
    std::vector<DocumentSortKey> list;
    auto add = [&](DocumentSortKey key) { list.insert(list.begin() + InsertionIndex(list, key), key); };
    add(File("/src/", "main.c"));
    add(File("/include/", "b.h"));
    add({true, "", "untitled one"});
    add(File("/src/", "Alpha.c"));
    add(File("/SRC/", "x.c")); // another folder: paths are exact, sorting ignores case first
    add({true, "", "untitled two"});
    std::vector<std::string> names;
    for (DocumentSortKey const &key : list)
        names.push_back(key.folder + key.name);
    EXPECT_EQ(names, (std::vector<std::string>{"untitled one", "untitled two", "/include/b.h", "/SRC/x.c",
                                               "/src/Alpha.c", "/src/main.c"}));
}

TEST(DocumentOrder, UntitledNumbersAreTheSmallestFree)
{
    struct Case {
        std::vector<int> inUse;
        int next;
    } const cases[] = {
        {{}, 1}, {{1}, 2}, {{1, 3}, 2}, {{3, 1}, 2}, {{1, 3, 2}, 4}, {{2, 3}, 1}, {{1, 1, 2}, 3},
    };
    for (Case const &c : cases)
        EXPECT_EQ(SmallestFreeUntitledNumber(c.inUse), c.next);
    EXPECT_EQ(UntitledName(2), "*** Untitled ***/002");
}

TEST(DocumentOrder, MostRecentlyUsedPositions)
{
    std::vector<int> const stamps = {3, 0, 5, 1}; // document 2 is the most recent, then 0
    std::vector<int> order;
    for (int k = 0; k < 5; ++k)
        order.push_back(DocumentAtRecentPosition(stamps, k));
    EXPECT_EQ(order, (std::vector<int>{2, 0, 3, 1, 2}));
    EXPECT_EQ(DocumentAtRecentPosition(stamps, -1), 1);
    EXPECT_EQ(DocumentAtRecentPosition({0, 0, 0}, 0), 2); // equal stamps keep index order
    EXPECT_EQ(DocumentAtRecentPosition({}, 0), -1);
}

TEST(DocumentOrder, RowsAndTitle)
{
    std::vector<FileListRow> const rows =
        BuildFileListRows({{"/a", "x.c"}, {"/a", "y.c"}, {"/b", "z.c"}, {"/A", "w.c"}}, 1, 16);
    ASSERT_EQ(rows.size(), 7u);
    std::vector<std::string> texts;
    for (FileListRow const &row : rows)
        texts.push_back((row.docIndex < 0 ? "[" + row.text + "]" : row.text) + (row.selected ? "*" : ""));
    EXPECT_EQ(texts, (std::vector<std::string>{"[/a]", "x.c", "y.c*", "[/b]", "z.c", "[/A]", "w.c"}));
    EXPECT_EQ(rows[6].y, 96);
    EXPECT_EQ(rows[6].docIndex, 3);

    std::string const path = "/a/x.c";
    EXPECT_EQ(WindowTitleFor(nullptr, false, false), "Code Plinket");
    EXPECT_EQ(WindowTitleFor(&path, false, false), "Code Plinket - [/a/x.c]");
    EXPECT_EQ(WindowTitleFor(&path, true, false), "Code Plinket - [/a/x.c *]");
    EXPECT_EQ(WindowTitleFor(&path, false, true), "Code Plinket - [/a/x.c !]");
    EXPECT_EQ(WindowTitleFor(&path, true, true), "Code Plinket - [/a/x.c *!]");
}

TEST(OpenedFiles, AwkwardPathsRoundTrip)
{
    TempDir dir;
    std::vector<OpenedFile> const files = {
        {"/plain/file.c", 0},
        {"/with, comma/and, 12", 7},
        {"/spaces and # hash/notes.txt", 123456},
        {"/" + std::string(4000, 'p') + ".txt", 3},
    };
    std::string error;
    ASSERT_TRUE(WriteOpenedFiles(dir.File("opened_files.prj"), files, error)) << error;
    EXPECT_EQ(ReadOpenedFiles(dir.File("opened_files.prj")), files);

    // Lines without a number, CR LF endings and blank lines, as a hand edit might leave.
    dir.Write("edited.prj", "/no/number\r\n\n/x.c, 5\r\n/y.c,5\n");
    EXPECT_EQ(ReadOpenedFiles(dir.File("edited.prj")),
              (std::vector<OpenedFile>{{"/no/number", 0}, {"/x.c", 5}, {"/y.c,5", 0}}));
    EXPECT_TRUE(ReadOpenedFiles(dir.File("missing.prj")).empty());

    // A path with a line break cannot be kept; the others are.
    ASSERT_TRUE(WriteOpenedFiles(dir.File("nl.prj"), {{"/a\nb", 1}, {"/c", 2}}, error));
    EXPECT_EQ(ReadOpenedFiles(dir.File("nl.prj")), (std::vector<OpenedFile>{{"/c", 2}}));
}

// Two instances writing one list in turn: each keeps the other's files; a file one of them
// opened or closed since its last write is its own to keep or drop.
TEST(OpenedFiles, InstancesWritingInTurnKeepEachOthersFiles)
{
    struct Case {
        char const *name;
        std::vector<OpenedFile> onDisk;
        std::set<std::string> changed;
        std::vector<OpenedFile> ours;
        std::vector<OpenedFile> written;
    };
    std::vector<OpenedFile> const theirs = {{"/t/1.c", 4}, {"/t/2.c", 0}};
    for (Case const &c : {
             Case{"first write", {}, {}, {{"/o/a.c", 1}}, {{"/o/a.c", 1}}},
             Case{"theirs first, ours after", theirs, {}, {{"/o/a.c", 1}}, {theirs[0], theirs[1], {"/o/a.c", 1}}},
             Case{"ours on disk already, new cursor", {{"/o/a.c", 1}, theirs[0]}, {}, {{"/o/a.c", 9}},
                  {theirs[0], {"/o/a.c", 9}}},
             Case{"closed here since the last write", theirs, {"/t/2.c"}, {}, {theirs[0]}},
             Case{"duplicates on disk", {theirs[0], theirs[0]}, {}, {}, {theirs[0]}},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MergeOpenedFiles(c.onDisk, c.changed, c.ours), c.written);
    }

    // Through the file, as the two instances do at their exits.
    TempDir dir;
    std::string const path = dir.File("opened_files.prj");
    std::string error;
    ASSERT_TRUE(UpdateOpenedFiles(path, {}, {{"/a/first.c", 2}}, error)) << error;
    ASSERT_TRUE(UpdateOpenedFiles(path, {"/a/first.c"}, {{"/b/second.c", 5}}, error)) << error; // closed it
    ASSERT_TRUE(UpdateOpenedFiles(path, {}, {{"/a/first.c", 3}}, error)) << error; // still open in the first
    ASSERT_TRUE(UpdateOpenedFiles(path, {}, {{"/b/second.c", 6}}, error)) << error;
    EXPECT_EQ(ReadOpenedFiles(path), (std::vector<OpenedFile>{{"/a/first.c", 3}, {"/b/second.c", 6}}));
}

// A line without a path would open the working folder: it is skipped, with one warning a
// file that names the file and the line.
TEST(OpenedFiles, ALineWithoutAPathIsSkippedWithAWarning)
{
    struct Case {
        char const *contents;
        std::vector<OpenedFile> files;
        char const *firstWarning; // the line named, or none
    } const cases[] = {
        {", 12\n", {}, "At line 1\n"},
        {"/x.c, 5\n, 12\r\n/y.c, 1\n", {{"/x.c", 5}, {"/y.c", 1}}, "At line 2\n"},
        {"\n, 3\n, 4\n", {}, "At line 2\n"},
        {"/a, , 12\n/z.c\n", {{"/a, ", 12}, {"/z.c", 0}}, nullptr}, // the number after the last ", "
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.contents);
        TempDir dir;
        FakePlatform platform;
        std::string const file = dir.Write("opened_files.prj", c.contents);
        EXPECT_EQ(ReadOpenedFiles(file), c.files);
        if (!c.firstWarning) {
            EXPECT_TRUE(platform.m_boxes.empty());
            continue;
        }
        ASSERT_EQ(platform.m_boxes.size(), 1u);
        EXPECT_EQ(platform.m_boxes[0].text.rfind(std::string("In file '") + file + "'\n" + c.firstWarning, 0), 0u)
            << platform.m_boxes[0].text;
    }
}

} // namespace

/*
 * Opens files with MappedFile and compares Size and View with the bytes that were written. One
 * object can be opened again and again: a new Open replaces the earlier contents, and after Close
 * or a failed Open the size is 0. A null View is no sign of failure, since an empty file opens
 * without one; the result of Open or IsOpen tells.
 */
#include "foundation/MappedFile.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

TEST(MappedFile, ReadsWholeFile)
{
    TempDir dir;
    std::string contents;
    for (int i = 0; i < 100000; ++i)
        contents += "line " + std::to_string(i) + "\n";
    // The length 8 is needed (4 + 1 + 3): without it the string would end at the NUL and the test
    // would not cover one.
    contents += std::string("with\0nul", 8);
    std::string const path = dir.Write("big.txt", contents);

    MappedFile file;
    ASSERT_TRUE(file.Open(path)) << file.Error();
    EXPECT_TRUE(file.IsOpen());
    ASSERT_EQ(file.Size(), static_cast<int64_t>(contents.size()));
    EXPECT_EQ(std::string(file.View(), static_cast<size_t>(file.Size())), contents);
    file.Close();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.Size(), 0);
    EXPECT_EQ(file.View(), nullptr);
}

TEST(MappedFile, EmptyFileOpensWithoutView)
{
    TempDir dir;
    MappedFile file;
    ASSERT_TRUE(file.Open(dir.Write("empty", "")));
    EXPECT_EQ(file.Size(), 0);
    // mmap refuses a length of 0, so an empty file has to succeed without a mapping.
    EXPECT_EQ(file.View(), nullptr);
}

TEST(MappedFile, TruncatedAfterOpenKeepsSnapshot)
{
    // A mapped file truncated by another program kills the reader on the next touch.
    TempDir dir;
    std::string const contents(1 << 20, 'q');
    std::string const path = dir.Write("shrinking", contents);
    MappedFile file;
    ASSERT_TRUE(file.Open(path));
    ASSERT_EQ(truncate(path.c_str(), 0), 0);
    // The file has 0 bytes by now, so all 1048576 must come from memory that does not depend on
    // it.
    EXPECT_EQ(std::string(file.View(), static_cast<size_t>(file.Size())), contents);
}

TEST(MappedFile, RefusesWhatIsNotARegularFile)
{
    TempDir dir;
    std::string const fifo = dir.File("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string path;
        char const *error;
    };
    Case const cases[] = {
        {dir.File("missing"), "No such file or directory"},
        {dir.Path(), "Is a directory"},
        {fifo, "Not a regular file"}, // and opening it does not wait for a writer
    };
    for (Case const &c : cases) {
        MappedFile file;
        EXPECT_FALSE(file.Open(c.path)) << c.path;
        EXPECT_FALSE(file.IsOpen());
        EXPECT_EQ(file.Error(), c.error);
    }
}

TEST(MappedFile, ReopenReplacesContents)
{
    TempDir dir;
    MappedFile file;
    ASSERT_TRUE(file.Open(dir.Write("one", "first")));
    ASSERT_TRUE(file.Open(dir.Write("two", "second!")));
    EXPECT_EQ(std::string(file.View(), static_cast<size_t>(file.Size())), "second!");
    // The failure must also drop "second!", or the object would show the contents of another file
    // than the one last asked for.
    EXPECT_FALSE(file.Open(dir.File("missing")));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.Size(), 0);
}

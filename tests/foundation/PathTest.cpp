/*
 * Covers the handling of path text and the file system queries that go with it. NormalisedPath
 * tidies text and works for names that do not exist; Path also anchors relative text at the
 * working directory and splits the result. ParentDirectoryOf and FileNameOf split the text just as
 * typed, so they can be used where links matter. The query tests create real files and
 * directories, and cover what comes back for missing ones.
 */
#include "foundation/FileSystem.h"
#include "foundation/Path.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

TEST(Path, IsRelativePath)
{
    EXPECT_FALSE(IsRelativePath("/"));
    EXPECT_FALSE(IsRelativePath("/home/ann"));
    EXPECT_TRUE(IsRelativePath("home/ann"));
    EXPECT_TRUE(IsRelativePath("./x"));
    EXPECT_TRUE(IsRelativePath(""));
    // Windows forms are ordinary relative names here.
    EXPECT_TRUE(IsRelativePath("C:/Work"));
    // The escapes stand for two backslashes, the server name, one backslash and the share name.
    // Only a leading "/" makes a path absolute.
    EXPECT_TRUE(IsRelativePath("\\\\server\\share"));
}

TEST(Path, NormalisationTable)
{
    struct Case {
        char const *input;
        char const *expected;
    };
    // Each ".." removes the nearest name before it. In "a/../../x" the first one cancels "a" and
    // the second has nothing left, so it stays and gives "../x". In "/a/b/../../.." the third one
    // is dropped, because the root is its own parent.
    Case const cases[] = {
        {"/a/../b", "/b"},
        {"a/../b", "b"},
        {"/a/b/../c", "/a/c"},
        {"/a/b/..", "/a"},
        {"/a/b/../../..", "/"},            // nothing above the root
        {"../x", "../x"},                  // nothing to cancel in a relative path
        {"a/../../x", "../x"},
        {"a/..", "."},
        {"/work/notes..txt", "/work/notes..txt"}, // ".." inside a name is part of the name
        {"/work/..hidden/x..", "/work/..hidden/x.."},
        {"/work/dir/", "/work/dir"},      // trailing "/"
        {"/work/dir///", "/work/dir"},
        {"//work///dir//file", "/work/dir/file"}, // runs of "/", no leading "//"
        {"/work/./dir/.", "/work/dir"},  // "." components
        {"./a/./b", "a/b"},
        {"/.", "/"},
        {"/", "/"},
        {"/Work/File.TXT", "/Work/File.TXT"},     // letter case kept
        {"/work\\dir\\file", "/work\\dir\\file"}, // a backslash is a character of the name
        {"relative/path", "relative/path"},       // no "/" added in front
        {"", ""},
    };
    for (Case const &c : cases) {
        EXPECT_EQ(NormalisedPath(c.input), c.expected) << "input: " << c.input;
        std::string inPlace = c.input;
        NormalisePath(inPlace);
        EXPECT_EQ(inPlace, c.expected);
        // Normal form is a fixed point.
        EXPECT_EQ(NormalisedPath(c.expected), c.expected);
    }
}

TEST(Path, MissingFileKeepsItsSpelling)
{
    TempDir dir;
    std::string const typed = dir.Path() + "/No/Such/FILE.Txt";
    // Only the trailing "/" goes. The letter case stays as typed although there is no file on disk
    // to take the spelling from.
    EXPECT_EQ(NormalisedPath(typed + "/"), typed);
    EXPECT_EQ(Path(typed).Full(), typed);
}

TEST(Path, Splits)
{
    struct Case {
        char const *input;
        char const *full, *directory, *name, *extension;
    };
    // Directory keeps its final "/", so Directory followed by Name gives Full in each row. The
    // extension is what follows the last dot of the name, without the dot; it is empty when that
    // dot is the first or the last character.
    Case const cases[] = {
        {"/home/ann/notes.txt", "/home/ann/notes.txt", "/home/ann/", "notes.txt", "txt"},
        {"/file", "/file", "/", "file", ""},
        {"/", "/", "/", "", ""},
        {"/my.dir/readme", "/my.dir/readme", "/my.dir/", "readme", ""}, // a dot in a directory is not an extension
        {"/a/archive.tar.gz", "/a/archive.tar.gz", "/a/", "archive.tar.gz", "gz"},
        {"/a/.bashrc", "/a/.bashrc", "/a/", ".bashrc", ""},
        {"/a/Makefile.", "/a/Makefile.", "/a/", "Makefile.", ""},
        {"//a/./b/../C.CPP/", "/a/C.CPP", "/a/", "C.CPP", "CPP"},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.input);
        Path const path(c.input);
        EXPECT_EQ(path.Full(), c.full);
        EXPECT_EQ(path.Directory(), c.directory);
        EXPECT_EQ(path.Name(), c.name);
        EXPECT_EQ(path.Extension(), c.extension);
    }
}

TEST(Path, RelativeTextIsAnchoredAtCurrentDirectory)
{
    TempDir dir;
    // Given a null buffer, getcwd allocates one, which the test has to free.
    char *previous = getcwd(nullptr, 0);
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    // Both paths are built while the temporary directory is current and examined after the change
    // back, so the anchoring has to happen in the constructor.
    Path const path("sub/../x.c");
    Path const dotted("./../here");
    ASSERT_EQ(chdir(previous), 0);
    free(previous);
    EXPECT_EQ(path.Full(), dir.Path() + "/x.c");
    EXPECT_EQ(path.Directory(), dir.Path() + "/");
    // The ".." climbs out of the temporary directory: from /tmp/t the result is /tmp/here.
    EXPECT_EQ(dotted.Full(), NormalisedPath(dir.Path() + "/../here"));
}

TEST(FileSystem, Queries)
{
    TempDir dir;
    std::string const file = dir.Write("f.txt", "12345");
    EXPECT_TRUE(FileExists(file));
    // A directory counts as existing too, so this query alone does not tell that a path can be
    // read as a file.
    EXPECT_TRUE(FileExists(dir.Path()));
    EXPECT_FALSE(FileExists(dir.File("missing")));
    EXPECT_EQ(FileSize(file), 5);
    // A missing file gives the same 0 as an empty one; callers who need the difference have to ask
    // FileExists.
    EXPECT_EQ(FileSize(dir.File("missing")), 0);

    EXPECT_FALSE(IsReadOnly(file));
    // A missing file is not read-only, so a save to a new name is not refused on this ground.
    EXPECT_FALSE(IsReadOnly(dir.File("missing")));
    // No write bit at all is read-only even for root, who could still write it.
    ASSERT_EQ(chmod(file.c_str(), 0444), 0);
    EXPECT_TRUE(IsReadOnly(file));
    ASSERT_EQ(chmod(file.c_str(), 0644), 0);
}

TEST(FileSystem, SizeBeyondFourGigabytes)
{
    TempDir dir;
    std::string const file = dir.Write("sparse", "");
    // 5368709127 bytes. Cut to 32 bits this would be 1073741831, so a narrow type anywhere on the
    // way shows. The shift needs the 64-bit operand, as 5 << 30 does not fit an int.
    int64_t const size = (int64_t{5} << 30) + 7;
    // Extending with truncate leaves a hole, so the file takes almost no disk space.
    ASSERT_EQ(truncate(file.c_str(), size), 0);
    EXPECT_EQ(FileSize(file), size);
}

TEST(FileSystem, CreateDirectoryRecursive)
{
    TempDir dir;
    // The doubled and the trailing "/" must not count as directories with empty names.
    std::string const deep = dir.Path() + "/a/b//c/";
    EXPECT_TRUE(CreateDirectoryRecursive(deep, 0700));
    struct stat info {};
    ASSERT_EQ(stat((dir.Path() + "/a/b/c").c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // The mode passed in leaves nothing for group and others, and a usual umask can only take more
    // bits away.
    EXPECT_EQ(info.st_mode & 0077, 0u);
    // An existing directory is fine; a file in the way is not.
    EXPECT_TRUE(CreateDirectoryRecursive(dir.Path() + "/a/b"));
    std::string const file = dir.Write("file", "x");
    EXPECT_FALSE(CreateDirectoryRecursive(file));
    // A plain file cannot have anything below it, so the failure comes from a component in the
    // middle of the path.
    EXPECT_FALSE(CreateDirectoryRecursive(file + "/below"));
    EXPECT_FALSE(CreateDirectoryRecursive(""));
}

TEST(PathText, ParentDirectoryAndFileNameAsTyped)
{
    struct {
        char const *path;
        char const *parent;
        char const *name;
    } const cases[] = {
        {"/home/ann/notes.txt", "/home/ann", "notes.txt"},
        {"/notes.txt", "/", "notes.txt"},
        {"notes.txt", ".", "notes.txt"},
        {"a/link/../x", "a/link/..", "x"}, // not normalised: a link's target may differ
        {"dir/", "dir", ""},
    };
    // A trailing "/" is taken literally: "dir/" has the parent "dir" and an empty name, where
    // NormalisedPath would drop the "/" first.
    for (auto const &c : cases) {
        EXPECT_EQ(ParentDirectoryOf(c.path), c.parent) << c.path;
        EXPECT_EQ(FileNameOf(c.path), c.name) << c.path;
    }
}

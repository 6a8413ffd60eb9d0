// Files past 4 GB, made sparse so that they cost the disk almost nothing: they open, the
// end and a line past the 4 GB mark take typing, and a copy saves back every other byte
// as it was (checked with cmp around the changes). A line too long to hold is refused with
// its reason.
#include "tests/document/EditingTestSupport.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int64_t kLineBytes = 1 << 20; // lines of NUL bytes, a line feed ending each
constexpr int64_t kHoleEnd = (int64_t(4) << 30) + (int64_t(300) << 20);
constexpr char kLastLine[] = "the last line of the file";

// "first line", then lines of NULs (holes) up to past 4 GB, each ending just before a
// multiple of kLineBytes, then the last line.
bool WriteSparseFile(std::string const &path)
{
    int const fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    bool ok = pwrite(fd, "first line\n", 11, 0) == 11;
    for (int64_t at = kLineBytes - 1; ok && at < kHoleEnd; at += kLineBytes)
        ok = pwrite(fd, "\n", 1, at) == 1;
    std::string const last = std::string(kLastLine) + "\n";
    ok = ok && pwrite(fd, last.data(), last.size(), kHoleEnd) == static_cast<ssize_t>(last.size());
    return close(fd) == 0 && ok;
}

int64_t SizeOf(std::string const &path)
{
    struct stat status {};
    return stat(path.c_str(), &status) == 0 ? static_cast<int64_t>(status.st_size) : -1;
}

std::string BytesAt(std::string const &path, int64_t at, size_t count)
{
    std::string bytes(count, '\0');
    int const fd = open(path.c_str(), O_RDONLY);
    ssize_t const got = fd >= 0 ? pread(fd, bytes.data(), count, at) : -1;
    if (fd >= 0)
        close(fd);
    bytes.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return bytes;
}

// cmp on [from, from + count) of both files (the same place in each): true when equal.
bool SameRegion(std::string const &a, int64_t fromA, std::string const &b, int64_t fromB, int64_t count)
{
    std::string const skips = std::to_string(fromA) + ":" + std::to_string(fromB);
    ProcessResult const result =
        RunProcess({"/usr/bin/env", "cmp", "-i", skips, "-n", std::to_string(count), a, b});
    if (result.exitStatus != 0)
        ADD_FAILURE() << "cmp " << result.exitStatus << ": " << result.output << result.errors;
    return result.exitStatus == 0;
}

TEST(DocumentBigFile, AFileOver4GBOpensTakesTypingAndSavesACopy)
{
    ScopedDocumentSettings settings;
    TempDir directory("plinket-bigfile");
    std::string const original = directory.File("sparse.txt");
    ASSERT_TRUE(WriteSparseFile(original));
    int64_t const size = SizeOf(original);
    ASSERT_GT(size, int64_t(4) << 30);

    Document doc;
    ASSERT_TRUE(doc.Load(original)) << doc.GetLoadError();
    int const lines = doc.LineCount();
    EXPECT_EQ(lines, static_cast<int>(kHoleEnd / kLineBytes) + 3); // the empty line after the last break
    EXPECT_TRUE(doc.GetLine(lines - 2) == kLastLine) << doc.LineLength(lines - 2) << " bytes";
    EXPECT_EQ(doc.LineLength(lines - 3), kLineBytes - 1);
    EXPECT_EQ(doc.GetFileSize(), size);

    // Typing at the end, and at the start of a line that lies past 4 GB in the file.
    RunCommand(doc, "CursorBottom", "");
    RunCommand(doc, "Type", "end");
    // Line k > 1 starts at (k - 1) * kLineBytes.
    int const farLine = static_cast<int>((int64_t(4) << 30) / kLineBytes) + 100;
    int64_t const farOffset = int64_t(farLine - 1) * kLineBytes;
    doc.SetCursor(0, farLine, false);
    RunCommand(doc, "Type", "mid");

    std::string const copy = directory.File("copy.txt");
    ASSERT_TRUE(doc.WriteLines(copy)) << doc.GetSaveError();
    ASSERT_EQ(SizeOf(copy), size + 6);
    EXPECT_TRUE(SameRegion(original, 0, copy, 0, farOffset)) << "before the line past 4 GB";
    EXPECT_EQ(BytesAt(copy, farOffset, 3), "mid");
    EXPECT_TRUE(SameRegion(original, farOffset, copy, farOffset + 3, size - farOffset)) << "after it";
    EXPECT_EQ(BytesAt(copy, size + 3, 3), "end");
    unlink(copy.c_str());
}

TEST(DocumentBigFile, ALineOver2GBIsRefusedWithItsReason)
{
    TempDir directory("plinket-bigfile");
    std::string const path = directory.File("one-line.bin");
    int const fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(pwrite(fd, "x", 1, (int64_t(2) << 30) + 4096), 1);
    ASSERT_EQ(close(fd), 0);

    Document doc;
    EXPECT_FALSE(doc.Load(path));
    EXPECT_NE(doc.GetLoadError().find("longer than 2 GB"), std::string::npos) << doc.GetLoadError();
    EXPECT_FALSE(doc.Save());
}

} // namespace

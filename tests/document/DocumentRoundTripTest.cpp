// Bytes in, lines and line-ending mode, bytes back out: nothing the user did not change
// may change on disk.
#include "tests/document/DocumentTestSupport.h"

#include "tests/support/FakePlatform.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// Writes each row's bytes to a temporary file, loads it into a Document, checks the lines,
// line-ending mode and size it got, then saves without an edit and compares the file with the
// expected bytes. The table of rows feeds one parameterised test, so a new case needs only a new
// row. A separate test does the same with a generated line of ten megabytes, too big for a
// readable row.
struct RoundTripCase {
    char const *name;
    std::string input;
    std::vector<std::string> lines;
    int lineEnding;
    std::string output; // what a save writes back
};

std::string Repeat(char c, size_t count)
{
    return std::string(count, c);
}

std::vector<RoundTripCase> Cases()
{
    constexpr int kLf = Document::kLineEndingUnix;
    constexpr int kCrLf = Document::kLineEndingDos;
    // The length is given because a string built from a bare literal would end at the NUL and hold
    // just "a".
    std::string const nul("a\0b\nc", 5);
    std::string const longLine = Repeat('x', 5000);
    std::string const hugeLine = Repeat('y', 1000000);
    // The CR of a CR LF pair is the last byte of the first 64 KiB read.
    std::string const split = Repeat('a', 65535) + "\r\nb";
    // Only LF and CR LF split lines, so a final break gives an empty last line and a lone CR stays
    // text: "a\r\r\nb" becomes "a\r" and "b". MixedWithFinalBreaks has two CR LF against one LF
    // and so counts as CR LF.
    return {
        {"CrLf", "a\r\nb", {"a", "b"}, kCrLf, "a\r\nb"},
        {"LfWithFinalBreak", "a\nb\n", {"a", "b", ""}, kLf, "a\nb\n"},
        {"CrLfWithFinalBreak", "a\r\nb\r\n", {"a", "b", ""}, kCrLf, "a\r\nb\r\n"},
        // Without a line break a file takes the Linux convention.
        {"NoFinalBreak", "abc", {"abc"}, kLf, "abc"},
        {"Empty", "", {""}, kLf, ""},
        {"OnlyLf", "\n", {"", ""}, kLf, "\n"},
        {"OnlyCrLf", "\r\n", {"", ""}, kCrLf, "\r\n"},
        {"LoneCr", "a\rb\nc", {"a\rb", "c"}, kLf, "a\rb\nc"},
        {"OnlyCr", "\r", {"\r"}, kLf, "\r"},
        {"CrBeforeCrLf", "a\r\r\nb", {"a\r", "b"}, kCrLf, "a\r\r\nb"},
        {"Nul", nul, {std::string("a\0b", 3), "c"}, kLf, nul},
        {"HighBytes", "\xff\xe9\n\x80\x81", {"\xff\xe9", "\x80\x81"}, kLf, "\xff\xe9\n\x80\x81"},
        {"Line5000", longLine + "\nz", {longLine, "z"}, kLf, longLine + "\nz"},
        {"Line1000000", hugeLine + "\r\nz\r\n", {hugeLine, "z", ""}, kCrLf, hugeLine + "\r\nz\r\n"},
        {"CrLfAcrossReadBoundary", split, {Repeat('a', 65535), "b"}, kCrLf, split},
        // Mixed endings: the kind most breaks use is the document's; every line keeps its own.
        {"MostlyCrLfLastLf", "a\r\nb\r\nc\nd", {"a", "b", "c", "d"}, kCrLf, "a\r\nb\r\nc\nd"},
        {"MostlyLfLastCrLf", "a\nb\nc\r\nd", {"a", "b", "c", "d"}, kLf, "a\nb\nc\r\nd"},
        {"TieTakesLastKind", "a\nb\r\nc", {"a", "b", "c"}, kCrLf, "a\nb\r\nc"},
        {"TieTakesLastKindLf", "a\r\nb\nc", {"a", "b", "c"}, kLf, "a\r\nb\nc"},
        {"MixedWithFinalBreaks", "a\r\nb\n\r\n", {"a", "b", "", ""}, kCrLf, "a\r\nb\n\r\n"},
    };
}

class RoundTrip : public ::testing::TestWithParam<RoundTripCase> {
protected:
    WatcherForTest m_files;
    TempDir m_dir;
    FakePlatform m_platform;
};

TEST_P(RoundTrip, LoadsLinesAndSavesTheSameBytes)
{
    RoundTripCase const &c = GetParam();
    std::string const path = m_dir.Write("file.txt", c.input);
    Document document;
    ASSERT_TRUE(document.Load(path));
    EXPECT_EQ(document.GetLoadState(), LoadState::Complete);
    EXPECT_EQ(LinesOf(document), c.lines);
    EXPECT_EQ(document.GetLineEnding(), c.lineEnding);
    EXPECT_FALSE(document.IsModified());
    // The size counts bytes on disk, so it includes both bytes of a CR LF, which the lines no
    // longer show.
    EXPECT_EQ(document.GetFileSize(), static_cast<int64_t>(c.input.size()));

    ASSERT_TRUE(document.Save()) << document.GetSaveError();
    EXPECT_EQ(ReadFileBytes(path), c.output);
    EXPECT_EQ(document.GetFileSize(), static_cast<int64_t>(c.output.size()));
}

INSTANTIATE_TEST_SUITE_P(Bytes, RoundTrip, ::testing::ValuesIn(Cases()),
                         [](auto const &info) { return std::string(info.param.name); });

TEST(RoundTripLarge, TenMegabyteLineStaysOneLine)
{
    WatcherForTest files;
    TempDir dir;
    std::string bytes(10 * 1024 * 1024, 'q');
    // The stride of 997 shares no factor with 251, so the values 0 to 250 all turn up along the
    // line.
    for (size_t i = 0; i < bytes.size(); i += 997) {
        char const c = static_cast<char>(i % 251); // NULs and CRs among them, never a LF
        bytes[i] = c == '\n' ? '\r' : c;
    }
    // A CR as the last byte would pair with the LF added next and be taken out of the line as part
    // of its break.
    bytes.back() = 'q';
    bytes += "\nend";
    std::string const path = dir.Write("big.txt", bytes);
    Document document;
    ASSERT_TRUE(document.Load(path));
    ASSERT_EQ(document.LineCount(), 2);
    EXPECT_EQ(document.LineLength(0), 10 * 1024 * 1024);
    ASSERT_TRUE(document.Save());
    // Comparing inside EXPECT_TRUE keeps a failure from printing both ten-megabyte strings.
    EXPECT_TRUE(ReadFileBytes(path) == bytes);
}

} // namespace

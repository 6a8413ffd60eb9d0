/*
 * Checks search and replace on real files in a temporary folder. The Replace helper compiles a
 * pattern, runs a FileReplacer on the path and gathers its result, count and error text together
 * with what is on disk afterwards. The tests compare that with the expected bytes, and some also
 * look at the file's mode, inode and time or at the folder's list of names. Failures are injected
 * through a setting shared with the file rewriter, so it has to be reset after use.
 */
#include "document/TextSearchFileReplacer.h"
#include "foundation/FileRewriter.h"

#include "tests/support/TempDir.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

struct Outcome {
    bool ok;
    std::string content;
    int64_t replacements;
    std::string error;
};

// The content is read back from disk even when the replacement failed, so a test can check that
// the original is still whole.
Outcome Replace(std::string const &path, std::string const &pattern, unsigned flags, std::string const &replacement,
                bool wholeWord = false)
{
    auto regex = CompileSearchRegex(pattern, flags);
    EXPECT_TRUE(regex) << pattern;
    FileReplacer replacer;
    Outcome outcome{false, "", 0, ""};
    // The template is told how many groups the pattern has, which lets it drop references to
    // others: with "(a)b", the replacement "[\1\5]" gives "[a]". If the file can't be opened, ok
    // stays false and the error text tells why.
    if (replacer.Open(path))
        outcome.ok = replacer.ReplaceAll(*regex, ReplacementTemplate(replacement, regex->CaptureCount()), wholeWord);
    outcome.content = ReadFileBytes(path);
    outcome.replacements = replacer.Replacements();
    outcome.error = replacer.ErrorText();
    return outcome;
}

// The word struct is needed because the function stat hides the type of the same name.
struct stat StatOf(std::string const &path)
{
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0);
    return info;
}

// Sets the failure for one scope. The destructor clears it even when the scope is left early, so
// that it can't reach later tests.
struct InjectedFailure {
    explicit InjectedFailure(RewriteFailure failure) { SetRewriteFailureForTesting(failure); }
    ~InjectedFailure() { SetRewriteFailureForTesting(RewriteFailure::None); }
};

} // namespace

TEST(SearchFileReplacer, ReplaceTable)
{
    constexpr unsigned kRegex = SearchRegularExpression;
    constexpr unsigned kText = SearchPlainText;
    // Matching goes line by line without the breaks, which is why "\s+$" can't join lines. Empty
    // matches count too: "a*" on "baa" matches empty before the b, then "aa", then empty at the
    // end, giving "XbXX" and a count of 3. In a replacement "\0" stands for the whole match, also
    // when the pattern is plain text.
    struct {
        char const *name;
        std::string content;
        std::string pattern;
        unsigned flags;
        std::string replacement;
        bool wholeWord;
        std::string expected;
        int64_t replacements;
    } const cases[] = {
        {"each line keeps its own break", "a1\r\nb1\nc1\r\nd1", "1", kText, "22", false, "a22\r\nb22\nc22\r\nd22", 4},
        {"\\s+$ keeps the lines", "a  \r\nb\t\n\nc \n", "\\s+$", kRegex, "", false, "a\r\nb\n\nc\n", 3},
        {"^a only at line starts", "aaa\naXa\r\n", "^a", kRegex, "b", false, "baa\nbXa\r\n", 2},
        {"$ at each line end, before CR LF", "x\r\ny\n", "$", kRegex, ";", false, "x;\r\ny;\n", 2},
        {"empty matches move on", "ab\n", "x*", kRegex, "-", false, "-a-b-\n", 3},
        {"a* after a non-empty match", "baa", "a*", kRegex, "X", false, "XbXX", 3},
        {"back references", "k1=v1\nk2 = v2\n", "(\\w+)\\s*=\\s*(\\w+)", kRegex, "\\2:\\1", false,
         "v1:k1\nv2:k2\n", 2},
        {"unknown group dropped", "ab", "(a)b", kRegex, "[\\1\\5]", false, "[a]", 1},
        {"whole word", "cat concat cat_ cat", "cat", kText, "dog", true, "dog concat cat_ dog", 2},
        {"caseless", "Foo fOO\n", "foo", kText | SearchCaseless, "bar", false, "bar bar\n", 2},
        {"metacharacters in plain text", "a.b axb", "a.b", kText, "\\0!", false, "a.b! axb", 1},
        {"NUL bytes pass through", std::string("x\0x\n\0", 5), "x", kText, "y", false, std::string("y\0y\n\0", 5), 2},
        {"lone CR stays text", "a\rb\n", "\\r", kRegex, "|", false, "a|b\n", 1},
        {"no break at the end added", "end", "d", kText, "D", false, "enD", 1},
        {"growing replacement", "aaa", "a", kText, "aa", false, "aaaaaa", 3},
    };
    TempDir dir;
    for (auto const &c : cases) {
        std::string const path = dir.Write("case.txt", c.content);
        Outcome const outcome = Replace(path, c.pattern, c.flags, c.replacement, c.wholeWord);
        EXPECT_TRUE(outcome.ok) << c.name << ": " << outcome.error;
        EXPECT_EQ(outcome.content, c.expected) << c.name;
        EXPECT_EQ(outcome.replacements, c.replacements) << c.name;
    }
}

TEST(SearchFileReplacer, LongLinesAreNotCut)
{
    // The matches sit at the two ends of a line of 10002 bytes, so the last one is found only if
    // the line is read through to its end. The second line has no break, and none may be added.
    std::string const longLine = "a" + std::string(10000, 'b') + "a";
    TempDir dir;
    std::string const path = dir.Write("long.txt", longLine + "\r\n" + longLine);
    Outcome const outcome = Replace(path, "^a|a$", SearchRegularExpression, "<>");
    ASSERT_TRUE(outcome.ok) << outcome.error;
    std::string const replaced = "<>" + std::string(10000, 'b') + "<>";
    EXPECT_EQ(outcome.content, replaced + "\r\n" + replaced);
}

TEST(SearchFileReplacer, BigFileAcrossBlocks)
{
    std::string text;
    std::string expected;
    // Every tenth row ends in "old", which makes 10000 matches. Those rows have even numbers and
    // so end in CR LF: "row 10 old" must match "old$" before the CR. The text is over a megabyte,
    // and the breaks alternate so that a wrong one would show.
    for (int i = 0; i < 100000; ++i) {
        std::string const line = "row " + std::to_string(i) + (i % 10 == 0 ? " old" : " keep");
        std::string const eol = i % 2 ? "\n" : "\r\n";
        text += line + eol;
        expected += (i % 10 == 0 ? "row " + std::to_string(i) + " new" : line) + eol;
    }
    TempDir dir;
    std::string const path = dir.Write("big.txt", text);
    Outcome const outcome = Replace(path, "old$", SearchRegularExpression, "new");
    ASSERT_TRUE(outcome.ok) << outcome.error;
    EXPECT_EQ(outcome.replacements, 10000);
    EXPECT_TRUE(outcome.content == expected);
}

TEST(SearchFileReplacer, NoMatchLeavesTheFileAlone)
{
    TempDir dir;
    std::string const path = dir.Write("same.txt", "nothing to see\n");
    // Gives the file a fixed time in the past, so that a rewrite would show as a newer one.
    timespec const times[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    struct stat const before = StatOf(path);

    Outcome const outcome = Replace(path, "absent", SearchPlainText, "x");
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.replacements, 0);
    struct stat const after = StatOf(path);
    // The same inode means the file wasn't swapped for a new one, and the same time means it
    // wasn't written in place.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(ListDirectoryNames(dir.Path()), std::vector<std::string>{"same.txt"});
}

TEST(SearchFileReplacer, KeepsModeAndLeavesOtherTmpFilesAlone)
{
    TempDir dir;
    std::string const path = dir.Write("notes.txt", "old\n");
    // A neighbour with an obvious name for a temporary file: the rewrite must neither overwrite
    // nor remove it.
    std::string const users = dir.Write("notes.txt.tmp", "the user's own file\n");
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);

    Outcome const outcome = Replace(path, "old", SearchPlainText, "new");
    ASSERT_TRUE(outcome.ok) << outcome.error;
    EXPECT_EQ(outcome.content, "new\n");
    // The rewrite puts a new file in place of the old, so the mode has to be carried over to it.
    EXPECT_EQ(StatOf(path).st_mode & 07777, 0640u);
    EXPECT_EQ(ReadFileBytes(users), "the user's own file\n");
    EXPECT_EQ(ListDirectoryNames(dir.Path()), (std::vector<std::string>{"notes.txt", "notes.txt.tmp"}));
}

TEST(SearchFileReplacer, FailureBeforeTheRenameLeavesTheOriginal)
{
    // Fails the rewrite at one step after another, up to the rename itself. Until the rename
    // succeeds the old file must stay untouched, and the temporary one must be cleaned up.
    for (RewriteFailure failure : {RewriteFailure::Create, RewriteFailure::Write, RewriteFailure::Fsync,
                                   RewriteFailure::Close, RewriteFailure::Rename}) {
        TempDir dir;
        std::string const path = dir.Write("keep.txt", "old old\n");
        Outcome outcome;
        {
            InjectedFailure const inject(failure);
            outcome = Replace(path, "old", SearchPlainText, "new");
        }
        EXPECT_FALSE(outcome.ok) << static_cast<int>(failure);
        // Searching backwards from position 0 can only match at the start, so this checks that the
        // message begins with this text.
        EXPECT_EQ(outcome.error.rfind("Couldn't replace in file " + path, 0), 0u) << outcome.error;
        EXPECT_EQ(outcome.content, "old old\n");
        EXPECT_EQ(ListDirectoryNames(dir.Path()), std::vector<std::string>{"keep.txt"});
    }
}

TEST(SearchFileReplacer, ReadOnlyFileIsRefused)
{
    TempDir dir;
    std::string const path = dir.Write("locked.txt", "old\n");
    // A rename needs write permission on the folder, not on the file, so it alone wouldn't stop a
    // read-only file from being replaced. The refusal has to come from a check of the file.
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    Outcome const outcome = Replace(path, "old", SearchPlainText, "new");
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.error.rfind("Couldn't replace in file " + path, 0), 0u) << outcome.error;
    EXPECT_EQ(outcome.content, "old\n");
}

TEST(SearchFileReplacer, MatchingErrorLeavesTheFileUnchanged)
{
    TempDir dir;
    // The first line matches and is replaced before the second makes the pattern try a huge number
    // of ways to split 64 a's ahead of the b. The matcher gives up at its limit, and the
    // replacement already made must not reach the file.
    std::string const content = "aaa\n" + std::string(64, 'a') + "b\n";
    std::string const path = dir.Write("bad.txt", content);
    Outcome const outcome = Replace(path, "(a+)+$", SearchRegularExpression, "x");
    EXPECT_FALSE(outcome.ok);
    EXPECT_NE(outcome.error.find("limit"), std::string::npos) << outcome.error;
    EXPECT_EQ(outcome.content, content);
    EXPECT_EQ(ListDirectoryNames(dir.Path()), std::vector<std::string>{"bad.txt"});
}

TEST(SearchFileReplacer, MissingFile)
{
    TempDir dir;
    FileReplacer replacer;
    // A missing file is reported by Open itself, with a message of its own that names the path.
    EXPECT_FALSE(replacer.Open(dir.File("gone.txt")));
    EXPECT_EQ(replacer.ErrorText(), "Couldn't open file " + dir.File("gone.txt"));
}

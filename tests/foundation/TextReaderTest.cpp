/*
 * Checks how TextFileReader cuts a file into lines and a line into tokens, by writing small files
 * into a TempDir and reading them back. ReadLine makes the next line current, and NextToken then
 * hands out its pieces until it returns null; the helpers Tokens and ReadAll wrap these two loops.
 * Quotes, separators, line endings and line numbers come first, then files that cannot be read,
 * and last the line length limit with its two outcomes, a skipped line with a warning or the end
 * of the process.
 */
#include "foundation/TextReader.h"

#include "tests/support/FakePlatform.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Uses up the current line, so a second call on the same line gives an empty list. Each token is
// copied into a string of its own, so the result does not depend on the reader afterwards.
std::vector<std::string> Tokens(TextReader &reader)
{
    std::vector<std::string> tokens;
    while (char const *token = reader.NextToken())
        tokens.push_back(token);
    return tokens;
}

// Every line of the file as its tokens.
std::vector<std::vector<std::string>> ReadAll(TextFileReader &reader)
{
    // A blank or comment line adds an empty entry, so the size of the result is the number of
    // lines ReadLine returned.
    std::vector<std::vector<std::string>> lines;
    while (reader.ReadLine())
        lines.push_back(Tokens(reader));
    return lines;
}

using Lines = std::vector<std::vector<std::string>>;

} // namespace

TEST(TextReader, TokenTable)
{
    struct Case {
        char const *line;
        char const *separators; // nullptr: the default " \t\n\r:,"
        std::vector<std::string> tokens;
    };
    // Quotes stay part of the token and shield separators inside them. A backslash before "#" is
    // dropped, while one before a quote is kept. Neighbouring separators never give an empty
    // token, as "a,,b" shows, and setting separators replaces the default set: with "," alone,
    // "one two" stays whole.
    Case const cases[] = {
        {"key=Ctrl+S: object=DocView", nullptr, {"key=Ctrl+S", "object=DocView"}},
        // A quote opens a quoted part also in the middle of a token.
        {"label=\"Save As\" key=A", nullptr, {"label=\"Save As\"", "key=A"}},
        {"\"a b\"c d", nullptr, {"\"a b\"", "d"}}, // the character after the closing quote goes
        {"text \\# not a comment # comment", nullptr, {"text", "#", "not", "a", "comment"}},
        {"# only a comment", nullptr, {}},
        {"", nullptr, {}},
        {"  \t ,: ", nullptr, {}},
        {"a\\\"b c", nullptr, {"a\\\"b", "c"}},      // an escaped quote opens nothing
        {"\"open to the end", nullptr, {"\"open to the end"}},
        {"\"starts quoted\" next", nullptr, {"\"starts quoted\"", "next"}},
        {"one two,three", ",", {"one two", "three"}},
        {"a,,b", ",", {"a", "b"}},
        {"x=1 y=2", " ", {"x=1", "y=2"}},
        {"name=\"a:b, c\",next", ",", {"name=\"a:b, c\"", "next"}},
        // A closing quote that ends the line leaves nothing to read past.
        {"title=\"Find in files\"", nullptr, {"title=\"Find in files\""}},
        {"\"\"", nullptr, {"\"\""}},
    };
    TempDir dir;
    for (Case const &c : cases) {
        SCOPED_TRACE(c.line);
        TextFileReader reader(dir.Write("case.txt", std::string(c.line) + "\n"));
        ASSERT_TRUE(reader.IsOpen());
        if (c.separators)
            reader.SetSeparators(c.separators);
        // Succeeds even for the empty row, whose file is a single line break: a blank line is
        // still a line.
        ASSERT_TRUE(reader.ReadLine());
        EXPECT_EQ(Tokens(reader), c.tokens);
        EXPECT_FALSE(reader.HasMoreTokens());
        EXPECT_EQ(reader.NextToken(), nullptr); // asking again stays at the end
        // The final line break ends the only line and does not begin another.
        EXPECT_FALSE(reader.ReadLine());
    }
}

TEST(TextReader, HasMoreTokens)
{
    TempDir dir;
    TextFileReader reader(dir.Write("t.txt", "a \"b c\" \t\n"));
    ASSERT_TRUE(reader.ReadLine());
    // Asking does not consume anything; the next call still returns "a".
    EXPECT_TRUE(reader.HasMoreTokens());
    EXPECT_STREQ(reader.NextToken(), "a");
    EXPECT_TRUE(reader.HasMoreTokens());
    EXPECT_STREQ(reader.NextToken(), "\"b c\"");
    EXPECT_FALSE(reader.HasMoreTokens()); // only separators remain
    EXPECT_EQ(reader.NextToken(), nullptr);
}

TEST(TextReader, CrLfReadsLikeLf)
{
    std::string const lf = "key=Ctrl+S object=DocView\nname=\"Save As\"\n\n# comment\nlast=1";
    std::string crlf;
    for (char c : lf)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    // Only the CR LF text ends in a line break; both must still read as five lines.
    crlf += "\r\n";

    TempDir dir;
    // Neither set contains CR, so a CR left on a line would show up in its last token, as in
    // "DocView\r".
    for (char const *separators : {" ", ","}) {
        SCOPED_TRACE(separators);
        TextFileReader lfReader(dir.Write("lf.txt", lf));
        TextFileReader crlfReader(dir.Write("crlf.txt", crlf));
        lfReader.SetSeparators(separators);
        crlfReader.SetSeparators(separators);
        Lines const expected = ReadAll(lfReader);
        EXPECT_EQ(ReadAll(crlfReader), expected);
        // Guards against both readers agreeing only because they read nothing.
        EXPECT_EQ(expected.size(), 5u);
        EXPECT_EQ(crlfReader.GetLineNumber(), 5);
    }
}

TEST(TextReader, LastLineWithoutLineBreakAndLineNumbers)
{
    TempDir dir;
    TextFileReader reader(dir.Write("t.txt", "one\n\ntwo three"));
    EXPECT_EQ(reader.GetFileName(), dir.File("t.txt"));
    // Zero until the first line is read, so numbers given in messages start at 1.
    EXPECT_EQ(reader.GetLineNumber(), 0);
    ASSERT_TRUE(reader.ReadLine());
    EXPECT_EQ(reader.GetLineNumber(), 1);
    ASSERT_TRUE(reader.ReadLine());
    // The blank second line has no tokens but is counted, which is why the next one is number 3.
    EXPECT_EQ(Tokens(reader), std::vector<std::string>{});
    ASSERT_TRUE(reader.ReadLine());
    EXPECT_EQ(reader.GetLineNumber(), 3);
    EXPECT_EQ(Tokens(reader), (std::vector<std::string>{"two", "three"}));
    EXPECT_FALSE(reader.ReadLine());
    // Reading on after the end keeps failing and does not start over.
    EXPECT_FALSE(reader.ReadLine());
}

TEST(TextReader, MissingFileIsNotOpen)
{
    TempDir dir;
    TextFileReader reader(dir.File("missing.txt"));
    EXPECT_FALSE(reader.IsOpen());
    EXPECT_FALSE(reader.ReadLine());
    EXPECT_EQ(reader.NextToken(), nullptr);
    // On Linux a directory can be opened for reading and fails only when it is read, so a
    // successful open alone does not prove there is a file.
    TextFileReader directory(dir.Path());
    EXPECT_FALSE(directory.IsOpen());
}

TEST(TextReader, LongLinesUpToTheLimitAreReadWhole)
{
    TempDir dir;
    std::string const limit(TextFileReader::kDefaultMaxLineLength, 'x');
    std::string const longer(300000, 'y');
    // The CR of a CR LF ending does not count towards the limit; lines cross read chunks.
    TextFileReader reader(dir.Write("long.txt", std::string(300, 'a') + "\n" + limit + "\r\n" + limit + " tail\n"));
    // Needed for the third line, which is the limit plus the 5 characters of " tail".
    reader.SetMaxLineLength(0); // no limit
    ASSERT_TRUE(reader.ReadLine());
    EXPECT_EQ(Tokens(reader), std::vector<std::string>{std::string(300, 'a')});
    ASSERT_TRUE(reader.ReadLine());
    EXPECT_EQ(Tokens(reader), std::vector<std::string>{limit});
    ASSERT_TRUE(reader.ReadLine());
    EXPECT_EQ(Tokens(reader), (std::vector<std::string>{limit, "tail"}));

    TextFileReader unlimited(dir.Write("longer.txt", "first\n" + longer + "\nafter\n"));
    unlimited.SetMaxLineLength(0);
    EXPECT_EQ(ReadAll(unlimited), (Lines{{"first"}, {longer}, {"after"}}));
}

TEST(TextReader, TooLongLineInUserFileIsSkippedWithWarning)
{
    // Collects the message boxes the reader raises, so it has to exist before the reader does.
    FakePlatform platform;
    TempDir dir;
    std::string const tooLong(TextFileReader::kDefaultMaxLineLength + 1, 'z');
    std::string const limit(TextFileReader::kDefaultMaxLineLength, 'x');
    std::string const path = dir.Write("recent_files.txt", "a\n" + tooLong + "\r\n" + limit + "\r\nb\n" + tooLong);
    TextFileReader reader(path, LongLines::SkipWithWarning);
    std::vector<std::pair<int, std::vector<std::string>>> lines;
    while (reader.ReadLine())
        lines.emplace_back(reader.GetLineNumber(), Tokens(reader));
    std::vector<std::pair<int, std::vector<std::string>>> const expected = {
        {1, {"a"}}, {3, {limit}}, {4, {"b"}}};
    EXPECT_EQ(lines, expected);
    // One warning for the damaged file, not one per damaged line.
    ASSERT_EQ(platform.m_boxes.size(), 1u);
    EXPECT_EQ(platform.m_boxes[0].title, "Warning");
    EXPECT_NE(platform.m_boxes[0].text.find("In file '" + path + "'\nAt line 2"), std::string::npos)
        << platform.m_boxes[0].text;
}

TEST(TextReaderDeathTest, TooLongLineInDataFileIsFatal)
{
    // The directory and file are made outside the EXPECT_EXIT statement, which runs in a child
    // process, so the parent still owns them and cleans up after the child has ended.
    TempDir dir;
    std::string const path =
        dir.Write("config_keys.txt", "ok\n" + std::string(TextFileReader::kDefaultMaxLineLength + 1, 'z') + "\n");
    // Without a LongLines argument an overlong line ends the process with code 255. If the loop
    // merely finished, the child would not exit that way and the test would fail.
    EXPECT_EXIT(
        {
            TextFileReader reader(path);
            while (reader.ReadLine()) {
            }
        },
        testing::ExitedWithCode(255), "more than 65536 characters");
}

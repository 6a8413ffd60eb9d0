/*
 * Checks that widget history entries keep their value and their kind (text, integer or float)
 * between memory and the file, in both the headed format and the older one. Most tests write a
 * file or set entries, save, and then read back through a new WidgetHistory on the same path, so
 * that only the file carries the data. Tables of expected entries go through one helper that
 * checks the kind as well as the value. The last tests cover saves that fail midway and two
 * instances that share a file.
 */
#include "commands/CommandSender.h"
#include "foundation/FileRewriter.h"
#include "settings/WidgetHistory.h"
#include "settings/WidgetHistoryFormat.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <dirent.h>
#include <sys/stat.h>
#include <string>
#include <vector>

namespace {

// The kind says which of the three values counts; the others stay empty or zero. The name is only
// pointed to, so it has to outlive the entry, as the literals used here do.
struct Expected {
    char const *name;
    WidgetHistoryKind kind;
    std::string text;
    int intValue = 0;
    float floatValue = 0;
};

Expected Text(char const *name, std::string text)
{
    return {name, WidgetHistoryKind::Text, std::move(text)};
}

Expected Int(char const *name, int value)
{
    return {name, WidgetHistoryKind::Int, "", value};
}

Expected Float(char const *name, float value)
{
    return {name, WidgetHistoryKind::Float, "", 0, value};
}

void ExpectEntry(WidgetHistory const &history, Expected const &e)
{
    switch (e.kind) {
    case WidgetHistoryKind::Text:
        // A failed ASSERT leaves only this helper, so the calling test goes on to its next entry.
        ASSERT_NE(history.GetText(e.name), nullptr) << e.name << " is not a text";
        EXPECT_EQ(std::string(history.GetText(e.name)), e.text) << e.name;
        break;
    case WidgetHistoryKind::Int:
        EXPECT_EQ(history.GetText(e.name), nullptr) << e.name;
        // The default is a number no table entry uses, so a missing entry cannot pass for a stored
        // one, not even for a stored 0.
        EXPECT_EQ(history.GetInt(e.name, 12345), e.intValue) << e.name;
        break;
    case WidgetHistoryKind::Float:
        EXPECT_EQ(history.GetText(e.name), nullptr) << e.name;
        // Getting the default back is what tells a float from an integer: GetInt does not round
        // 1.5 to a whole number.
        EXPECT_EQ(history.GetInt(e.name, 12345), 12345) << e.name;
        EXPECT_FLOAT_EQ(history.GetFloat(e.name, -1), e.floatValue) << e.name;
        break;
    }
}

// Names that start with a dot are left out, which takes care of "." and "..". A directory that
// cannot be opened counts as 0.
int CountFiles(std::string const &path)
{
    int count = 0;
    if (DIR *dir = opendir(path.c_str())) {
        while (dirent *entry = readdir(dir))
            count += entry->d_name[0] != '.';
        closedir(dir);
    }
    return count;
}

} // namespace

// Every text comes back as the same text, and stays a text, on every run.
TEST(WidgetHistory, RoundTripKeepsValuesAndKinds)
{
    // Most of these texts look like something else in the file: a number, a comment, an
    // assignment, an escape or a quoted value. "42" must come back as text and not as the integer
    // 42.
    std::vector<Expected> const table = {
        Text("Number", "42"),
        Text("Dash", "-"),
        Text("Equals", "=="),
        Text("Spaces", " two spaces"),
        Text("Backslash", "a\\b"),
        Text("EscapeLookalike", "\\n is not a line break"),
        Text("LineBreak", "first\nsecond"),
        Text("CarriageReturn", "a\r\nb\r"),
        Text("Empty", ""),
        Text("Quoted", "\"quoted\""),
        Text("Trailing", "trailing  "),
        Text("Hash", "#not a comment"),
        Text("Decimal", "1.5"),
        Text("Negative", "-12"),
        Text("Assignment", "x = y"),
        Text("HighBytes", "caf\xe9 \x80"),
        Text("DigitEscape", "1\\n"),
        Int("MainWindowLeft", -12),
        Int("Zero", 0),
        Int("Smallest", INT_MIN),
        Int("Largest", INT_MAX),
        Float("Ratio", 1.5f),
    };
    TempDir dir;
    std::string const path = dir.File("widget_history.txt");
    {
        WidgetHistory history(path);
        EXPECT_EQ(history.Size(), 0);
        for (Expected const &e : table) {
            // The float entry matches neither branch, so 21 of the 22 entries are saved here and
            // the line added by hand below supplies the last.
            if (e.kind == WidgetHistoryKind::Text)
                history.SetText(e.name, e.text.c_str());
            else if (e.kind == WidgetHistoryKind::Int)
                history.SetInt(e.name, e.intValue);
        }
        ASSERT_TRUE(history.Save());
    }
    // Floats only come from files; add one by hand to the written file.
    WriteFileBytes(path, ReadFileBytes(path) + "Ratio = 1.50\n");
    std::string firstWrite;
    // Each run loads the file that the run before left, and from the second run on the bytes must
    // equal those seen after the first.
    for (int run = 0; run < 3; ++run) {
        WidgetHistory history(path);
        EXPECT_EQ(history.Size(), static_cast<int>(table.size()));
        for (Expected const &e : table)
            ExpectEntry(history, e);
        ASSERT_TRUE(history.Save());
        if (run == 0)
            firstWrite = ReadFileBytes(path);
        else
            EXPECT_EQ(ReadFileBytes(path), firstWrite); // stable from run to run
    }
    // The leading line break ties the match to the start of a line. It works for the first entry
    // too, because the header stands above it.
    EXPECT_NE(firstWrite.find("\nNumber = \"42\"\n"), std::string::npos);
    EXPECT_NE(firstWrite.find("\nLineBreak = \"first\\nsecond\"\n"), std::string::npos);
    EXPECT_NE(firstWrite.find("\nMainWindowLeft = -12\n"), std::string::npos);
    EXPECT_NE(firstWrite.find("\nRatio = 1.50\n"), std::string::npos);
}

TEST(WidgetHistory, WritesEntriesInSlotOrder)
{
    TempDir dir;
    std::string const path = dir.File("widget_history.txt");
    WidgetHistory history(path);
    // Neither the order of adding (d, h, b, P) nor the alphabet decides the order in the file, so
    // a change to how slots are chosen or how the table grows shows up here.
    history.SetInt("d", 1);
    history.SetInt("h", 2);
    history.SetInt("b", 3); // grows: h, b, d
    history.SetText("P", "x");
    ASSERT_TRUE(history.Save());
    EXPECT_EQ(ReadFileBytes(path), std::string(kWidgetHistoryHeader) + "\n"
                                   "h = 2\n"
                                   "P = \"x\"\n"
                                   "b = 3\n"
                                   "d = 1\n");
}

// Files in the older format, without the header line, still read.
TEST(WidgetHistory, ReadsTheOlderFormat)
{
    std::string const longText(400, 'z');
    // Without the header the value's look decides its kind: -12 is an integer, 1.5 a float, and
    // 1.2.3 and 12abc are texts. The doubled backslashes are C++ spelling, so the file itself
    // holds a\nb\\c\rd for Escaped.
    std::string const file =
        "Negative = -12\n"
        "Ratio = 1.5\n"
        "Dotted = 1.2.3\n"
        "Mixed = 12abc\n"
        "   Indented = hello world\n"
        "Escaped = a\\nb\\\\c\\rd\n"
        "DigitEscaped = 1\\n\n"
        "# Commented = 1\n"
        "--- ---\n"
        "\n"
        "Huge = 99999999999\n"
        "First = 1\n"
        "first = 2\n"
        "Long = " + longText + "\n"
        "Crlf = 5\r\n"
        "NoEquals 7\n"
        "Dash = -\n"
        "Last = end"; // no line break
    TempDir dir;
    WidgetHistory history(dir.Write("widget_history.txt", file));
    // Huge is beyond an int and is held at INT_MAX, a lone dash reads as 0, and NoEquals is split
    // at its space. First stays 1 because names ignore case and the earlier line wins.
    std::vector<Expected> const table = {
        Int("Negative", -12),
        Float("Ratio", 1.5f),
        Text("Dotted", "1.2.3"),
        Text("Mixed", "12abc"),
        Text("Indented", "hello world"),
        Text("Escaped", "a\nb\\c\rd"),
        Text("DigitEscaped", "1\n"),
        Int("Huge", INT_MAX),
        Int("First", 1),
        Text("Long", longText),
        Int("Crlf", 5),
        Int("NoEquals", 7),
        Int("Dash", 0),
        Text("Last", "end"),
    };
    for (Expected const &e : table)
        ExpectEntry(history, e);
    EXPECT_EQ(history.Size(), static_cast<int>(table.size()));
    EXPECT_EQ(history.GetText("Commented"), nullptr);
}

TEST(WidgetHistory, MalformedLinesOfTheExactFormatAreSkipped)
{
    // The header turns on the stricter reading. Unquoted text, a missing closing quote and a
    // missing equals sign now lose the line, though the older format takes "NoEquals 7" as an
    // integer. Spaces or a carriage return after the closing quote do no harm, so three of the
    // seven lines remain.
    std::string const file = std::string(kWidgetHistoryHeader) + "\n"
                             "Good = 3\n"
                             "Unquoted = hello\n"
                             "Open = \"no close\n"
                             "NoEquals 4\n"
                             "# Comment = 1\n"
                             "Spaced = \"kept\"   \n"
                             "Windows = \"crlf\"\r\n";
    TempDir dir;
    WidgetHistory history(dir.Write("widget_history.txt", file));
    EXPECT_EQ(history.Size(), 3);
    EXPECT_EQ(history.GetInt("good", 0), 3);
    EXPECT_STREQ(history.GetText("Spaced"), "kept");
    EXPECT_STREQ(history.GetText("Windows"), "crlf");
}

TEST(WidgetHistory, AccessorsByKind)
{
    TempDir dir;
    WidgetHistory history(dir.File("missing.txt"));
    EXPECT_EQ(history.GetInt("Nothing", 7), 7);
    EXPECT_EQ(history.GetText("Nothing"), nullptr);
    history.SetText("Box0", "find me");
    EXPECT_EQ(history.GetInt("Box0", 7), 7); // a text gives the default
    history.SetInt("BOX0", 3);               // same entry, now an integer
    EXPECT_EQ(history.GetInt("box0", 7), 3);
    EXPECT_EQ(history.GetText("Box0"), nullptr);
    // A null text is stored as an empty one; it does not remove the entry, as the size below
    // confirms.
    history.SetText("Box0", nullptr);
    EXPECT_STREQ(history.GetText("Box0"), "");
    EXPECT_EQ(history.Size(), 1);
}

TEST(WidgetHistory, GetIntCommand)
{
    TempDir dir;
    // No header here, so the bare word "text" is read as a text. Under the header that line would
    // be skipped.
    WidgetHistory history(dir.Write("widget_history.txt", "MainWindowWidth = 800\nName = text\n"));
    struct Case {
        char const *command;
        char const *argument;
        char const *expected; // nullptr: none
    };
    // The command has no default of its own to pass, so a missing entry, a text and a null
    // argument all give 0. A command the history does not know gives no value at all.
    Case const cases[] = {
        {"GetInt", "MainWindowWidth", "800"},
        {"GETINT", "mainwindowwidth", "800"},
        {"GetInt", "NoSuchEntry", "0"},
        {"GetInt", "Name", "0"},
        {"GetInt", nullptr, "0"},
        {"SetInt", "MainWindowWidth", nullptr},
    };
    for (Case const &c : cases) {
        // The history is reached by its receiver name and not through the variable, so it has to
        // be alive during the call.
        CommandValue result = SendCommand("test", "WidgetHistory", c.command, c.argument);
        if (c.expected)
            EXPECT_EQ(result.ToText(), c.expected) << c.command;
        else
            EXPECT_TRUE(result.IsNone()) << c.command;
    }
}

TEST(WidgetHistory, FailedWriteLeavesTheOldFile)
{
    std::string const original = "MainWindowLeft = 10\n";
    // One failure for each step of the rewrite, each in a fresh directory, so that nothing left by
    // one case can hide or cause a fault in the next.
    for (RewriteFailure failure : {RewriteFailure::Create, RewriteFailure::Write, RewriteFailure::Fsync,
                                   RewriteFailure::Close, RewriteFailure::Rename}) {
        TempDir dir;
        std::string const path = dir.Write("widget_history.txt", original);
        WidgetHistory history(path);
        history.SetInt("MainWindowLeft", 99);
        SetRewriteFailureForTesting(failure);
        std::string error;
        bool const saved = history.Save(&error);
        SetRewriteFailureForTesting(RewriteFailure::None);
        EXPECT_FALSE(saved);
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(ReadFileBytes(path), original);
        // Just the original, so no half-written temporary file remains.
        EXPECT_EQ(CountFiles(dir.Path()), 1);
    }
}

// Two instances on one file, each ending in turn: the later one keeps what the earlier one
// changed and adds only its own changes; with nothing changed it leaves the file alone.
TEST(WidgetHistory, InstancesSharingTheFileKeepEachOthersChanges)
{
    TempDir dir;
    std::string const path = dir.Write("widget_history.txt", std::string(kWidgetHistoryHeader) + "\n" +
                                                                 "MainWindowLeft = 10\nFindText = \"old\"\n");
    // Both read the file before either changes it, so the second still holds MainWindowLeft as 10
    // when it saves.
    WidgetHistory first(path);
    WidgetHistory second(path);
    auto inode = [&] {
        struct stat status;
        EXPECT_EQ(stat(path.c_str(), &status), 0);
        return status.st_ino;
    };
    ino_t const unchanged = inode();
    ASSERT_TRUE(second.Save());
    EXPECT_EQ(inode(), unchanged) << "nothing changed: not written";

    first.SetInt("MainWindowLeft", 300);
    first.SetText("GoAnywhereText", "main.c");
    ASSERT_TRUE(first.Save());
    // This is the second's only change. If its save wrote out all it holds, 10 would replace the
    // first's 300 and GoAnywhereText would be lost.
    second.SetText("FindText", "new");
    ASSERT_TRUE(second.Save());

    // A third instance reads the result from disk, so the checks do not depend on what the second
    // has in memory.
    WidgetHistory next(path);
    EXPECT_EQ(next.GetInt("MainWindowLeft", 0), 300);
    EXPECT_STREQ(next.GetText("GoAnywhereText"), "main.c");
    EXPECT_STREQ(next.GetText("FindText"), "new");
    EXPECT_EQ(next.Size(), 3);
}

// The README's command reference is made from the editor's command tables by
// scripts/commands-table.py; a command added to a table and not to the README fails here.
#include "app/AllCommands.h"
#include "app/CommandReference.h"
#include "commands/CommandCatalogue.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"
#include "tests/support/XvfbSession.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks that the README's command reference agrees with the command tables, both in process and
// through the Python script. The reference is the text between two marker comments, which must
// match the README byte for byte, newlines included. One test compares that text with a freshly
// made reference, one grows the shared catalogue to show the reference changes with it, and one
// runs the script on a scratch copy.
constexpr char const kBegin[] = "<!-- command reference: made by scripts/commands-table.py from the editor's command "
                                "tables -->\n";
constexpr char const kEnd[] = "\n<!-- end of command reference -->";

// A missing or misplaced marker gives a placeholder, so the comparison fails with readable text
// instead of substr throwing. sizeof counts the closing null, hence each "- 1".
std::string ReadmeSection(std::string const &readme)
{
    size_t const begin = readme.find(kBegin);
    size_t const end = readme.find(kEnd);
    if (begin == std::string::npos || end == std::string::npos || end < begin)
        return "<no command reference markers>";
    return readme.substr(begin + sizeof kBegin - 1, end - begin - (sizeof kBegin - 1));
}

std::string Readme()
{
    return ReadFileBytes(std::string(BuildSourceDirectory()) + "/README.md");
}

ProcessResult RunCommandsTable(std::vector<std::string> const &arguments)
{
    std::vector<std::string> argv = {FindProgram("python3"),
                                     std::string(BuildSourceDirectory()) + "/scripts/commands-table.py", "--program",
                                     BuildExecutablePath()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return RunProcess(argv);
}

TEST(ReadmeCommands, TheReadmeReferenceListsEveryCommandOfTheTables)
{
    EXPECT_EQ(ReadmeSection(Readme()), MakeCommandReference())
        << "run: python3 scripts/commands-table.py --update README.md";
}

TEST(ReadmeCommands, ACommandAddedToATableMakesTheReferenceStale)
{
    // The catalogue outlives the test, so it is filled here and again at the end, which drops
    // JoinLines. The checks are EXPECTs, so a failed one still reaches that last refill.
    CatalogueAllCommands();
    std::string const shipped = CommandReferenceOfCatalogue();
    AddToCommandCatalogue({"CurrentDoc", "", {{"JoinLines", "Join the selected lines", kCommandEdits, {}}}});
    std::string const grown = CommandReferenceOfCatalogue();
    EXPECT_NE(grown, shipped);
    EXPECT_NE(grown.find("| `JoinLines` |  | Join the selected lines |"), std::string::npos) << grown;
    CatalogueAllCommands();
}

TEST(ReadmeCommands, TheScriptFindsAStaleReadmeAndUpdatesIt)
{
    ASSERT_FALSE(FindProgram("python3").empty()) << "python3 is not installed";
    TempDir temp;
    std::string const readme = Readme();
    size_t const begin = readme.find(kBegin) + sizeof kBegin - 1;
    // Only the text between the markers changes, so a correct update must give back the whole
    // README byte for byte.
    std::string const stale =
        readme.substr(0, begin) + "| `Gone` | | An old command |" + readme.substr(readme.find(kEnd));
    std::string const path = temp.Write("README.md", stale);

    ProcessResult const check = RunCommandsTable({"--check", path});
    EXPECT_EQ(check.exitStatus, 1) << check.errors;
    EXPECT_NE(check.errors.find("--update"), std::string::npos) << check.errors;

    ProcessResult const update = RunCommandsTable({"--update", path});
    ASSERT_EQ(update.exitStatus, 0) << update.errors;
    EXPECT_EQ(ReadFileBytes(path), readme);
    EXPECT_EQ(RunCommandsTable({"--check", path}).exitStatus, 0);
}

} // namespace

// The README's table of default keys is made from data/config_keys.txt by
// scripts/keys-table.py; a binding changed in one and not the other fails here.
#include "tests/support/BuildPaths.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"
#include "tests/support/XvfbSession.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each test runs the table script in a separate python3 process and judges it by exit status,
// output and error text.
class ReadmeKeys : public testing::Test {
protected:
    void SetUp() override
    {
        m_python = FindProgram("python3");
        // A fatal failure in SetUp makes gtest skip the test body, so RunKeysTable is not reached
        // with an empty program name.
        ASSERT_FALSE(m_python.empty()) << "python3 is not installed";
    }

    ProcessResult RunKeysTable(std::vector<std::string> const &arguments) const
    {
        std::vector<std::string> argv = {m_python, std::string(PLINKET_SOURCE_DIR) + "/scripts/keys-table.py"};
        // The script path comes first and the caller's arguments follow, so {"--check", file} runs
        // as python3, script, --check, file.
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return RunProcess(argv);
    }

    std::string Source(std::string const &name) const { return std::string(PLINKET_SOURCE_DIR) + "/" + name; }

    std::string m_python;
};

TEST_F(ReadmeKeys, TheReadmeTableMatchesTheShippedKeyFile)
{
    ProcessResult const result = RunKeysTable({"--check", Source("README.md")});
    EXPECT_EQ(result.exitStatus, 0) << result.errors;
}

TEST_F(ReadmeKeys, ABindingAddedToTheKeyFileMakesTheTableOutOfDateUntilItIsUpdated)
{
    // The test works on copies in a temporary folder, because --update rewrites the README it is
    // given and the source tree must stay unchanged.
    TempDir temp;
    // The new binding goes after the last line, which relies on the shipped file ending in a
    // newline; otherwise the two lines would join.
    std::string const keys = temp.Write("config_keys.txt", ReadFileBytes(Source("data/config_keys.txt")) +
                                                               "key=Ctrl+Shift+J object=Script command=JoinLines\n");
    std::string const readme = temp.Write("README.md", ReadFileBytes(Source("README.md")));

    ProcessResult const stale = RunKeysTable({"--keys", keys, "--check", readme});
    EXPECT_EQ(stale.exitStatus, 1);
    // Python also exits with 1 on an uncaught exception, so the hint at --update is what tells a
    // stale table from a script that broke.
    EXPECT_NE(stale.errors.find("--update"), std::string::npos) << stale.errors;

    ProcessResult const update = RunKeysTable({"--keys", keys, "--update", readme});
    ASSERT_EQ(update.exitStatus, 0) << update.errors;
    EXPECT_NE(ReadFileBytes(readme).find("| `Ctrl+Shift+J` | Script | JoinLines |"), std::string::npos);
    // The same check that gave 1 before the update must now give 0.
    EXPECT_EQ(RunKeysTable({"--keys", keys, "--check", readme}).exitStatus, 0);
}

TEST_F(ReadmeKeys, KeysOfOneCommandShareARowUnderTheirGroup)
{
    TempDir temp;
    // Undo has two keys with Redo between them, so its row has to gather lines that are not
    // adjacent. Of the heading, just the text before the semicolon reaches the table.
    std::string const keys = temp.Write("config_keys.txt", "# ---- Editing; more words (and more)\n"
                                                           "key=Ctrl+Z  object=CurrentDoc command=Undo\n"
                                                           "key=Ctrl+Y  object=CurrentDoc command=Redo\n"
                                                           "key=Alt+Backspace object=CurrentDoc command=Undo\n"
                                                           "key=F10 object=Debugger command=Step over focus=global\n");
    ProcessResult const result = RunKeysTable({"--keys", keys});
    ASSERT_EQ(result.exitStatus, 0) << result.errors;
    // The whole output is compared, so row order counts: a command stands where its first key
    // stood. "Step over" keeps its space, and focus=global stays out of the row.
    EXPECT_EQ(result.output, "| Keys | Receiver | Command |\n"
                             "|---|---|---|\n"
                             "| **Editing** | | |\n"
                             "| `Ctrl+Z`, `Alt+Backspace` | CurrentDoc | Undo |\n"
                             "| `Ctrl+Y` | CurrentDoc | Redo |\n"
                             "| `F10` | Debugger | Step over |\n");
}

} // namespace

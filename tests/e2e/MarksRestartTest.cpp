// Bookmarks and breakpoints survive a restart of the real executable, and a mark file that
// cannot be written at exit is a warning: the editor still ends normally.
#include "tests/e2e/EditorTestSupport.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"
#include "tests/support/UserFolders.h"

#include <gtest/gtest.h>

#include <csignal>
#include <ctime>
#include <sys/stat.h>

namespace {

// Runs the editor until its start-up script has written "ready", then ends it with SIGTERM.
ProcessResult RunUntilReady(TempDir const &config, TempDir const &data, TempDir const &output)
{
    // The line goes in after whatever the test has already appended, so the ready file appears
    // only once those commands have run.
    AppendToStartupScript(data, "open(" "'" + output.File("ready") + "', 'w').close()\n");
    ChildProcess editor({PLINKET_EXECUTABLE, "--new-instance"}, HeadlessOptions(config, data));
    ProcessResult result;
    bool const ready = WaitForFile(output.File("ready"), 20);
    // Sent even when the wait timed out: the process has to end before its error output can be
    // reported below.
    editor.Signal(SIGTERM);
    EXPECT_TRUE(editor.Wait(result, 20)) << "the editor did not end after SIGTERM";
    EXPECT_TRUE(ready) << "the start-up script did not run\n" << result.errors;
    return result;
}

TEST(MarksRestart, MarksWithAwkwardPathsSurviveARestart)
{
    TempDir config;
    TempDir data;
    TempDir output;
    CopyShippedData(data);
    std::string const home = StateFileIn(config.Path(), "");
    // A minute in the past, so the exact comparison after the run shows that the stored time was
    // kept and not replaced by the current one.
    std::string const recent = std::to_string(std::time(nullptr) - 60);
    config.Write("state/codeplinket/breakpoints.txt", "/src/a%20b/main%23.c " + recent + " 4 9 \n");
    AppendToStartupScript(data, "editor.send_command('BookmarksManager', 'ToggleBookmark',\n"
                                "                    'line=7 path=/src/dir with space/#hash \"q\".c')\n");

    ProcessResult const result = RunUntilReady(config, data, output);
    EXPECT_EQ(result.exitStatus, 0) << result.errors;

    std::string const bookmarks = ReadFileBytes(home + "bookmarks.txt");
    // Spaces inside the path are written as %20, so the first plain space ends the path.
    EXPECT_EQ(bookmarks.substr(0, bookmarks.find(' ')), "/src/dir%20with%20space/%23hash%20%22q%22.c");
    EXPECT_EQ(bookmarks.substr(bookmarks.size() - 3), "7 \n");
    EXPECT_EQ(ReadFileBytes(home + "breakpoints.txt"), "/src/a%20b/main%23.c " + recent + " 4 9 \n");

    // The next run reads them back: its script's toggle of the same bookmark removes it.
    std::remove(output.File("ready").c_str());
    // With the old ready file still there, the wait would succeed at once and SIGTERM could arrive
    // before the script had run.
    RunUntilReady(config, data, output);
    std::string const again = ReadFileBytes(home + "bookmarks.txt");
    // The entry stays with its path and time but no line number. It ended in a space before as
    // well, so the search for " 7 " is what shows the bookmark gone.
    EXPECT_EQ(again.substr(again.size() - 2), " \n");
    EXPECT_EQ(again.find(" 7 "), std::string::npos) << again;
}

TEST(MarksRestart, AMarkFileThatCannotBeWrittenIsAWarning)
{
    TempDir config;
    TempDir data;
    TempDir output;
    CopyShippedData(data);
    std::string const home = StateFileIn(config.Path(), "");
    // Writing a file beneath it makes breakpoints.txt a directory, which cannot be opened for
    // writing whatever the user's permissions.
    config.Write("state/codeplinket/breakpoints.txt/in the way", "a folder where the file should be");
    AppendToStartupScript(data, "editor.send_command('BookmarksManager', 'ToggleBookmark', 'line=1 path=/src/x.c')\n");

    ProcessResult const result = RunUntilReady(config, data, output);
    // Zero means the editor handled SIGTERM and exited by itself instead of being killed by it.
    EXPECT_EQ(result.termSignal, 0);
    EXPECT_EQ(result.exitStatus, 0) << result.errors;
    EXPECT_NE(result.errors.find("Couldn't write " + home + "breakpoints.txt"), std::string::npos) << result.errors;
    // The failed breakpoints file must not keep the bookmarks from being saved.
    EXPECT_NE(ReadFileBytes(home + "bookmarks.txt").find("/src/x.c "), std::string::npos);
}

} // namespace

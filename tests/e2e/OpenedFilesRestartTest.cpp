// The real executable remembers its open files: the next start reopens them at the same
// lines, the most recently used one current; and a second "codeplinket file" hands the file
// to the running window instead of starting another editor.
#include "tests/e2e/EditorTestSupport.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"
#include "tests/support/UserFolders.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

// Runs the editor (with the arguments after the program) until its start-up script has
// written "ready", lets the given step run meanwhile, then ends it with SIGTERM.
ProcessResult RunUntilReady(std::vector<std::string> const &arguments, ProcessOptions const &options,
                            TempDir const &output, std::function<void()> const &whileRunning = {})
{
    std::vector<std::string> argv = {PLINKET_EXECUTABLE};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    ChildProcess editor(argv, options);
    ProcessResult result;
    bool const ready = WaitForFile(output.File("ready"), 20);
    if (ready && whileRunning)
        whileRunning();
    editor.Signal(SIGTERM);
    EXPECT_TRUE(editor.Wait(result, 20)) << "the editor did not end after SIGTERM";
    EXPECT_TRUE(ready) << "the start-up script did not run\n" << result.errors;
    return result;
}

void AddScript(TempDir const &data, TempDir const &output, std::string const &code)
{
    AppendToStartupScript(data, code + "open('" + output.File("ready") + "', 'w').close()\n");
}

TEST(OpenedFilesRestart, TheNextStartReopensTheSameFilesAtTheSameLines)
{
    TempDir config, data, output, files;
    CopyShippedData(data);
    std::string const a = files.Write("a, with comma.txt", "0\n1\n2\n3\n4\n");
    std::string const b = files.Write("b #hash.txt", "0\n1\n2\n");
    TempDir firstData;
    CopyShippedData(firstData);
    AddScript(firstData, output,
              "editor.send_command('CurrentDoc', 'GotoLine', '4')\n"
              "editor.send_command('DocViewManager', 'Open', '" + b + "')\n"
              "editor.send_command('CurrentDoc', 'GotoLine', '2')\n");
    ProcessResult const first = RunUntilReady({"--new-instance", a}, HeadlessOptions(config, firstData), output);
    EXPECT_EQ(first.exitStatus, 0) << first.errors;
    EXPECT_EQ(ReadFileBytes(StateFileIn(config.Path(), "opened_files.prj")), a + ", 3\n" + b + ", 1\n");

    std::remove(output.File("ready").c_str());
    AddScript(data, output,
              "with open('" + output.File("state") + "', 'w') as f:\n"
              "    f.write(editor.send_command('DocViewManager', 'GetAllFilenames') + '|' +\n"
              "            editor.send_command('CurrentDoc', 'GetCursorY'))\n"
              "editor.send_command('DocViewManager', 'MakeDocCurrent', '0')\n"
              "with open('" + output.File("first") + "', 'w') as f:\n"
              "    f.write(editor.send_command('CurrentDoc', 'GetCursorY'))\n");
    ProcessResult const second = RunUntilReady({"--new-instance"}, HeadlessOptions(config, data), output);
    EXPECT_EQ(second.exitStatus, 0) << second.errors;
    EXPECT_EQ(ReadFileBytes(output.File("state")), b + "\n" + a + "|1");
    EXPECT_EQ(ReadFileBytes(output.File("first")), "3");
}

TEST(OpenedFilesRestart, ASecondInstanceHandsItsFileToTheRunningWindow)
{
    TempDir config, data, output, files;
    CopyShippedData(data);
    std::string const handed = files.Write("handed.txt", "text\n");
    AddScript(data, output, "");
    // The instance socket in a folder of this test's own.
    TempDir runtime;
    ProcessOptions options = HeadlessOptions(config, data);
    options.environment["XDG_RUNTIME_DIR"] = runtime.Path();
    ProcessResult second;
    ProcessResult const first = RunUntilReady({}, options, output, [&] {
        second = RunProcess({PLINKET_EXECUTABLE, handed}, options);
        // The running editor opens it in its next frames and lists it in its files.
        EXPECT_TRUE(WaitForFile(StateFileIn(config.Path(), "opened_files.prj"), 10));
    });
    EXPECT_EQ(second.exitStatus, 0) << second.errors;
    EXPECT_EQ(first.exitStatus, 0) << first.errors;
    EXPECT_EQ(ReadFileBytes(StateFileIn(config.Path(), "opened_files.prj")), handed + ", 0\n");
}

TEST(OpenedFilesRestart, SigtermWithoutADisplayKeepsUnsavedWorkAndEnds)
{
    TempDir config, data, output, files;
    CopyShippedData(data);
    std::string const path = files.Write("a.txt", "saved\n");
    AddScript(data, output, "editor.send_command('CurrentDoc', 'insert_text', 'unsaved ')\n");
    ProcessResult const result = RunUntilReady({"--new-instance", path}, HeadlessOptions(config, data), output);
    EXPECT_EQ(result.exitStatus, 0) << result.errors;
    EXPECT_EQ(ReadFileBytes(path), "saved\n");
    EXPECT_NE(result.errors.find("Kept 1 unsaved document(s)"), std::string::npos) << result.errors;
}

} // namespace

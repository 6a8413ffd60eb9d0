// The real executable remembers its open files: the next start reopens them at the same
// lines, the most recently used one current; and a second "codeplinket file" hands the file
// to the running window instead of starting another editor.
#include "tests/e2e/EditorTestSupport.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"
#include "tests/support/UserFolders.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <sys/stat.h>
#include <functional>
#include <thread>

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

// Two instances started with --new-instance share the list: the second reads the first's
// file and closes it, and each ends with its own file open; whichever ends last, the list
// keeps both. The settings file changed meanwhile (by hand here; another instance alike) is
// left as it is by an instance that changed no setting.
TEST(OpenedFilesRestart, TwoInstancesEndingInTurnKeepBothLists)
{
    TempDir config, firstData, secondData, output, files;
    CopyShippedData(firstData);
    CopyShippedData(secondData);
    std::string const a = files.Write("first.txt", "0\n1\n2\n");
    std::string const b = files.Write("second.txt", "0\n1\n");
    std::string const list = StateFileIn(config.Path(), "opened_files.prj");
    std::string const settings = config.Write("CodePlinket/local_settings.txt", "TabSize = 3\n");
    ASSERT_EQ(chmod(config.File("CodePlinket").c_str(), 0700), 0);
    auto listHas = [&](std::string const &path) {
        return ReadFileBytes(list).find(path + ", ") != std::string::npos;
    };
    auto waitFor = [&](std::function<bool()> const &condition) {
        for (int i = 0; i < 800 && !condition(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        return condition();
    };
    AppendToStartupScript(firstData, "open('" + output.File("first") + "', 'w').close()\n");
    AppendToStartupScript(secondData, "editor.send_command('DocViewManager', 'MakeDocCurrent',\n"
                                      "    editor.send_command('DocViewManager', 'GetDocViewIndex', '" + a + "'))\n"
                                      "editor.send_command('DocViewManager', 'Close')\n"
                                      "open('" + output.File("second") + "', 'w').close()\n");

    ChildProcess first({PLINKET_EXECUTABLE, "--new-instance", a}, HeadlessOptions(config, firstData));
    ASSERT_TRUE(WaitForFile(output.File("first"), 20));
    ASSERT_TRUE(waitFor([&] { return listHas(a); })) << ReadFileBytes(list);

    ChildProcess second({PLINKET_EXECUTABLE, "--new-instance", b}, HeadlessOptions(config, secondData));
    ASSERT_TRUE(WaitForFile(output.File("second"), 20));
    // The second's own write: its file in, the one it closed out.
    ASSERT_TRUE(waitFor([&] { return listHas(b) && !listHas(a); })) << ReadFileBytes(list);

    ProcessResult result;
    ASSERT_TRUE(first.Signal(SIGTERM));
    ASSERT_TRUE(first.Wait(result, 20));
    EXPECT_EQ(result.exitStatus, 0) << result.errors;
    std::string edited = ReadFileBytes(settings);
    ASSERT_EQ(edited.rfind("TabSize = 3\n", 0), 0u) << edited;
    edited.replace(0, 12, "TabSize = 7\n");
    ASSERT_TRUE(WriteFileBytes(settings, edited));
    ASSERT_TRUE(second.Signal(SIGTERM));
    ASSERT_TRUE(second.Wait(result, 20));
    EXPECT_EQ(result.exitStatus, 0) << result.errors;
    EXPECT_EQ(ReadFileBytes(list), a + ", 0\n" + b + ", 0\n");
    EXPECT_EQ(ReadFileBytes(settings), edited);
}

} // namespace

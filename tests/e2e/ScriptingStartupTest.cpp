// The real executable runs the start-up script of its data directory.
#include "tests/e2e/EditorTestSupport.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <sys/stat.h>
#include <thread>

namespace {

// The script's last statement writes results.txt, so that file's appearance shows the write, the
// rename and the thread start are already behind it. Only then are the results checked and the
// editor told to end.
TEST(ScriptingStartup, TheStartupScriptRunsAndTheEditorStillEndsCleanly)
{
    // Locals are destroyed in reverse order, so these directories outlive the ChildProcess
    // declared after them.
    TempDir config;
    TempDir data;
    TempDir output;
    CopyShippedData(data);
    // Writes a file through the shell, renames it, and leaves a script thread running
    // that must not keep the editor from ending.
    data.Write("startup.py", "import editor, shlex, threading, time\n"
                             "out = " "'" + output.Path() + "'\n"
                             "status = editor.system('printf made-by-system > ' + shlex.quote(out + '/made.txt'))\n"
                             "renamed = editor.rename(out + '/made.txt', out + '/renamed.txt')\n"
                             "threading.Thread(target=time.sleep, args=(3600,)).start()\n"
                             "editor.system('printf \"%d %d\" ' + str(status) + ' ' + str(renamed) + ' > ' +\n"
                             "              shlex.quote(out + '/results.txt'))\n");

    ChildProcess editor({PLINKET_EXECUTABLE, "--new-instance"}, HeadlessOptions(config, data));

    bool const ran = WaitForFile(output.File("results.txt"), 20);
    ProcessResult result;
    // The editor is ended before the failure is reported, because Wait fills result.errors, which
    // the message prints.
    if (!ran) {
        editor.Signal(SIGTERM);
        editor.Wait(result, 10);
        FAIL() << "the start-up script did not run\n" << result.errors;
    }
    EXPECT_EQ(ReadFileBytes(output.File("results.txt")), "0 1");
    EXPECT_EQ(ReadFileBytes(output.File("renamed.txt")), "made-by-system");
    // The old name must be gone, which tells a rename from a copy.
    struct stat info;
    EXPECT_NE(stat(output.File("made.txt").c_str(), &info), 0);

    ASSERT_TRUE(editor.Signal(SIGTERM));
    ASSERT_TRUE(editor.Wait(result, 20)) << "the editor did not end after SIGTERM";
    // No terminating signal together with status 0 means SIGTERM was handled and led to a normal
    // exit. The script's thread still had most of its 3600 seconds to sleep.
    EXPECT_EQ(result.termSignal, 0);
    EXPECT_EQ(result.exitStatus, 0) << result.errors;
}

TEST(ScriptingStartup, AMissingStartupScriptStopsTheEditor)
{
    TempDir config;
    TempDir data;
    CopyShippedData(data);
    std::filesystem::remove(data.File("startup.py"));

    ProcessOptions options = HeadlessOptions(config, data);
    // Bounds the run should the editor start normally despite the missing script.
    options.timeoutSeconds = 20;
    ProcessResult const result = RunProcess({PLINKET_EXECUTABLE, "--new-instance"}, options);

    // An exit status keeps only its low eight bits, so an exit code of -1 arrives as 255.
    EXPECT_EQ(result.exitStatus, 255);
    EXPECT_NE(result.errors.find("Couldn't open Python startup script '" + data.File("startup.py") + "'"),
              std::string::npos)
        << result.errors;
}

} // namespace

// The real executable runs the start-up script of its data directory.
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <sys/stat.h>
#include <thread>

namespace {

// A copy of the shipped data directory, so that everything else the editor loads at
// start-up is there; the test then replaces or removes the start-up script.
void CopyShippedData(TempDir const &data)
{
    std::filesystem::copy(PLINKET_DATA_DIR, data.Path(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

ProcessOptions HeadlessOptions(TempDir const &config, TempDir const &data)
{
    ProcessOptions options;
    options.environment = {{"SDL_VIDEODRIVER", "dummy"},
                           {"XDG_CONFIG_HOME", config.Path()},
                           {"CODEPLINKET_DATA", data.Path()}};
    options.unsetEnvironment = {"DISPLAY", "WAYLAND_DISPLAY"};
    options.timeoutSeconds = 30;
    return options;
}

bool WaitForFile(std::string const &path, double seconds)
{
    struct stat info;
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (stat(path.c_str(), &info) != 0) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

TEST(ScriptingStartup, TheStartupScriptRunsAndTheEditorStillEndsCleanly)
{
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
    if (!ran) {
        editor.Signal(SIGTERM);
        editor.Wait(result, 10);
        FAIL() << "the start-up script did not run\n" << result.errors;
    }
    EXPECT_EQ(ReadFileBytes(output.File("results.txt")), "0 1");
    EXPECT_EQ(ReadFileBytes(output.File("renamed.txt")), "made-by-system");
    struct stat info;
    EXPECT_NE(stat(output.File("made.txt").c_str(), &info), 0);

    ASSERT_TRUE(editor.Signal(SIGTERM));
    ASSERT_TRUE(editor.Wait(result, 20)) << "the editor did not end after SIGTERM";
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
    options.timeoutSeconds = 20;
    ProcessResult const result = RunProcess({PLINKET_EXECUTABLE, "--new-instance"}, options);

    EXPECT_EQ(result.exitStatus, 255);
    EXPECT_NE(result.errors.find("Couldn't open Python startup script '" + data.File("startup.py") + "'"),
              std::string::npos)
        << result.errors;
}

} // namespace

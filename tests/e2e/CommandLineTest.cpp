// The real executable's command line: usage, missing files, bad options, start and stop.
#include "tests/support/BuildPaths.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"
#include "tests/support/UserFolders.h"

#include <gtest/gtest.h>

#include <csignal>
#include <regex>
#include <sys/stat.h>
#include <thread>

namespace {

// Runs the built executable as a child process and judges it by its exit status, its two output
// streams and the folder it creates. HeadlessOptions gives most runs SDL's dummy video driver,
// user folders under a temporary directory and a time limit; a test may then change its own copy.
// Each test declares its TempDir before the child, so the folder is destroyed after it.
ProcessOptions HeadlessOptions(TempDir const &config)
{
    ProcessOptions options;
    options.environment = {{"SDL_VIDEODRIVER", "dummy"}};
    SetUserFolders(options.environment, config.Path());
    // Without this the child would inherit the display of the desktop session the tests run in.
    options.unsetEnvironment = {"DISPLAY", "WAYLAND_DISPLAY"};
    options.timeoutSeconds = 20;
    return options;
}

TEST(CommandLine, OptionsAndMissingFilesGiveTheirExitStatus)
{
    TempDir config;
    TempDir work;
    work.Write("present.txt", "hello\n");
    ProcessOptions options = HeadlessOptions(config);
    // The relative name in the last row resolves against this folder, which is why that row can
    // expect work.Path() + "/missing.txt".
    options.workingDirectory = work.Path();

    struct {
        std::vector<std::string> arguments;
        int status;
        std::string expectedOutput; // on standard output
        std::string expectedError;  // on standard error
    } const cases[] = {
        {{"--help"}, 0, "Usage: codeplinket [options] [filename]", ""},
        {{"--version"}, 0, "codeplinket ", ""},
        {{"--bogus"}, 2, "", "Unknown option: --bogus"},
        {{"a.txt", "b.txt"}, 2, "", "Only one file can be given"},
        {{"/no/such/file"}, 1, "", "Couldn't find specified file:\n\t/no/such/file"},
        // A relative name is made absolute from the starting directory.
        {{"missing.txt"}, 1, "", work.Path() + "/missing.txt"},
    };
    for (auto const &c : cases) {
        std::vector<std::string> argv = {PLINKET_EXECUTABLE};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        ProcessResult const result = RunProcess(argv, options);
        // Names the failing row by its first argument, so every row needs at least one.
        SCOPED_TRACE(c.arguments[0]);
        EXPECT_EQ(result.exitStatus, c.status) << result.errors;
        EXPECT_NE(result.output.find(c.expectedOutput), std::string::npos) << result.output;
        EXPECT_NE(result.errors.find(c.expectedError), std::string::npos) << result.errors;
    }
}

TEST(CommandLine, VersionIsOneLineWithTheNumberAndTheBuildDate)
{
    ProcessResult const result = RunProcess({PLINKET_EXECUTABLE, "--version", "ignored.txt"});
    EXPECT_EQ(result.exitStatus, 0) << result.errors;
    // regex_match must cover the whole output, so an extra line or a missing final newline fails;
    // the file name after --version must add nothing.
    EXPECT_TRUE(std::regex_match(result.output,
                                 std::regex("codeplinket [0-9]+\\.[0-9]+\\.[0-9]+ \\(built [0-9]{4}-[0-9]{2}-[0-9]{2}\\)\n")))
        << result.output;
}

TEST(CommandLine, StartsHeadlessCreatesAPrivateHomeAndEndsCleanlyOnSigterm)
{
    TempDir config;
    ChildProcess editor({PLINKET_EXECUTABLE, "--new-instance"}, HeadlessOptions(config));
    std::string const home = config.File("CodePlinket");
    struct stat info;
    // Polls for at most 200 x 25 ms, about 5 seconds. The loop can also end by running out, so the
    // stat below decides and fills info.
    for (int i = 0; i < 200 && stat(home.c_str(), &info) != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    ASSERT_EQ(stat(home.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // The mask drops the file type bits, leaving the permissions: owner only.
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(editor.Signal(SIGTERM));
    ProcessResult result;
    ASSERT_TRUE(editor.Wait(result, 15));
    EXPECT_EQ(result.exitStatus, 0) << result.errors;
}

TEST(CommandLine, NoHomeIsAFatalErrorWithItsMessage)
{
    TempDir config;
    ProcessOptions options = HeadlessOptions(config);
    options.environment.erase("XDG_CONFIG_HOME");
    // Erasing drops a value set in the options; unsetting also stops the one inherited from the
    // test process.
    options.unsetEnvironment.push_back("XDG_CONFIG_HOME");
    options.unsetEnvironment.push_back("HOME");
    ProcessResult const result = RunProcess({PLINKET_EXECUTABLE}, options);
    EXPECT_EQ(result.exitStatus, 255);
    EXPECT_NE(result.errors.find("HOME environment variable not set."), std::string::npos) << result.errors;
}

} // namespace

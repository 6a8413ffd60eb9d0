// scripts/run.sh, the README's first command, hands the editor its arguments as the user
// gave them: a relative file name is found from the folder the script was started in, not
// from the repository it builds in.
//
// The script runs from a copy of the repository's scripts whose build folder holds the real
// executable. Building is not what is tested here and would take minutes: a cmake on PATH
// that only succeeds stands in for it.
#include "tests/support/BuildPaths.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"
#include "tests/support/UserFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(RunScript, RelativeFileNamesAreFoundFromTheFolderItWasStartedIn)
{
    TempDir repository;
    for (char const *script : {"run.sh", "build-env.sh", "install-deps.sh"})
        repository.Write(std::string("scripts/") + script,
                         ReadFileBytes(std::string(PLINKET_SOURCE_DIR) + "/scripts/" + script));
    repository.Write("build/.keep", "");
    ASSERT_EQ(symlink(PLINKET_EXECUTABLE, repository.File("build/codeplinket").c_str()), 0);
    // A file of the same name in the repository, which the script must not open instead.
    repository.Write("notes.txt", "the repository's\n");
    TempDir tools;
    std::string const cmake = tools.Write("cmake", "#!/bin/sh\nexit 0\n");
    ASSERT_EQ(chmod(cmake.c_str(), 0700), 0);

    TempDir config;
    TempDir project;
    ProcessOptions options;
    options.environment = {{"SDL_VIDEODRIVER", "dummy"}, {"PATH", tools.Path() + ":" + std::getenv("PATH")}};
    SetUserFolders(options.environment, config.Path());
    options.unsetEnvironment = {"DISPLAY", "WAYLAND_DISPLAY"};
    options.workingDirectory = project.Path();
    options.timeoutSeconds = 30;

    ProcessResult const help = RunProcess({"/bin/bash", repository.File("scripts/run.sh"), "--help"}, options);
    EXPECT_EQ(help.exitStatus, 0) << help.errors;
    EXPECT_NE(help.output.find("Usage: codeplinket"), std::string::npos) << help.output;

    // The project has no notes.txt: the editor says where it looked, in the project.
    ProcessResult const missing = RunProcess({"/bin/bash", repository.File("scripts/run.sh"), "notes.txt"}, options);
    EXPECT_EQ(missing.exitStatus, 1) << missing.errors;
    EXPECT_NE(missing.errors.find("Couldn't find specified file:\n\t" + project.File("notes.txt")), std::string::npos)
        << missing.errors;
}

} // namespace

// The real editor, release build: a stack overflow in a thread that Python started still
// leaves the crash report.
#include "tests/e2e/EditorTestSupport.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/Process.h"
#include "tests/support/TempDir.h"
#include "tests/support/UserFolders.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

TEST(CrashReportPythonThread, AStackOverflowInAPythonThreadLeavesTheReport)
{
    TempDir config;
    TempDir data;
    std::filesystem::copy(PLINKET_DATA_DIR, data.Path(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    // repr() of a deeply nested list recurses in C; with the recursion limit raised it runs
    // off the end of the thread's small stack.
    data.Write("startup.py", "import sys, threading\n"
                             "sys.setrecursionlimit(10000000)\n"
                             "threading.stack_size(256 * 1024)\n"
                             "def overflow():\n"
                             "    nested = []\n"
                             "    for _ in range(1000000):\n"
                             "        nested = [nested]\n"
                             "    repr(nested)\n"
                             "threading.Thread(target=overflow).start()\n");
    ProcessOptions options = HeadlessOptions(config, data);
    options.timeoutSeconds = 60;

    ProcessResult const result = RunProcess({PLINKET_EXECUTABLE, "--new-instance"}, options);
    EXPECT_EQ(result.termSignal, SIGSEGV) << result.errors;
    std::string const report = ReadFileBytes(StateFileIn(config.Path(), "plinket.dmp"));
    EXPECT_NE(report.find("signal: SIGSEGV"), std::string::npos) << report << result.errors;
    EXPECT_NE(report.find("backtrace:"), std::string::npos);
}

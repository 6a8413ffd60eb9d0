/*
 * Crashes a forked child that has the crash report installed, then checks from the parent how the
 * child died and what it left on disk.
 */
#include "foundation/CrashReport.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(CrashReport, AFaultingProcessWritesAPrivateReportAndDiesOfItsSignal)
{
    TempDir home;
    pid_t const child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        InstallCrashReport(home.Path());
        raise(SIGSEGV);
        _exit(0); // not reached: the default action ends the process
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    // The report must not swallow the signal: a parent process still has to see a crash and not an
    // ordinary exit.
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);

    std::string const report = home.File("plinket.dmp");
    struct stat info;
    ASSERT_EQ(stat(report.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    std::string const text = ReadFileBytes(report);
    EXPECT_NE(text.find("signal: SIGSEGV"), std::string::npos) << text;
    EXPECT_NE(text.find("backtrace:"), std::string::npos);
}

} // namespace

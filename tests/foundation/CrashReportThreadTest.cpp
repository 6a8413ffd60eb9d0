// Crash reports from threads other than the main one, and for signals another process sent.
#include "foundation/CrashReport.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <csignal>
#include <functional>
#include <pthread.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

volatile int g_depth = INT_MAX;

// Each call keeps a kilobyte on the stack until the stack runs out.
__attribute__((noinline)) int Recurse(int depth, volatile char *previous)
{
    volatile char frame[1024];
    frame[0] = static_cast<char>(previous[0] + 1);
    if (depth == 0)
        return frame[0];
    return Recurse(depth - 1, frame) + frame[1023];
}

void OverflowTheStack()
{
    char start = 0;
    Recurse(g_depth, &start);
}

void *OverflowOnRawThread(void *)
{
    OverflowTheStack();
    return nullptr;
}

// Runs the crash in a child process with the report installed; returns the report and
// the signal that ended the child.
std::string CrashReportOf(std::function<void()> const &crash, int &signal)
{
    TempDir home;
    pid_t const child = fork();
    if (child == 0) {
        InstallCrashReport(home.Path());
        crash();
        _exit(0); // not reached
    }
    int status = 0;
    waitpid(child, &status, 0);
    signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return ReadFileBytes(home.File("plinket.dmp"));
}

bool RunsUnderAddressSanitizer()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#endif
#endif
    return false;
}

} // namespace

// Every thread gets an alternate signal stack, so the handler has somewhere to run when a
// thread's own stack is used up: a thread of the program (std::thread) and one started
// directly with pthread_create, as libraries such as Python start theirs.
TEST(CrashReportThreads, AStackOverflowOnAnotherThreadWritesTheReport)
{
    if (RunsUnderAddressSanitizer())
        GTEST_SKIP() << "AddressSanitizer gives every thread its own alternate stack and reports the "
                        "overflow itself, which hides what this test looks for";
    struct Case {
        char const *name;
        std::function<void()> crash;
    };
    Case const cases[] = {
        {"std::thread", [] { std::thread(OverflowTheStack).join(); }},
        {"pthread_create", [] {
             pthread_t thread;
             if (pthread_create(&thread, nullptr, OverflowOnRawThread, nullptr) == 0)
                 pthread_join(thread, nullptr);
         }},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        int signal = 0;
        std::string const report = CrashReportOf(c.crash, signal);
        EXPECT_EQ(signal, SIGSEGV);
        EXPECT_NE(report.find("signal: SIGSEGV"), std::string::npos) << report;
        EXPECT_NE(report.find("backtrace:"), std::string::npos) << report;
    }
}

TEST(CrashReportThreads, ASignalSentByAProcessNamesTheSenderNotAnAddress)
{
    int signal = 0;
    std::string report = CrashReportOf([] { kill(getpid(), SIGABRT); }, signal);
    EXPECT_EQ(signal, SIGABRT);
    EXPECT_NE(report.find("signal: SIGABRT\nsent by process "), std::string::npos) << report;
    EXPECT_EQ(report.find("address:"), std::string::npos) << report;

    // A real fault gives the address it touched.
    report = CrashReportOf([] {
        volatile std::uintptr_t const address = 0x10;
        *reinterpret_cast<int volatile *>(address) = 1;
    }, signal);
    EXPECT_EQ(signal, SIGSEGV);
    EXPECT_NE(report.find("address: 0x10\n"), std::string::npos) << report;
}

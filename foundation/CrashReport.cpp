#include "foundation/CrashReport.h"

#include "foundation/CrashReportThreads.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// Prepared before any crash: a signal handler may not allocate.
char g_reportPath[4096];
bool g_reportPathSet = false;

void WriteText(int fd, char const *text)
{
    size_t length = std::strlen(text);
    while (length > 0) {
        ssize_t const written = write(fd, text, length);
        if (written <= 0)
            return;
        text += written;
        length -= static_cast<size_t>(written);
    }
}

// Async-signal-safe hexadecimal formatting.
void WriteHex(int fd, unsigned long value)
{
    char digits[2 + 2 * sizeof value + 1];
    int position = static_cast<int>(sizeof digits) - 1;
    digits[position] = '\0';
    do {
        digits[--position] = "0123456789abcdef"[value & 15];
        value >>= 4;
    } while (value != 0 && position > 2);
    digits[--position] = 'x';
    digits[--position] = '0';
    WriteText(fd, digits + position);
}

// Async-signal-safe decimal formatting.
void WriteDecimal(int fd, long value)
{
    char digits[24];
    int position = static_cast<int>(sizeof digits) - 1;
    digits[position] = '\0';
    unsigned long magnitude = value < 0 ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    do {
        digits[--position] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        digits[--position] = '-';
    WriteText(fd, digits + position);
}

char const *SignalName(int signal)
{
    switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    case SIGABRT: return "SIGABRT";
    default: return "signal";
    }
}

void OnCrash(int signal, siginfo_t *info, void *)
{
    if (g_reportPathSet) {
        int const fd = open(g_reportPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd >= 0) {
            fchmod(fd, 0600); // an older report may have had another mode
            WriteText(fd, "Code Plinket crashed\nsignal: ");
            WriteText(fd, SignalName(signal));
            // A signal sent with kill() or raise() carries the sender, not an address.
            if (info && info->si_code <= 0) {
                WriteText(fd, "\nsent by process ");
                WriteDecimal(fd, info->si_pid);
            } else {
                WriteText(fd, "\naddress: ");
                WriteHex(fd, reinterpret_cast<unsigned long>(info ? info->si_addr : nullptr));
            }
            WriteText(fd, "\nbacktrace:\n");
            void *frames[64];
            int const count = backtrace(frames, 64);
            backtrace_symbols_fd(frames, count, fd);
            close(fd);
        }
    }
    // Let the default action run: core dump and the usual exit status.
    std::signal(signal, SIG_DFL);
    raise(signal);
}

} // namespace

void InstallCrashReport(std::string const &directory)
{
    std::string const path = directory + "/plinket.dmp";
    if (path.size() < sizeof g_reportPath) {
        std::memcpy(g_reportPath, path.c_str(), path.size() + 1);
        g_reportPathSet = true;
    }

    // backtrace() loads its unwinder on first use; do it now, not inside the handler.
    void *warmUp[1];
    backtrace(warmUp, 1);

    // A stack overflow leaves no stack to run the handler on: give it its own, here and in
    // every thread started from now on.
    ProtectThisThread();
    ProtectNewThreads();

    struct sigaction action = {};
    action.sa_sigaction = OnCrash;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    for (int signal : kCrashSignals)
        sigaction(signal, &action, nullptr);
}

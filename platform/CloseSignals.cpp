#include "platform/CloseSignals.h"

#include "platform/ReadableWakeUp.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kEndedBySignalStatus = 0; // the work is kept: an ordinary end
constexpr int kCloseSignals[] = {SIGTERM, SIGINT, SIGHUP};

std::atomic<bool> g_closeSignalled{false};
std::atomic<bool> g_everSignalled{false};
std::atomic<bool> g_endAtOnce{false};
// A signal handler can do little more than write to a pipe: its read end wakes the frame
// loop from its rest, so the close is seen in the next frame.
int g_signalPipe[2] = {-1, -1};

void OnCloseSignal(int)
{
    g_everSignalled.store(true);
    g_closeSignalled.store(true);
    if (g_endAtOnce.load())
        _exit(kEndedBySignalStatus);
    if (g_signalPipe[1] >= 0) {
        int const savedErrno = errno;
        char const byte = 1;
        [[maybe_unused]] ssize_t const written = write(g_signalPipe[1], &byte, 1);
        errno = savedErrno;
    }
}

ReadableWakeUp &SignalWakeUp()
{
    static ReadableWakeUp wakeUp;
    return wakeUp;
}

} // namespace

void InstallCloseSignalHandlers()
{
    if (g_signalPipe[0] < 0 && pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) == 0)
        SignalWakeUp().Start(g_signalPipe[0]);
    struct sigaction action = {};
    action.sa_handler = OnCloseSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int const signal : kCloseSignals)
        sigaction(signal, &action, nullptr);
}

bool TakeCloseSignal()
{
    if (g_signalPipe[0] >= 0) {
        char drained[64];
        while (read(g_signalPipe[0], drained, sizeof drained) > 0) {
        }
        SignalWakeUp().Rearm();
    }
    return g_closeSignalled.exchange(false);
}

bool HasCloseSignalArrived()
{
    return g_everSignalled.load();
}

void SetEndAtOnceOnCloseSignal(bool on)
{
    g_endAtOnce.store(on);
    // A signal that came in before is not lost: seen here, or by the handler once on.
    if (on && g_closeSignalled.load())
        _exit(kEndedBySignalStatus);
}

/*
 * Signal handlers may do very little, so this one just sets an atomic flag, which the frame loop
 * later takes and acts on.
 */
#include "app/CloseSignals.h"

#include <atomic>
#include <csignal>

namespace {

std::atomic<bool> g_closeSignalled{false};

void OnCloseSignal(int)
{
    g_closeSignalled.store(true);
}

} // namespace

void InstallCloseSignalHandlers()
{
    struct sigaction action = {};
    action.sa_handler = OnCloseSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls that can be restarted resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool TakeCloseSignal()
{
    // Reading and clearing in one step loses no signal that lands between the two.
    return g_closeSignalled.exchange(false);
}

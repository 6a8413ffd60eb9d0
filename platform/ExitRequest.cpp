/*
 * Carries an exit request in one atomic flag, read and cleared in a single step.
 */
#include "platform/ExitRequest.h"

#include <atomic>

namespace {
std::atomic<bool> g_exitRequested{false};
}

void RequestAppExit()
{
    g_exitRequested.store(true);
}

bool TakeAppExitRequest()
{
    return g_exitRequested.exchange(false);
}

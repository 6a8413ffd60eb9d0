/*
 * Holds two atomic flags: the exit request is cleared when taken, the keeping-work mark stays set.
 */
#include "platform/ExitRequest.h"

#include <atomic>

namespace {
std::atomic<bool> g_exitRequested{false};
std::atomic<bool> g_keepingWork{false};
}

void RequestAppExit()
{
    g_exitRequested.store(true);
}

void RequestAppExitKeepingWork()
{
    // Set first, so whoever takes the request already sees it.
    g_keepingWork.store(true);
    g_exitRequested.store(true);
}

bool TakeAppExitRequest()
{
    return g_exitRequested.exchange(false);
}

bool IsExitKeepingWork()
{
    return g_keepingWork.load();
}

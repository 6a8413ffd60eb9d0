#include "platform/BlockingQuestion.h"

#include "platform/CloseSignals.h"

#include <csignal>
#include <mutex>
#include <pthread.h>
#include <sys/prctl.h>
#include <thread>
#include <unistd.h>

namespace {

std::function<void()> g_keeper;
std::thread::id g_keeperThread;
bool g_keeping = false;

// Boxes open on this thread; a fork with one open is the box's own child.
thread_local int t_openQuestions = 0;
pid_t g_questionOwner = 0;

void OnForkedChild()
{
    if (t_openQuestions == 0)
        return;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The editor may have died before the line above: then nobody is left to answer to.
    if (getppid() != g_questionOwner)
        _exit(1);
}

} // namespace

void SetUnsavedWorkKeeper(std::function<void()> keeper)
{
    g_keeper = std::move(keeper);
    g_keeperThread = std::this_thread::get_id();
}

void KeepUnsavedWorkNow()
{
    if (!g_keeper || g_keeping || std::this_thread::get_id() != g_keeperThread)
        return;
    g_keeping = true;
    g_keeper();
    g_keeping = false;
}

BlockingQuestion::BlockingQuestion()
{
    static std::once_flag forkHandler;
    std::call_once(forkHandler, [] { pthread_atfork(nullptr, nullptr, OnForkedChild); });
    KeepUnsavedWorkNow();
    g_questionOwner = getpid();
    if (t_openQuestions++ == 0)
        SetEndAtOnceOnCloseSignal(true);
}

BlockingQuestion::~BlockingQuestion()
{
    if (--t_openQuestions == 0)
        SetEndAtOnceOnCloseSignal(false);
}

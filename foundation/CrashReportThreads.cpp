// Alternate signal stacks for every thread, and the thread-start hook that gives them.
#include "foundation/CrashReportThreads.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <dlfcn.h>
#include <new>
#include <pthread.h>
#include <sys/mman.h>

namespace {

// Room for the handler, the unwinder and the kernel's signal frame.
constexpr size_t kAlternateStackBytes = 64 * 1024;

// Set once the crash report is installed: from then on new threads get an alternate stack.
std::atomic<bool> g_protectNewThreads{false};

// One thread's alternate signal stack, given back when the thread ends.
class AlternateStack {
public:
    AlternateStack()
    {
        stack_t current;
        if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE))
            return; // the thread has one already (from a sanitizer runtime, say)
        void *memory = mmap(nullptr, kAlternateStackBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
        if (memory == MAP_FAILED)
            return;
        stack_t stack = {};
        stack.ss_sp = memory;
        stack.ss_size = kAlternateStackBytes;
        if (sigaltstack(&stack, nullptr) == 0)
            m_memory = memory;
        else
            munmap(memory, kAlternateStackBytes);
    }
    ~AlternateStack()
    {
        if (!m_memory)
            return;
        stack_t stack = {};
        stack.ss_flags = SS_DISABLE;
        sigaltstack(&stack, nullptr);
        munmap(m_memory, kAlternateStackBytes);
    }
    AlternateStack(AlternateStack const &) = delete;
    AlternateStack &operator=(AlternateStack const &) = delete;

private:
    void *m_memory = nullptr;
};

struct ThreadStart {
    void *(*routine)(void *);
    void *argument;
};

void *ProtectedThreadMain(void *argument)
{
    ThreadStart const start = *static_cast<ThreadStart *>(argument);
    delete static_cast<ThreadStart *>(argument);
    ProtectThisThread();
    return start.routine(start.argument);
}

using PthreadCreate = int (*)(pthread_t *, pthread_attr_t const *, void *(*)(void *), void *);

PthreadCreate RealPthreadCreate()
{
    static PthreadCreate const real = reinterpret_cast<PthreadCreate>(dlsym(RTLD_NEXT, "pthread_create"));
    return real;
}

} // namespace

// The thread-start hook. Defined in the executable, it comes before the C library's in
// symbol lookup, so the threads that libraries start (Python's among them) pass through it
// as well as the program's own; it starts each thread through ProtectedThreadMain.
extern "C" int pthread_create(pthread_t *thread, pthread_attr_t const *attributes, void *(*routine)(void *),
                              void *argument) noexcept
{
    PthreadCreate const real = RealPthreadCreate();
    if (!real)
        return EAGAIN;
    if (!g_protectNewThreads.load(std::memory_order_relaxed))
        return real(thread, attributes, routine, argument);
    auto *start = new (std::nothrow) ThreadStart{routine, argument};
    if (!start)
        return real(thread, attributes, routine, argument);
    int const result = real(thread, attributes, ProtectedThreadMain, start);
    if (result != 0)
        delete start;
    return result;
}

void ProtectThisThread()
{
    thread_local AlternateStack stack;
}

void ProtectNewThreads()
{
    RealPthreadCreate(); // looked up now, while nothing else runs
    g_protectNewThreads.store(true);
}

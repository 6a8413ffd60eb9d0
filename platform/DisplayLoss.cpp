#include "platform/DisplayLoss.h"

#include "platform/BlockingQuestion.h"

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <unistd.h>

namespace {

pid_t g_displayOwner = 0;

// Never a display call. The unsaved work is written first: Xlib calls this on the thread
// whose display call failed, the main thread, between two pieces of the frame's work.
// A child that a message box forked shares the handler but not the documents.
int OnDisplayLost(Display *)
{
    if (getpid() != g_displayOwner)
        _exit(kDisplayLostExitStatus);
    KeepUnsavedWorkNow();
    ssize_t written = write(STDERR_FILENO, kDisplayLostMessage, sizeof(kDisplayLostMessage) - 1);
    written = write(STDERR_FILENO, "\n", 1);
    (void)written; // nothing else can be done about a failed write here
    _exit(kDisplayLostExitStatus);
}

} // namespace

void InstallDisplayLossHandler()
{
    // Reached through the library SDL already loaded, so the program does not link
    // against X11 and runs on other video drivers unchanged.
    void *library = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!library)
        return;
    auto const setHandler = reinterpret_cast<decltype(&XSetIOErrorHandler)>(dlsym(library, "XSetIOErrorHandler"));
    if (setHandler) {
        g_displayOwner = getpid();
        setHandler(OnDisplayLost);
    }
    dlclose(library); // drops only the reference RTLD_NOLOAD took
}

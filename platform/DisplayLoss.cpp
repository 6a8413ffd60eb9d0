#include "platform/DisplayLoss.h"

#include <X11/Xlib.h>
#include <dlfcn.h>
#include <unistd.h>

namespace {

// No allocation, no locks, no display: only write(2) and _exit.
int OnDisplayLost(Display *)
{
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
    if (setHandler)
        setHandler(OnDisplayLost);
    dlclose(library); // drops only the reference RTLD_NOLOAD took
}

#include "platform/SdlInputAltGr.h"

#include <SDL_syswm.h>
#include <X11/XKBlib.h>
#include <dlfcn.h>

namespace {

// The right Alt key under the evdev key codes that X servers use.
constexpr unsigned kRightAltKeycode = 108;
constexpr unsigned long kIsoLevel3Shift = 0xfe03;
constexpr unsigned long kModeSwitch = 0xff7e;

// Xlib is reached through the library SDL already loaded, so the program does not link
// against X11 and runs on other video drivers unchanged.
struct XkbCalls {
    decltype(&XkbKeycodeToKeysym) keycodeToKeysym = nullptr;
    decltype(&XkbGetState) getState = nullptr;

    XkbCalls()
    {
        void *library = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
        if (!library)
            return;
        keycodeToKeysym = reinterpret_cast<decltype(&XkbKeycodeToKeysym)>(dlsym(library, "XkbKeycodeToKeysym"));
        getState = reinterpret_cast<decltype(&XkbGetState)>(dlsym(library, "XkbGetState"));
    }
};

} // namespace

bool ProbeRightAltIsAltGr(SDL_Window *window)
{
    if (!window)
        return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display)
        return false;
    static XkbCalls const calls;
    if (!calls.keycodeToKeysym || !calls.getState)
        return false;
    Display *display = info.info.x11.display;
    XkbStateRec state{};
    int group = 0;
    if (calls.getState(display, XkbUseCoreKbd, &state) == 0)
        group = state.group;
    unsigned long const keysym = calls.keycodeToKeysym(display, kRightAltKeycode, group, 0);
    return keysym == kIsoLevel3Shift || keysym == kModeSwitch;
}

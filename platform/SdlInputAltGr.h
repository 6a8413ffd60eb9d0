// Whether the right Alt key is AltGr on the current keyboard layout.
//
// SDL reports that key as right Alt on every layout, so the answer comes from the window
// system: on X11 the key's first keysym is ISO_Level3_Shift (or Mode_switch) exactly on
// layouts with AltGr. Elsewhere SDL's own AltGr key code (SDLK_MODE) is all there is.
#pragma once

#include <SDL.h>

// Asks the window system about the window's keyboard; false when it cannot tell.
bool ProbeRightAltIsAltGr(SDL_Window *window);

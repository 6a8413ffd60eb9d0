// Turns SDL events into the input manager's event handler calls and the window's
// notifications. Pure translation: no display is needed, so tests feed SDL_Event structs.
#pragma once

#include <SDL.h>

class AppWindow;
class InputManager;

// The virtual-key code (0..255) of a key, or -1 for a key that has none (dropped). Letters
// follow the layout (the key that types "a" is A); digits and punctuation follow their US
// position; keypad keys with Num Lock off are the navigation keys they are labelled with.
int VirtualKeyFromSdl(SDL_Keysym const &keysym);

// AltGr (the right Alt key on layouts that have one): neither Ctrl nor Alt, so the
// characters typed with it arrive.
bool IsAltGr(SDL_Keysym const &keysym);
// Whether the current layout makes the right Alt key AltGr (platform/SdlInputAltGr.h finds out;
// the platform sets it when the window opens and whenever the keymap changes).
void SetRightAltIsAltGr(bool altGr);

// Feeds one event to the input manager (keys, text, mouse, focus, close) and the window
// (size, exposure, position, dropped files). Either may be null. A dropped file's name is
// freed here (SDL allocates it for the receiver).
void DispatchSdlEvent(SDL_Event const &event, InputManager *input, AppWindow *window);

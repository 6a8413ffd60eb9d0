// Finding the editor's windows under an XvfbSession by process and by title, and answering
// its message boxes with the mouse as a user does.
#pragma once

#include "tests/support/XvfbSession.h"

#include <string>

// The mapped top-level window of the process (SDL names its process on the window), or 0
// after the time-out; for tests that run two editors on one display.
unsigned long WaitForWindowOf(XvfbSession &session, int pid, double timeoutSeconds = 15.0);
// The place of the window of exactly this title, from the whole window tree (xdotool does
// not list SDL's message boxes); width 0 when there is none.
WindowGeometry GeometryOfWindowTitled(XvfbSession &session, std::string const &title);
// Waits for the box of this title and clicks "No" in its Yes, No and Cancel buttons: SDL
// lays them out in a row of equal widths centred at the bottom of the box, so "No" is in
// the middle. False when no box came.
bool ClickNoInMessageBox(XvfbSession &session, std::string const &title, double timeoutSeconds = 15.0);

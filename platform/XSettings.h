// The desktop's double-click time and distance from XSETTINGS, the settings that X desktops
// (GNOME, Xfce, MATE, KDE's bridge) publish to every program: "Net/DoubleClickTime" in
// milliseconds and "Net/DoubleClickDistance" in pixels.
#pragma once

#include "platform/Platform.h"

#include <SDL.h>

#include <string_view>

// Reads the two settings from the bytes of the _XSETTINGS_SETTINGS property; what the
// blob lacks (or holds with another type) stays as it was in limits. False when the blob
// is not a settings blob at all.
bool ParseXSettingsDoubleClick(std::string_view blob, DoubleClickLimits &limits);

// Asks the settings manager of the window's X display; false without X11 or without a
// settings manager (a bare X server such as Xvfb), limits then unchanged.
bool ProbeDesktopDoubleClick(SDL_Window *window, DoubleClickLimits &limits);

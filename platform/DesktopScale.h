// Where the desktop says how dense its pixels are, in order: the X resources' Xft.dpi,
// GDK_SCALE, QT_SCALE_FACTOR, and the display's DPI as SDL measures it. The user's own
// "UiScale" setting, when above 0, wins over all of them.
#pragma once

#include <string>

struct ScaleSources {
    float userScale = 0.0f;       // the setting; 0: from the desktop
    std::string xResources;       // the X resource database as text
    std::string gdkScale;         // the environment variables, empty when unset
    std::string qtScaleFactor;
    float displayDpi = 0.0f;      // 0 when unknown
};

// The scale, in quarter steps between 1 and 4 (a user's setting between 0.5 and 4).
float ChooseUiScale(ScaleSources const &sources);
// The sources of this process: its environment, the X server's resources and the first
// display's DPI.
ScaleSources ReadScaleSources(float userScale);

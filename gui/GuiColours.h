// The colours every widget draws with, derived from the "Gui...Colour" settings, the colour
// theme in use (gui/Themes.h) and whether the window background is light or dark.
#pragma once

#include "foundation/Colour.h"

#include <functional>

struct GuiColours {
    Colour background;
    Colour panelBackground;
    Colour frame;
    Colour frameAccent;
    Colour frameLine;
    Colour frameMid;
    Colour frameEdge;
    Colour selection;
    Colour selectionFaded;
    Colour highlight;
    Colour strongHighlight;
    Colour textNormal;
    Colour textComment;
    Colour textKeyword;
    Colour textString;
    Colour textNumber;
    Colour textOnFrame;
    Colour focusBox;
    // The gutter's bar of lines added, changed and deleted against the git index.
    Colour changeAdded;
    Colour changeModified;
    Colour changeDeleted;
};

// The system's button-face colour. SDL exposes no desktop theme colours, so this is a
// fixed neutral grey: #F0F0F0, the button face of the common light GTK and Qt themes.
constexpr Colour kSystemButtonFace(240, 240, 240);

// A colour setting's text, or nullptr when the setting is unset.
using ColourSettingLookup = std::function<char const *(char const *name)>;

// "r", "r,g" or "r,g,b" over a default: each number read up to its first non-digit, cut to
// 0..255; components not given keep the default's; alpha is always the default's. nullptr
// gives the default.
Colour ParseColourSetting(char const *text, Colour defaultColour);

// The whole set from the settings the lookup answers.
GuiColours ComputeGuiColours(ColourSettingLookup const &lookup);

// The set from the process-wide settings, else the active theme, else the built-in colours.
GuiColours LoadGuiColours();

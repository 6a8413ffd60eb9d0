// Puts the find bar and the results view into the widget tree, in the places that
// BuildWidgetTree keeps for them.
#pragma once

class GuiManager;

void InstallSearchWidgets(GuiManager &gui);

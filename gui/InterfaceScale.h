// The interface's scale as the settings and the desktop give it.
#pragma once

// Takes the scale from "UiScale" or, at 0, from the desktop; the fonts made afterwards
// are made at it.
void FollowDesktopScale();

// The text of a message box as the window system's box can draw it: its font has no glyph
// for a tab (it drew one as a box), so tabs become spaces up to the next stop.
#pragma once

#include <string>
#include <string_view>

// Each tab becomes the spaces up to the next multiple of tabWidth columns of its line; a
// UTF-8 character counts one column.
std::string ExpandTabsForMessageBox(std::string_view text, int tabWidth = 8);

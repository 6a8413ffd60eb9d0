// The mouse pointer shapes widgets ask for while the mouse is over them.
#pragma once

enum class CursorKind {
    Arrow = 0,
    TextBeam = 1,
    SizeWestEast = 2,
    SizeNorthSouth = 3,
};

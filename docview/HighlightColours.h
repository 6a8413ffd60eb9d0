// The colour the text of each highlighting class is drawn in, from the current colours:
// the text itself and the minimap's picture of it.
#pragma once

#include "foundation/Colour.h"
#include "syntax/LineHighlighter.h"

Colour TextColour(HighlightColour colour);

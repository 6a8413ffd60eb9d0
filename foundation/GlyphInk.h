// Where a glyph's ink lies in its cell, and moving it there: the rasteriser places glyphs
// on the baseline and inside their advance, the renderer centres combining marks.
#pragma once

#include "foundation/TextRenderer.h"

// A span of rows or columns, first inclusive, end exclusive; empty for a blank glyph.
struct InkSpan {
    int first = 0;
    int end = 0;
    bool Empty() const { return first >= end; }
};

InkSpan InkRowsOf(Glyph const &glyph);
InkSpan InkColumnsOf(Glyph const &glyph);
void ShiftRows(Glyph &glyph, int rows);
void ShiftColumns(Glyph &glyph, int columns);

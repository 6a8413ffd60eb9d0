// The marks of the gutter's left column. At scale 1 they are the bitmaps under data/icons;
// at any other scale they are drawn in code from the same shapes, so that they stay sharp.
#pragma once

enum class GutterMark { Bookmark, Breakpoint, ProgramCounter };

// Draws the mark of the line whose top is at lineTop, in the column that starts at
// columnLeft.
void DrawGutterMark(GutterMark mark, int columnLeft, int lineTop);

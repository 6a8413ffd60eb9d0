// The shaded boxes of scroll bar thumbs and buttons and of text buttons: a dark outline, a
// light and a dark edge, and a gradient between the frame's accent and line colours; and
// the pixel arrows drawn on the scroll bars' buttons.
#pragma once

// The gradient runs from left to right (vertical bars: thumb and arrow buttons).
void DrawBarBoxV(int x, int y, int width, int height);
// The gradient runs from top to bottom (horizontal bars and text buttons).
void DrawBarBoxH(int x, int y, int width, int height);

// An arrow of single pixels relative to a button's corner: black ones with a frameEdge
// outline.
struct Chevron {
    struct Dot {
        int x, y;
    };
    Dot black[5];
    Dot edge[7];
};
void DrawChevron(Chevron const &chevron, int x, int y);

// Placing a row (or column) of children along one axis: fixed-size children keep their
// size, stretching children share what is left in proportion to their weights, with a gap
// between each two visible children. Pure arithmetic, shared by both line containers.
#pragma once

#include <span>

struct LineSlot {
    int preferred = 0;       // the weight of a stretching slot, else its size
    bool visible = true;     // hidden slots take no space and no gap
    bool stretching = false;
};

struct LineSpan {
    int start = 0;
    int length = 0;
};

// Writes one span per slot (hidden slots get an empty span at the start). The spans of the
// visible slots never overlap, never have a negative length and never pass start + length;
// when a stretching slot is visible and the fixed ones fit, they end exactly at
// start + length. Negative preferred sizes count as 0; weights that add up to 0 share
// equally. When the fixed slots do not fit, the later ones are cut, down to 0.
void LayOutLine(std::span<LineSlot const> slots, int start, int length, int gap, std::span<LineSpan> spans);

// The space the stretching slots share (negative when the fixed ones do not fit).
int StretchSpace(std::span<LineSlot const> slots, int length, int gap);

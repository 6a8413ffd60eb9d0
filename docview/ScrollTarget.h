// Where the document view is scrolled and where it is heading. The target follows the
// cursor and keeps a margin of lines beyond it (the lead-ahead), which grows while the
// cursor moves line by line and shrinks back after a rest; the shown offsets glide towards
// the target every frame. Sideways the glide eases out over a fixed short time whatever
// its length (each of its frames redraws the whole view), and a cursor that leaves the
// view by more than its width lands there at once.
#pragma once

#include "gui/ScrollGlide.h"

struct ScrollTarget {
    static constexpr float kRestingLeadAhead = 0.035f;
    static constexpr float kMaxLeadAhead = 0.4f;
    static constexpr float kLeadAheadGrowth = 0.004f;
    static constexpr double kRestSeconds = 0.3;
    static constexpr int kContextColumns = 8; // kept beside the cursor horizontally
    static constexpr double kSidewaysGlideSeconds = 0.1; // at the default rate

    double m_scrollX = 0.0; // shown offsets, pixels
    double m_scrollY = 0.0;
    double m_targetX = 0.0;
    double m_targetY = 0.0;
    float m_leadAhead = kRestingLeadAhead;
    double m_lastLineMoveTime = 0.0;
    // The cursor when the target last followed it; -1 makes the next update follow it.
    int m_lastCursorX = -1;
    int m_lastCursorY = -1;
    bool m_gliding = false; // the last glide step moved and did not arrive
    // The sideways glide under way: from where, to where, and how far along in seconds.
    double m_glideFromX = 0.0;
    double m_glideToX = 0.0;
    double m_glideSecondsX = 0.0;
};

// What the target is worked out from.
struct ScrollView {
    int lineHeight = 16;
    int charWidth = 8;
    double visibleLines = 10.0; // lines that fit in the text area, fractions included
    int textWidth = 400;        // pixels
};

struct CursorPlace {
    int x = 0;      // byte index
    int y = 0;      // the view's row (the line unless lines wrap or fold)
    int column = 0; // display column of x in its row
};

// Moves the target so that the cursor is in view with the lead-ahead margin above or below
// it and eight columns beside it; when the target moves sideways by more than the text
// width, the shown offset goes with it at once. A cursor that changed line lengthens the lead-ahead
// unless the left button is held (a mouse drag); after a rest it returns to its resting
// size. True when the cursor moved since the last update.
bool FollowCursor(ScrollTarget &scroll, ScrollView const &view, CursorPlace const &cursor, double now,
                  bool leftButtonHeld);

// Keeps the last 100 pixels of text in view: the target never passes textHeight - 100.
void LimitTargetToText(ScrollTarget &scroll, double textHeight);

// One frame of the glide from the shown offsets towards the target, dt the frame's
// duration in seconds. Each step covers min(1, rate x dt) of the rest of the way, so the
// offsets approach the target from one side and never pass it; a near target, or a rate
// so small that 3 x rate < 0.1, is reached at once. A glide that starts from rest takes
// at most one refresh interval for its first dt. Sideways the offset eases out from where
// it was when the target last changed and arrives after kSidewaysGlideSeconds / rate
// (six frames at 60 Hz and the default rate). True while still moving (the frame pacer
// keeps drawing).
bool GlideTowardsTarget(ScrollTarget &scroll, float scrollRate, double dt);

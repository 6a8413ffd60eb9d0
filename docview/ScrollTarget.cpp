#include "docview/ScrollTarget.h"

#include "platform/FramePacer.h"

#include <algorithm>
#include <cmath>

bool FollowCursor(ScrollTarget &scroll, ScrollView const &view, CursorPlace const &cursor, double now,
                  bool leftButtonHeld)
{
    if (cursor.y != scroll.m_lastCursorY) {
        scroll.m_lastLineMoveTime = now;
        if (!leftButtonHeld)
            scroll.m_leadAhead = std::min(scroll.m_leadAhead + ScrollTarget::kLeadAheadGrowth, ScrollTarget::kMaxLeadAhead);
    }
    if (now - scroll.m_lastLineMoveTime > ScrollTarget::kRestSeconds &&
        std::fabs(scroll.m_targetY - scroll.m_scrollY) < 0.02)
        scroll.m_leadAhead = ScrollTarget::kRestingLeadAhead;

    bool const moved = cursor.x != scroll.m_lastCursorX || cursor.y != scroll.m_lastCursorY;
    if (moved) {
        double const lineHeight = std::max(view.lineHeight, 1);
        double const first = std::ceil(scroll.m_targetY / lineHeight) - 1.0;
        double const visible = view.visibleLines - 0.5;
        double const margin = std::floor(scroll.m_leadAhead * visible);
        double const y = cursor.y;
        if (y < first + margin)
            scroll.m_targetY = std::max(0.0, (y - margin + 1.0) * lineHeight);
        else if (y > first + visible - margin)
            scroll.m_targetY = (y - visible + margin) * lineHeight;

        double const charWidth = std::max(view.charWidth, 1);
        double const column = cursor.column;
        double const firstColumn = scroll.m_targetX / charWidth;
        double const context = ScrollTarget::kContextColumns;
        if (firstColumn > column - context) {
            scroll.m_targetX = (column - context) * charWidth;
        } else {
            double const wholeColumns = std::floor(view.textWidth / charWidth);
            if (column + context > wholeColumns + firstColumn)
                scroll.m_targetX = (column - wholeColumns + context) * charWidth;
        }
        scroll.m_targetX = std::max(0.0, scroll.m_targetX);
        // Gliding past more than a screen of text would show nothing readable, only cost
        // frames: the view lands at once.
        if (std::fabs(scroll.m_targetX - scroll.m_scrollX) > view.textWidth)
            scroll.m_scrollX = scroll.m_targetX;
    }
    scroll.m_lastCursorX = cursor.x;
    scroll.m_lastCursorY = cursor.y;
    return moved;
}

void LimitTargetToText(ScrollTarget &scroll, double textHeight)
{
    if (textHeight > 100.0 && scroll.m_targetY + 100.0 > textHeight)
        scroll.m_targetY = textHeight - 100.0;
}

namespace {

// An ease-out from the offset where the target last changed: the distance left shrinks
// with the square of the time left, so it slows into the target and never passes it.
bool GlideSideways(ScrollTarget &scroll, double r, double dt)
{
    if (scroll.m_targetX != scroll.m_glideToX) {
        scroll.m_glideFromX = scroll.m_scrollX;
        scroll.m_glideToX = scroll.m_targetX;
        scroll.m_glideSecondsX = 0.0;
    }
    double const duration = ScrollTarget::kSidewaysGlideSeconds * 3.0 / std::max(r, 1e-9);
    if (std::fabs(scroll.m_targetX - scroll.m_scrollX) < 0.5 || r < 0.1) {
        scroll.m_scrollX = scroll.m_targetX;
        return false;
    }
    scroll.m_glideSecondsX += std::min(dt, 0.3);
    double const left = 1.0 - scroll.m_glideSecondsX / duration;
    if (left <= 1e-9) {
        scroll.m_scrollX = scroll.m_targetX;
        return false;
    }
    scroll.m_scrollX = std::max(0.0, scroll.m_targetX + (scroll.m_glideFromX - scroll.m_targetX) * left * left);
    return scroll.m_scrollX != scroll.m_targetX;
}

} // namespace

bool GlideTowardsTarget(ScrollTarget &scroll, float scrollRate, double dt)
{
    double const r = 3.0 * SaneScrollRate(scrollRate);
    if (!(dt >= 0.0))
        dt = 0.0;
    // The loop rests while nothing moves, so the time since the last step is not time the
    // glide ran: it starts with one frame's step instead of leaping most of the way.
    if (!scroll.m_gliding)
        dt = std::min(dt, GetFramePacer().GetFrameInterval());
    bool const vertical = GlideAxis(scroll.m_scrollY, scroll.m_targetY, r, std::min(dt, 0.2), 6, 1.0, true);
    bool const horizontal = GlideSideways(scroll, r, dt);
    scroll.m_gliding = vertical || horizontal;
    return scroll.m_gliding;
}

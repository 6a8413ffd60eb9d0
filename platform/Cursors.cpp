/*
 * Turns a CursorShape into an SDL system cursor on first use, keeps it in an array slot numbered
 * by the shape, and frees the filled slots on destruction. m_shown changes only after a successful
 * switch, so a shape that could not be made is tried again at the next request.
 */
#include "platform/Cursors.h"

namespace {

SDL_SystemCursor SystemCursorFor(CursorShape shape)
{
    switch (shape) {
    case CursorShape::Arrow: return SDL_SYSTEM_CURSOR_ARROW;
    case CursorShape::TextBeam: return SDL_SYSTEM_CURSOR_IBEAM;
    case CursorShape::ResizeHorizontal: return SDL_SYSTEM_CURSOR_SIZEWE;
    case CursorShape::ResizeVertical: return SDL_SYSTEM_CURSOR_SIZENS;
    case CursorShape::Hand: return SDL_SYSTEM_CURSOR_HAND;
    }
    return SDL_SYSTEM_CURSOR_ARROW;
}

} // namespace

SdlCursors::~SdlCursors()
{
    for (SDL_Cursor *cursor : m_cursors) {
        if (cursor)
            SDL_FreeCursor(cursor);
    }
}

void SdlCursors::Show(CursorShape shape)
{
    int const index = static_cast<int>(shape);
    if (index < 0 || index >= kShapeCount || index == m_shown)
        return;
    if (!m_cursors[index])
        m_cursors[index] = SDL_CreateSystemCursor(SystemCursorFor(shape));
    if (!m_cursors[index])
        return; // the system has no such cursor: keep the current one
    SDL_SetCursor(m_cursors[index]);
    m_shown = index;
}

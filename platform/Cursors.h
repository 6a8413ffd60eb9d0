// The system mouse cursors the GUI asks for, made once and kept for the process.
#pragma once

#include "platform/Platform.h"

#include <SDL.h>

#include <array>

class SdlCursors {
public:
    SdlCursors() = default;
    SdlCursors(SdlCursors const &) = delete;
    SdlCursors &operator=(SdlCursors const &) = delete;
    ~SdlCursors();

    // Shows the shape; switching to the shape already shown costs nothing.
    void Show(CursorShape shape);

private:
    static constexpr int kShapeCount = 5;
    std::array<SDL_Cursor *, kShapeCount> m_cursors{};
    int m_shown = -1;
};

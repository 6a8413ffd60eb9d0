// Dragging the gap between two stretching neighbours of a line container.
#include "gui/ContainerLine.h"

#include "foundation/UiScale.h"
#include "gui/GuiManager.h"
#include "platform/InputManager.h"

#include <algorithm>

namespace {
// The hot zone is the gap and the first pixels of the child after it.
constexpr ScaledLength kHotZoneEnd{5};
} // namespace

bool ContainerLine::StartsDrag(Widget const &before, Widget const &after, int mouse, int crossMouse) const
{
    int const gapStart = StartOf(before) + LengthOf(before);
    int const crossStart = IsHorizontal() ? Top() : Left();
    int const crossLength = IsHorizontal() ? Height() : Width();
    return mouse >= gapStart && mouse <= gapStart + kHotZoneEnd && crossMouse >= crossStart &&
           crossMouse < crossStart + crossLength && before.Stretches() && after.Stretches() &&
           after.GetHiddenState() == HiddenState::Shown;
}

// The two neighbours split their pixels where the mouse is, each keeping a minimum when
// there is room for it; the gap stays, so the line keeps its length.
void ContainerLine::DragGap(Widget &before, Widget &after, int mouse)
{
    int const total = LengthOf(before) + LengthOf(after);
    int first = mouse - StartOf(before);
    int second = total - first;
    if (first < m_minimumDragSize) {
        first = m_minimumDragSize;
        second = total - first;
    } else if (second < m_minimumDragSize) {
        second = m_minimumDragSize;
        first = total - second;
    }
    first = std::clamp(first, 0, std::max(total, 0));
    second = std::max(total - first, 0);
    RebaseWeights();
    SetPreferredOf(before, first);
    SetPreferredOf(after, second);
    RememberSize(before);
    RememberSize(after);
}

void ContainerLine::AdvanceSplitters(InputManager const &input, GuiManager *gui)
{
    // A drag ends when the button is up, wherever the mouse went meanwhile.
    if (!input.IsLeftButtonHeld() || input.IsLeftButtonReleased())
        m_dragged = nullptr;
    int const mouse = IsHorizontal() ? input.GetMouseX() : input.GetMouseY();
    int const crossMouse = IsHorizontal() ? input.GetMouseY() : input.GetMouseX();
    bool const moved = (IsHorizontal() ? input.GetMouseDX() : input.GetMouseDY()) != 0;

    m_visible.clear();
    for (Widget *child : Children())
        if (!child->IsHidden())
            m_visible.push_back(child);
    bool changed = false;
    for (std::size_t i = 0; i + 1 < m_visible.size(); ++i) {
        Widget &before = *m_visible[i];
        Widget &after = *m_visible[i + 1];
        if (!m_dragged && StartsDrag(before, after, mouse, crossMouse)) {
            if (gui)
                gui->SetCursorKind(m_sizingCursor);
            if (input.IsLeftButtonPressed() && input.IsLeftButtonHeld()) {
                m_dragged = &before;
                if (gui)
                    gui->SetMouseOwner(this);
            }
        } else if (m_dragged == &before && moved) {
            DragGap(before, after, mouse);
            changed = true;
        }
    }
    if (m_dragged && gui)
        gui->SetCursorKind(m_sizingCursor);
    if (changed)
        LayOut();
}

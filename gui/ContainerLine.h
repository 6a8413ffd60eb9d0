// Containers that place their children in a line - ContainerHori from left to right,
// ContainerVert from top to bottom - 4 pixels apart. Stretching children share the free
// space by weight; the gap between two stretching neighbours can be dragged to resize
// them, and the sizes are remembered in the widget history (name + "Width" / "Height").
#pragma once

#include "foundation/UiScale.h"
#include "gui/Container.h"
#include "gui/CursorKind.h"
#include "gui/LineLayout.h"

#include <vector>

class GuiManager;
class InputManager;

class ContainerLine : public Container {
public:
    static constexpr ScaledLength kGap{4};

    // Appends the child and gives it its remembered size along the line.
    void AddChild(Widget *child);
    // Puts the widget in the named child's place, at the size remembered for its own name
    // as AddChild gives it.
    bool ReplaceChild(char const *name, Widget *replacement);
    // Takes out the first child of that name (case-insensitive); nothing if none.
    void RemoveChild(char const *name);

    // Stores the rectangle (unless left is -1, which lays out again in the stored one) and
    // lays the children out.
    void SetRect(int left, int top, int width, int height) override;
    // The splitters first, then every child that is not hidden.
    void Advance() override;
    void Render() override;
    void ForgetChild(Widget *child) override;

    // The child whose trailing gap is being dragged, or nullptr.
    Widget const *DraggedChild() const { return m_dragged; }

protected:
    enum class Axis { Horizontal, Vertical };
    ContainerLine(char const *name, Widget *parent, int width, Axis axis);

private:
    bool IsHorizontal() const { return m_axis == Axis::Horizontal; }
    int PreferredOf(Widget const &child) const;
    void SetPreferredOf(Widget &child, int size);
    int StartOf(Widget const &child) const;
    int LengthOf(Widget const &child) const;
    void LayOut();
    // Makes every stretching child's weight its present size, so that new sizes given to
    // some of them mix with the others' in one scale.
    void RebaseWeights();

    // Splitter dragging, in Advance.
    void AdvanceSplitters(InputManager const &input, GuiManager *gui);
    bool StartsDrag(Widget const &before, Widget const &after, int mouse, int crossMouse) const;
    void DragGap(Widget &before, Widget &after, int mouse);
    void RememberSize(Widget const &child) const;
    void TakeRememberedSize(Widget &child);
    void FillLineTail(int from);

    Axis m_axis;
    CursorKind m_sizingCursor;
    int m_minimumDragSize;
    Widget *m_dragged = nullptr;
    // Reused each layout so that laying out allocates nothing once warm.
    std::vector<LineSlot> m_slots;
    std::vector<LineSpan> m_spans;
    std::vector<Widget *> m_visible;
};

class ContainerHori : public ContainerLine {
public:
    ContainerHori(char const *name, Widget *parent, int width) : ContainerLine(name, parent, width, Axis::Horizontal) {}
};

class ContainerVert : public ContainerLine {
public:
    ContainerVert(char const *name, Widget *parent, int width) : ContainerLine(name, parent, width, Axis::Vertical) {}
};

#include "gui/ContainerLine.h"

#include "foundation/Bitmap.h"
#include "foundation/Service.h"
#include "gui/GuiManager.h"
#include "gui/WidgetDrawing.h"
#include "platform/InputManager.h"
#include "settings/WidgetHistory.h"
#include "settings/WidgetHistory.h"

#include <string>

ContainerLine::ContainerLine(char const *name, Widget *parent, int width, Axis axis)
    : Container(name, parent, width), m_axis(axis),
      m_sizingCursor(axis == Axis::Horizontal ? CursorKind::SizeWestEast : CursorKind::SizeNorthSouth),
      m_minimumDragSize(axis == Axis::Horizontal ? 30 : 50)
{
}

int ContainerLine::PreferredOf(Widget const &child) const
{
    return IsHorizontal() ? child.PreferredWidth() : child.PreferredHeight();
}

void ContainerLine::SetPreferredOf(Widget &child, int size)
{
    if (IsHorizontal())
        child.SetPreferredWidth(size);
    else
        child.SetPreferredHeight(size);
}

int ContainerLine::StartOf(Widget const &child) const
{
    return IsHorizontal() ? child.Left() : child.Top();
}

int ContainerLine::LengthOf(Widget const &child) const
{
    return IsHorizontal() ? child.Width() : child.Height();
}

void ContainerLine::RememberSize(Widget const &child) const
{
    // The axis is part of the key: a child named "Output" is stored as "OutputHeight" in a
    // vertical line and "OutputWidth" in a horizontal one.
    if (WidgetHistory *history = Service<WidgetHistory>::Get())
        history->SetInt((std::string(child.GetName()) + (IsHorizontal() ? "Width" : "Height")).c_str(),
                        PreferredOf(child));
}

void ContainerLine::AddChild(Widget *child)
{
    AppendChild(child);
    TakeRememberedSize(*child);
}

bool ContainerLine::ReplaceChild(char const *name, Widget *replacement)
{
    if (!Container::ReplaceChild(name, replacement))
        return false;
    TakeRememberedSize(*replacement);
    return true;
}

void ContainerLine::TakeRememberedSize(Widget &child)
{
    if (WidgetHistory const *history = Service<WidgetHistory>::Get())
        SetPreferredOf(child, history->GetInt((std::string(child.GetName()) + (IsHorizontal() ? "Width" : "Height")).c_str(),
                                              PreferredOf(child)));
}

void ContainerLine::RemoveChild(char const *name)
{
    for (int i = 0; i < int(Children().size()); ++i)
        if (Children()[i]->HasName(name)) {
            // ForgetChild erases from the list being walked, so the loop must end right after it.
            // It also ends a drag of that child.
            ForgetChild(Children()[i]);
            return;
        }
}

void ContainerLine::ForgetChild(Widget *child)
{
    // Advance keeps the splitters running while m_dragged is set, so it must not go on pointing at
    // a child that has left.
    if (m_dragged == child)
        m_dragged = nullptr;
    Container::ForgetChild(child);
}

void ContainerLine::SetRect(int left, int top, int width, int height)
{
    // A left of -1 means "same rectangle, new layout": the other three values are then ignored.
    if (left != -1)
        Widget::SetRect(left, top, width, height);
    LayOut();
}

void ContainerLine::LayOut()
{
    std::vector<Widget *> const &children = Children();
    m_slots.resize(children.size());
    m_spans.resize(children.size());
    bool someoneBeingShown = false;
    for (std::size_t i = 0; i < children.size(); ++i) {
        Widget const &child = *children[i];
        bool const beingShown = child.GetHiddenState() == HiddenState::BeingShown;
        someoneBeingShown |= beingShown;
        // A child being shown does not stretch in this pass, so it is laid out by its preferred
        // size instead of sharing the spare space.
        m_slots[i] = {PreferredOf(child), !child.IsHidden(), child.Stretches() && !beingShown};
    }
    int const length = IsHorizontal() ? Width() : Height();
    LayOutLine(m_slots, IsHorizontal() ? Left() : Top(), length, kGap, m_spans);

    int const across = std::max(IsHorizontal() ? Height() : Width(), 0);
    for (std::size_t i = 0; i < children.size(); ++i) {
        Widget &child = *children[i];
        // Hidden children keep their last rectangle and their hidden state.
        if (child.IsHidden())
            continue;
        LineSpan const span = m_spans[i];
        if (IsHorizontal())
            child.SetRect(span.start, Top(), span.length, across);
        else
            child.SetRect(Left(), span.start, across, span.length);
        // The state is noted in the first loop because this line wipes it; the next layout then
        // lets the child stretch.
        child.SetHiddenState(HiddenState::Shown);
    }
    // A child shown again got its remembered size this once; from now on it stretches with
    // the others at the sizes they have now. A squeezed line keeps the weights it had.
    if (someoneBeingShown && StretchSpace(m_slots, length, kGap) > 0)
        RebaseWeights();
}

void ContainerLine::RebaseWeights()
{
    // A stretching child with a preferred size of 100 that is now 240 long gets 240 as its
    // preferred size. Hidden and fixed children keep theirs, and nothing is written to
    // WidgetHistory.
    for (Widget *child : Children())
        if (!child->IsHidden() && child->Stretches())
            SetPreferredOf(*child, LengthOf(*child));
}

void ContainerLine::Advance()
{
    InputManager const *input = Service<InputManager>::Get();
    // The test of m_dragged keeps a drag going when the mouse leaves the line.
    if (input && (m_dragged || IsMouseOver()))
        AdvanceSplitters(*input, Service<GuiManager>::Get());
    for (Widget *child : Children())
        if (!child->IsHidden())
            child->Advance();
}

void ContainerLine::Render()
{
    // Where the children end, the rest of the line shows the frame colour.
    int drawnEnd = IsHorizontal() ? Left() : Top();
    for (Widget *child : Children()) {
        if (child->IsHidden() || child->Width() <= 0 || child->Height() <= 0)
            continue;
        // This comes before the menu bar is skipped, so that its room counts as taken and
        // FillLineTail does not paint over it.
        drawnEnd = StartOf(*child) + LengthOf(*child) + kGap;
        // The GUI manager draws the menu bar last, over everything else.
        if (!IsHorizontal() && child->HasName("MenuBar"))
            continue;
        DrawWidgetFrame(child->Left(), child->Top(), child->Width(), child->Height());
        ScopedClip clip(child->Left(), child->Top(), child->Width(), child->Height());
        child->Render();
    }
    FillLineTail(drawnEnd);
}

void ContainerLine::FillLineTail(int from)
{
    int const end = IsHorizontal() ? Left() + Width() : Top() + Height();
    // The start includes a gap after the last child, so in a full line it lies at or past the end
    // and nothing is left to fill.
    if (from >= end)
        return;
    Colour const frame = CurrentGuiColours().frame;
    ScopedClip clip(Left(), Top(), Width(), Height());
    if (IsHorizontal())
        DrawFilledRect(from, Top(), end - from, Height(), frame);
    else
        DrawFilledRect(Left(), from, Width(), end - from, frame);
}

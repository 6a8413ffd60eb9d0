// The edit box on screen: the horizontal scroll that keeps the cursor in view, then the
// selection band, the text, the cursor bar and the two edge lines.
#include "gui/EditBox.h"

#include "foundation/Bitmap.h"
#include "foundation/Profiler.h"
#include "foundation/Service.h"
#include "foundation/TextRenderer.h"
#include "foundation/UiScale.h"
#include "gui/Composition.h"
#include "gui/GuiManager.h"
#include "gui/WidgetDrawing.h"
#include "platform/InputManager.h"

#include <algorithm>

namespace {

constexpr ScaledLength kTextInset{4};    // from the box's left edge to the first character
constexpr ScaledLength kCursorMargin{40}; // the cursor stays this far inside the box where it can
constexpr ScaledLength kCursorWidth{2};

int TextWidthOf(std::string const &text, std::size_t bytes)
{
    return TextWidth(GetPropFont(), text.c_str(), int(bytes));
}

bool IsWindowActive()
{
    InputManager const *input = Service<InputManager>::Get();
    return !input || input->IsWindowActive();
}

} // namespace

int EditBox::TextLeft() const
{
    return Left() - m_scroll + kTextInset;
}

// The cursor bar at an index stands in the gap before that character.
int EditBox::CursorX(std::size_t index) const
{
    return TextLeft() - 1 + TextWidthOf(GetText(), index);
}

// Scrolls as little as keeps the cursor a margin inside the box, and never further than
// shows the end of the text with that margin after it. The margin shrinks in a narrow box
// so that both sides can hold at once.
void EditBox::KeepCursorInView()
{
    int const margin = std::min<int>(kCursorMargin, Width() / 3);
    int const fromLeft = CursorX(m_text.Cursor()) - Left();
    int const fromRight = Left() + Width() - CursorX(m_text.Cursor());
    if (fromLeft < margin)
        m_scroll -= margin - fromLeft;
    else if (fromRight < margin)
        m_scroll += margin - fromRight;
    int const textEnd = kTextInset - 1 + TextWidthOf(GetText(), GetText().size());
    int const furthest = std::max(0, textEnd + margin - Width());
    m_scroll = std::clamp(m_scroll, 0, furthest);
}

void EditBox::Draw(bool active)
{
    ProfileScope section("EditBox");
    Widget const *owner = GetParent();
    active = active && owner && owner->IsFocused() && IsWindowActive();
    GuiColours const &colours = CurrentGuiColours();
    int const lineHeight = GuiLineHeight();
    KeepCursorInView();

    ClipRect const outer = GetClipRect();
    int const clipLeft = std::max(outer.x, Left());
    int const clipTop = std::max(outer.y, Top());
    int const clipRight = std::min(outer.x + outer.width, Left() + Width());
    int const clipBottom = std::min(outer.y + outer.height, Top() + Height());
    ScopedClip clip(clipLeft, clipTop, std::max(0, clipRight - clipLeft), std::max(0, clipBottom - clipTop));

    if (active && m_text.HasSelection())
        DrawSelection(lineHeight);
    SetTextColour(active ? colours.textNormal : colours.frameLine);
    DrawString(GetPropFont(), TextLeft(), Top() + 2, GetText().c_str(), int(GetText().size()));
    if (active) {
        int const cursorX = CursorX(m_text.Cursor());
        PlaceTextInput(cursorX, Top() + 2, kCursorWidth, lineHeight);
        bool const composing = DrawComposition(GetPropFont(), cursorX, Top() + 2, lineHeight);
        if (!composing && m_blinkVisible)
            DrawFilledRect(cursorX, Top() + 2, kCursorWidth, lineHeight, colours.textNormal);
    }

    Colour const edge = active ? colours.frameAccent : colours.frameMid;
    DrawVLine(Left(), Top() + 1, Height() - 2, edge);
    DrawHLine(Left(), Top() + Height() - 1, Width(), edge);
}

void EditBox::DrawSelection(int lineHeight)
{
    int const lowest = Left() + 3;
    int const highest = Left() + Width();
    int const start = std::clamp(CursorX(m_text.SelectionStart()), lowest, highest);
    int const end = std::clamp(CursorX(m_text.SelectionEnd()), lowest, highest);
    DrawFilledRect(start, Top() + 3, end - start + 1, lineHeight - 1, CurrentGuiColours().selection);
}

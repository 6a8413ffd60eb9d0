/*
 * Advance rebuilds the listing, fits the box to it and handles a click; Render only draws what
 * Advance left in m_listing and m_columnsRight, so Advance has to run first once the window is
 * shown. A click changes the section in the profiler's tree, not the listing, so the choice
 * outlives the rebuild and shows from the next Advance on.
 */
#include "gui/ProfileWindow.h"

#include "foundation/Service.h"

#include "foundation/Bitmap.h"
#include "foundation/HighResTime.h"
#include "foundation/Profiler.h"
#include "foundation/TextRenderer.h"
#include "foundation/UiScale.h"
#include "platform/FramePacer.h"
#include "platform/InputManager.h"

#include <algorithm>

namespace {
constexpr ScaledLength kTextLeft{10};
constexpr ScaledLength kBottomMargin{15};
char const kHeader[] = "calls x avrg = total";
} // namespace

ProfileWindow::ProfileWindow(Widget *parent) : Widget("ProfileWindow", parent, kWidth)
{
    SetFocusable(false);
    SetHiddenState(HiddenState::Hidden);
    // Only the left and top last: Advance works out the size anew while the window is shown.
    SetRect(300, 100, kWidth, 100);
}

void ProfileWindow::ToggleHidden()
{
    SetHiddenState(IsHidden() ? HiddenState::Shown : HiddenState::Hidden);
}

void ProfileWindow::Advance()
{
    if (IsHidden())
        return;
    TextRenderer const *font = GetMainFont();
    m_listing = ListProfile(GetProfileRoot(), GetProfilePeriod() * 1000.0, font ? font->GetCharHeight() : kProfileRowHeight);
    // The columns end where the widest section's total does (all are as wide in the
    // fixed-pitch font); the box holds them and the header, in whatever font size.
    m_columnsRight = kTextLeft + TextWidth(font, kHeader);
    for (ProfileRow const &row : m_listing.rows)
        if (row.section)
            m_columnsRight = std::max(m_columnsRight, kTextLeft + TextWidth(font, row.text.c_str()));
    int width = m_columnsRight;
    // "Other" rows count here but not above: a deeply indented one may widen the box without
    // moving the number columns.
    for (ProfileRow const &row : m_listing.rows)
        width = std::max(width, kTextLeft + TextWidth(font, row.text.c_str()));
    // The listing's height stops at the top of its last row, so one more row height is needed to
    // hold that row. kTextLeft serves again as the right margin.
    SetRect(Left(), Top(), std::max<int>(width + kTextLeft, kWidth), m_listing.height + m_listing.rowHeight + kBottomMargin);
    // The profile is taken once a second; so is its frame.
    GetFramePacer().RequestWakeUpBy(GetHighResTime() + 1.0);

    InputManager const *input = Service<InputManager>::Get();
    if (!input || !input->IsLeftButtonPressed() || !IsMouseOver())
        return;
    // Rows are measured from the window's top, the mouse from further out, hence the subtraction.
    ProfileRow const *row = RowAt(m_listing, input->GetMouseY() - Top());
    // An "Other" row has no section, so a click on it does nothing.
    if (row && row->section && row->section != &GetProfileRoot())
        row->section->expanded = !row->section->expanded;
}

void ProfileWindow::Render()
{
    ProfileScope section("Profiler");
    if (IsHidden())
        return;
    TextRenderer const *font = GetMainFont();
    Colour const black(0, 0, 0);
    SetClipRect(Left(), Top(), Width(), Height());
    DrawFilledRect(Left(), Top(), Width(), Height(), Colour(255, 255, 255));
    SetTextColour(black);
    // DrawStringRightF ends its text 2 pixels left of the x it is given.
    int const right = Left() + m_columnsRight + 2;
    // Rows of 12 put the header 4 pixels below the window's top, clear of the first row.
    DrawStringRightF(font, right, Top() + 10 - m_listing.rowHeight / 2, "%s", kHeader);
    for (ProfileRow const &row : m_listing.rows) {
        DrawString(font, Left() + kTextLeft, Top() + row.y, row.text.c_str());
        // An "Other" row's text is only its label; its number is drawn apart so that it ends in
        // the same column as the others.
        if (!row.section)
            DrawStringRightF(font, right, Top() + row.y, "%4.0f", row.otherMilliseconds);
    }
}

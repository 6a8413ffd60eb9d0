#include "gui/ProfileWindow.h"

#include "foundation/Service.h"

#include "foundation/Bitmap.h"
#include "foundation/HighResTime.h"
#include "foundation/Profiler.h"
#include "foundation/TextRenderer.h"
#include "platform/FramePacer.h"
#include "platform/InputManager.h"

namespace {
constexpr int kTextLeft = 10;
constexpr int kOtherTimeLeft = 290;
constexpr int kHeaderRight = 325;
constexpr int kBottomMargin = 15;
} // namespace

ProfileWindow::ProfileWindow(Widget *parent) : Widget("ProfileWindow", parent, kWidth)
{
    SetFocusable(false);
    SetHiddenState(HiddenState::Hidden);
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
    m_listing = ListProfile(GetProfileRoot(), GetProfilePeriod() * 1000.0);
    SetRect(Left(), Top(), Width(), m_listing.height + kBottomMargin);
    // The profile is taken once a second; so is its frame.
    GetFramePacer().RequestWakeUpBy(GetHighResTime() + 1.0);

    InputManager const *input = Service<InputManager>::Get();
    if (!input || !input->IsLeftButtonClicked() || !IsMouseOver())
        return;
    ProfileRow const *row = RowAt(m_listing, input->GetMouseY() - Top());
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
    DrawStringRightF(font, Left() + kHeaderRight, Top() + 10, "calls x avrg = total");
    for (ProfileRow const &row : m_listing.rows) {
        DrawString(font, Left() + kTextLeft, Top() + row.y, row.text.c_str());
        if (!row.section)
            DrawStringF(font, Left() + kOtherTimeLeft, Top() + row.y, "%4.0f", row.otherMilliseconds);
    }
}

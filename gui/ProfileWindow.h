// The profiler's per-second figures over the window: each timed section with its calls,
// time per call and time in the last second, nested sections below the ones that are
// expanded. A click on a section's row expands or collapses it. Starts hidden; "toggleHide"
// shows and hides it.
#pragma once

#include "foundation/UiScale.h"
#include "gui/ProfileListing.h"
#include "gui/Widget.h"

class ProfileWindow : public Widget {
public:
    static constexpr ScaledLength kWidth{330};

    ProfileWindow(Widget *parent);

    // Not in any container, so it shows and hides itself.
    void ToggleHidden() override;
    // The rows from the last flush, and the click on a row.
    void Advance() override;
    void Render() override;

    // Where the number columns end, from the window's left.
    int ColumnsRight() const { return m_columnsRight; }
    ProfileListing const &Listing() const { return m_listing; }

private:
    ProfileListing m_listing;
    int m_columnsRight = 0;
};

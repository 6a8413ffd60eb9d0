// Offers a widget's selection to other programs as the X11 PRIMARY selection (what a
// middle click pastes) once it has settled: when its ends differ from those last offered
// and no mouse button is held, so a drag offers its text once, at its end. A large
// selection (its text is copied twice on the way out) waits until its ends have rested a
// moment, so that extending it key by key copies it once, not at every key.
#pragma once

#include <array>
#include <functional>
#include <string>

class PrimarySelectionOffer {
public:
    // Any four numbers that tell one selection from another (its two ends).
    using Ends = std::array<long long, 4>;

    static constexpr long long kLargeBytes = 1 << 20;
    static constexpr double kRestSeconds = 0.5;

    // Once per frame; text is asked for only when the selection is offered, and bytes
    // (the selection's size, or at least kLargeBytes + 1 when it is larger) only when it
    // is about to be; now, the time in seconds, tells when a large selection has rested.
    // Without bytes every selection counts as small.
    void Update(bool hasSelection, Ends const &ends, std::function<std::string()> const &text,
                std::function<long long()> const &bytes = {}, double now = 0.0);

private:
    bool m_offered = false;
    Ends m_ends{};
    // The selection last seen while not offered, since when, and whether it is large.
    Ends m_restingEnds{-1, -1, -1, -1};
    double m_restingSince = 0.0;
    bool m_large = false;
};

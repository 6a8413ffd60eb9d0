// Offers a widget's selection to other programs as the X11 PRIMARY selection (what a
// middle click pastes) once it has settled: when its ends differ from those last offered
// and no mouse button is held, so a drag offers its text once, at its end.
#pragma once

#include <array>
#include <functional>
#include <string>

class PrimarySelectionOffer {
public:
    // Any four numbers that tell one selection from another (its two ends).
    using Ends = std::array<long long, 4>;

    // Once per frame; text is asked for only when the selection is offered.
    void Update(bool hasSelection, Ends const &ends, std::function<std::string()> const &text);

private:
    bool m_offered = false;
    Ends m_ends{};
};

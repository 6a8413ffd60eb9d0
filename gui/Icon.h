// A small clickable sign (the close cross, the hide bar), placed by the widget that owns
// it. The signs are drawn in code in the theme's text colour, so that they show on every
// background and at every size the widget gives them.
#pragma once

#include "foundation/UiScale.h"
#include "gui/PressBehaviour.h"
#include "gui/Widget.h"

enum class IconShape { Close, Hide };

// The side of the square an owner gives its icon.
inline constexpr ScaledLength kIconSize{16};

class Icon : public Widget {
public:
    Icon(char const *name, IconShape shape, Widget *owner);

    // Once per frame by the owner: a left press over the icon arms it (and is consumed, so
    // no later widget sees it); a release while armed is the click. The button let go
    // elsewhere disarms it.
    bool IsClicked();
    void Render() override;

private:
    IconShape m_shape;
    PressBehaviour m_press;
};

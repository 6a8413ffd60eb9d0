// A clickable bitmap from data/icons, placed by the widget that owns it.
#pragma once

#include "gui/PressBehaviour.h"
#include "gui/Widget.h"

class Image;

class Icon : public Widget {
public:
    // fileName: a file in data/icons, e.g. "hide_16x16.bmp".
    Icon(char const *name, char const *fileName, Widget *owner);

    // Once per frame by the owner: a left press over the icon arms it (and is consumed, so
    // no later widget sees it); a release while armed is the click. The button let go
    // elsewhere disarms it.
    bool IsClicked();
    void Render() override;

private:
    Image const *m_image = nullptr;
    PressBehaviour m_press;
};

/*
 * Places, hit-tests and draws the choice buttons that follow a status message's text. The layout
 * gives one left edge and width per action, in the order of the message's actions, and the hit
 * test and the drawing both work from that vector, so an index means the same choice throughout.
 */
#include "gui/StatusOfferButtons.h"

#include "foundation/Bitmap.h"
#include "foundation/TextRenderer.h"
#include "foundation/UiScale.h"
#include "gui/ShadedBox.h"
#include "gui/WidgetDrawing.h"

namespace {

constexpr ScaledLength kGapAfterText{24};
constexpr ScaledLength kGapBetween{8};
constexpr ScaledLength kPadding{10}; // each side of a label
Colour const kBlack(0, 0, 0);

} // namespace

std::vector<StatusOfferButton> LayOutOfferButtons(TextRenderer const *font, int textLeft, StatusMessage const &message)
{
    std::vector<StatusOfferButton> buttons;
    int x = textLeft + TextWidth(font, message.text.c_str()) + kGapAfterText;
    for (StatusAction const &action : message.actions) {
        int const width = TextWidth(font, action.label.c_str()) + 2 * kPadding;
        buttons.push_back({x, width});
        // At scale 1, text ending at 100 and labels 30 and 40 wide give buttons at 124 (width 50)
        // and 182 (width 60).
        x += width + kGapBetween;
    }
    return buttons;
}

int OfferButtonAt(std::vector<StatusOfferButton> const &buttons, int x)
{
    // The right edge is exclusive and the gaps between buttons belong to none, so a click there
    // gives -1.
    for (size_t i = 0; i < buttons.size(); ++i)
        if (x >= buttons[i].left && x < buttons[i].left + buttons[i].width)
            return int(i);
    return -1;
}

void RenderOfferButtons(TextRenderer const *font, std::vector<StatusOfferButton> const &buttons,
                        StatusMessage const &message, int top, int height)
{
    // Bounded by both lists, so a layout longer than the message's actions can't index past them.
    for (size_t i = 0; i < buttons.size() && i < message.actions.size(); ++i) {
        DrawBarBoxH(buttons[i].left, top, buttons[i].width, height);
        SetTextColour(kBlack);
        DrawString(font, buttons[i].left + kPadding, top, message.actions[i].label.c_str());
    }
}

// The buttons of a status-bar message that offers choices: one per choice, after the text,
// each its label in a raised box. Laid out by one function that the drawing and the mouse
// both use, so a click lands on the button that is drawn there.
#pragma once

#include "commands/StatusMessages.h"

#include <vector>

class TextRenderer;

struct StatusOfferButton {
    int left = 0;
    int width = 0;
};

std::vector<StatusOfferButton> LayOutOfferButtons(TextRenderer const *font, int textLeft, StatusMessage const &message);
// The index of the button under the window x, -1 for none.
int OfferButtonAt(std::vector<StatusOfferButton> const &buttons, int x);
void RenderOfferButtons(TextRenderer const *font, std::vector<StatusOfferButton> const &buttons,
                        StatusMessage const &message, int top, int height);

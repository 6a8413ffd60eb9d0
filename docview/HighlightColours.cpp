/*
 * Maps a highlight colour to the current GUI colours, looked up on each call, so a change of them
 * shows at the next draw.
 */
#include "docview/HighlightColours.h"

#include "gui/WidgetDrawing.h"

Colour TextColour(HighlightColour colour)
{
    GuiColours const &colours = CurrentGuiColours();
    switch (colour) {
    case HighlightColour::Comment:
        return colours.textComment;
    case HighlightColour::Keyword:
        return colours.textKeyword;
    case HighlightColour::String:
        return colours.textString;
    case HighlightColour::Number:
        return colours.textNumber;
    // Leaves the switch for the normal text colour, as does a value without a case.
    case HighlightColour::Normal:
        break;
    }
    return colours.textNormal;
}

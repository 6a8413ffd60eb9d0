#include "gui/Composition.h"

#include "foundation/Service.h"
#include "foundation/TextRenderer.h"
#include "gui/GuiColours.h"
#include "gui/WidgetDrawing.h"
#include "platform/InputManager.h"
#include "platform/Platform.h"

bool DrawComposition(TextRenderer const *font, int x, int top, int lineHeight)
{
    InputManager const *input = Service<InputManager>::Get();
    if (!font || !input || input->GetComposition().empty())
        return false;
    std::string const &text = input->GetComposition();
    GuiColours const &colours = CurrentGuiColours();
    int const width = TextWidth(font, text.c_str(), static_cast<int>(text.size()));
    // Over the text behind it, which would show through otherwise.
    DrawFilledRect(x, top, width + 2, lineHeight, colours.highlight);
    SetTextColour(colours.textNormal);
    DrawString(font, x, top, text.c_str(), static_cast<int>(text.size()));
    DrawHLine(x, top + lineHeight - 1, width, colours.textNormal);
    int const cursor = TextWidth(font, text.c_str(), input->GetCompositionCursor());
    DrawFilledRect(x + cursor, top, 1, lineHeight, colours.textNormal);
    return true;
}

void PlaceTextInput(int x, int top, int width, int height)
{
    Platform *platform = Service<Platform>::Get();
    if (!platform)
        return;
    ScreenRect const &told = platform->GetTextInputRect();
    if (told.left == x && told.top == top && told.width == width && told.height == height)
        return;
    platform->SetTextInputRect({x, top, width, height});
}

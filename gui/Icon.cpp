#include "gui/Icon.h"

#include "foundation/Bitmap.h"
#include "foundation/Service.h"
#include "gui/WidgetDrawing.h"
#include "platform/InputManager.h"

#include <algorithm>

Icon::Icon(char const *name, IconShape shape, Widget *owner) : Widget(name, owner, 16), m_shape(shape)
{
    SetFocusable(false);
}

bool Icon::IsClicked()
{
    InputManager *input = Service<InputManager>::Get();
    if (!input)
        return false;
    bool const over = IsMouseOver();
    bool const pressedHere = over && input->IsLeftButtonPressed();
    bool const fires = m_press.Update(*input, over);
    if (pressedHere)
        input->ConsumeLeftClick(); // the press is the icon's: later widgets do not see it
    return fires;
}

void Icon::Render()
{
    int const size = std::min(Width(), Height());
    if (size < 4)
        return;
    int const offset = m_press.LooksPressed(IsMouseOver()) ? 1 : 0;
    int const left = Left() + offset;
    int const top = Top() + offset;
    // The sign fills the middle of the square, with strokes an eighth of it thick.
    int const margin = size / 4;
    int const stroke = std::max(1, size / 8);
    int const inner = size - 2 * margin;
    // The text colour, a little softened: as clear as the text on any theme.
    GuiColours const &colours = CurrentGuiColours();
    Colour const ink = colours.textNormal.BlendTowards(colours.panelBackground, 0.25f);
    switch (m_shape) {
    case IconShape::Close:
        for (int i = 0; i < inner; ++i) {
            DrawFilledRect(left + margin + i, top + margin + i, stroke, stroke, ink);
            DrawFilledRect(left + margin + inner - stroke - i, top + margin + i, stroke, stroke, ink);
        }
        break;
    case IconShape::Hide:
        DrawFilledRect(left + margin, top + size - margin - stroke, inner, stroke, ink);
        break;
    }
}

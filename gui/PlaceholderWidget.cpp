/*
 * Fills the panel, then draws its lines downwards from the top until one would start at or below
 * the bottom edge.
 */
#include "gui/PlaceholderWidget.h"

#include "foundation/TextRenderer.h"
#include "gui/GuiManager.h"
#include "gui/WidgetDrawing.h"

void PlaceholderWidget::Render()
{
    FillBackground(Left(), Top(), Width(), Height(), IsFocused());
    TextRenderer const *font = GetMainFont();
    SetTextColour(CurrentGuiColours().textNormal);
    int const lineHeight = font ? font->GetCharHeight() : 12;
    int y = Top() + 2;
    for (std::string const &line : m_lines) {
        // Only a line's top is tested, so the last one drawn may be taller than the space left.
        if (y >= Top() + Height())
            break;
        DrawString(font, Left() + 4, y, line.c_str(), int(line.size()));
        y += lineHeight;
    }
}

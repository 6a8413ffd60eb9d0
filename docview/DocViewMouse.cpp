// The mouse over the document view: a click places the cursor, a drag selects, Shift+click
// extends the selection, a double click selects a word, a click in the gutter selects a
// whole line. Alt+drag selects a rectangle; so do Ctrl+Alt+drag and a drag with the middle
// button, because most Linux window managers keep Alt+drag for moving windows.
#include "docview/DocView.h"

#include "docview/AutoCompletion.h"

#include "document/Document.h"
#include "foundation/Service.h"
#include "gui/GuiManager.h"
#include "platform/InputManager.h"

#include <algorithm>
#include <cmath>

namespace {

// A click in the left 60 % of a cell puts the cursor before that character.
constexpr double kCellFraction = 0.6;
// The mouse this far above the bottom edge still counts as over the text.
constexpr int kBottomMargin = 5;

} // namespace

DocView::MousePlace DocView::MouseToText(int mouseX, int mouseY)
{
    MousePlace place;
    place.inText = IsInside(mouseX, mouseY) && mouseY <= Top() + Height() - kBottomMargin;
    place.inGutter = place.inText && mouseX < Left() + GetGutterWidth();

    // Beyond an edge the distance counts twice: a drag there reaches lines twice as far.
    int documentY = mouseY - Top() + static_cast<int>(m_scroll.m_scrollY);
    if (mouseY < Top())
        documentY -= Top() - mouseY;
    else if (mouseY > Top() + Height())
        documentY += mouseY - (Top() + Height());

    double const columnPosition =
        static_cast<double>(mouseX - GetGutterWidth() - Left() + m_scroll.m_scrollX) / m_charWidth - kCellFraction;
    double const linePosition = static_cast<double>(documentY) / m_lineHeight - 1.1;
    // Left of the text and above or below the document the position stops at the edge of
    // the text, never outside it.
    int const column = static_cast<int>(std::clamp(std::ceil(columnPosition), 0.0, static_cast<double>(INT_MAX / 2)));
    int const lastLine = m_document->LineCount() - 1;
    int const line = static_cast<int>(std::clamp(std::ceil(linePosition), 0.0, static_cast<double>(lastLine)));
    place.y = line;
    place.x = ColumnToChar(column, line);
    if (!m_document->m_columnMode)
        m_document->ClampPosition(place.x, place.y);
    return place;
}

bool DocView::ColumnGesture(bool middlePressed) const
{
    InputManager const *input = Service<InputManager>::Get();
    // Alt alone, or with Ctrl (which window managers leave to the program), or the middle button.
    return middlePressed || (input && input->IsKeyHeld(InputManager::kKeyAlt));
}

void DocView::HandleMouse()
{
    InputManager *input = Service<InputManager>::Get();
    GuiManager *gui = Service<GuiManager>::Get();
    if (!input || !gui)
        return;
    Document &doc = *m_document;
    int const startX = doc.m_cursorX;
    int const startY = doc.m_cursorY;
    Widget *const owner = gui->GetMouseOwner();
    bool const otherHolds = owner && owner != this;

    bool const middlePressed = !otherHolds && input->IsButtonClicked(MouseButton::Middle);
    if (m_middleDrag && input->IsButtonReleased(MouseButton::Middle)) {
        m_middleDrag = false;
        if (gui->GetMouseOwner() == this)
            gui->SetMouseOwner(nullptr);
    }
    bool const pressed = !otherHolds && (input->IsLeftButtonClicked() || middlePressed);
    bool const held = !otherHolds && (input->IsLeftButtonHeld() || m_middleDrag);
    bool const shift = input->IsKeyHeld(InputManager::kKeyShift);
    bool moved = false;

    MousePlace place = MouseToText(input->GetMouseX(), input->GetMouseY());
    if (IsOverScrollBar(input->GetMouseX(), input->GetMouseY()))
        place.inText = place.inGutter = false;
    if (pressed) {
        m_autoCompletion->Hide();
        if (place.inGutter && !middlePressed) {
            doc.SetCursor(0, place.y, false);
            if (place.y + 1 < doc.LineCount())
                doc.SetCursor(0, place.y + 1, true);
            else
                doc.SetCursor(doc.LineLength(place.y), place.y, true);
            gui->SetMouseOwner(this);
        } else if (place.inText && !owner) {
            if (m_dragColumnMode) {
                doc.m_columnMode = false;
                m_dragColumnMode = false;
            }
            doc.SetCursor(place.x, place.y, shift);
            gui->SetMouseOwner(this);
            m_middleDrag = middlePressed;
        }
    } else if (held && gui->GetMouseOwner() == this) {
        if (place.x != doc.m_anchorX || place.y != doc.m_anchorY || doc.m_selecting)
            doc.SetCursor(place.x, place.y, true);
    }

    if (place.inText && !place.inGutter) {
        if (input->IsDoubleClick() && !otherHolds) {
            doc.SetCursor(doc.WordStart(place.x, place.y), place.y, false);
            doc.SetCursor(doc.WordEnd(place.x, place.y), place.y, true);
        } else if (pressed) {
            if (ColumnGesture(middlePressed) && !doc.m_columnMode) {
                doc.m_columnMode = true;
                m_dragColumnMode = true;
            }
            if (!doc.m_selecting) {
                // The anchor of a following drag: the clicked place, virtual space included.
                MousePlace const anchor = MouseToText(input->GetMouseX(), input->GetMouseY());
                doc.SetCursor(anchor.x, anchor.y, false);
                doc.m_anchorX = anchor.x;
                doc.m_anchorY = anchor.y;
            }
        }
    }
    moved = doc.m_cursorX != startX || doc.m_cursorY != startY;

    if (!held && moved && !input->IsDoubleClick()) {
        if (!doc.m_selecting && shift) {
            doc.m_anchorX = startX;
            doc.m_anchorY = startY;
            doc.m_selecting = true;
        } else if (doc.m_selecting && !shift) {
            doc.m_selecting = false;
            if (m_dragColumnMode) {
                doc.m_columnMode = false;
                m_dragColumnMode = false;
            }
        }
    }
}

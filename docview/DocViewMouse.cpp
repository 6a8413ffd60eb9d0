// The mouse over the document view: a click places the cursor, a drag selects, Shift+click
// extends the selection, a double click selects a word, a triple click or a click in the
// gutter the whole line, and a drag after either whole lines. Alt+drag selects a rectangle;
// so do Ctrl+Alt+drag and a drag with the middle button, because most Linux window managers
// keep Alt+drag for moving windows. Ctrl+click adds a cursor and Ctrl+drag a selection. A
// middle click without a drag pastes the PRIMARY selection (the text last selected in any
// program) at the click.
#include "docview/DocView.h"

#include "docview/AutoCompletion.h"

#include "document/Document.h"
#include "document/DocumentEditing.h"
#include "foundation/Service.h"
#include "gui/GuiManager.h"
#include "platform/Clipboard.h"
#include "platform/InputManager.h"

#include <algorithm>
#include <cmath>

namespace {

// A click in the left 60 % of a cell puts the cursor before that character.
constexpr double kCellFraction = 0.6;
// The mouse this far above the bottom edge still counts as over the text.
constexpr int kBottomMargin = 5;
// A middle press becomes a drag once the mouse is this many pixels away from it.
constexpr int kDragSlop = 3;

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
    double const rowPosition = static_cast<double>(documentY) / m_lineHeight - 1.1;
    // Left of the text and above or below the document the position stops at the edge of
    // the text, never outside it.
    int const column = static_cast<int>(std::clamp(std::ceil(columnPosition), 0.0, static_cast<double>(INT_MAX / 2)));
    UpdateLayout();
    double const lastRow = static_cast<double>(std::max(m_rows.RowCount() - 1, 0LL));
    VisualRows::LineRow const at = m_rows.LineAt(static_cast<long long>(std::clamp(std::ceil(rowPosition), 0.0, lastRow)));
    place.y = at.line;
    place.x = ByteAtRow(at, column);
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

// Lines from the pressed line to the line under the mouse, each with its line break (the
// last line up to its end): the selection of a gutter drag or a triple-click drag.
void DocView::SelectLines(int fromLine, int toLine)
{
    Document &doc = *m_document;
    int const first = std::min(fromLine, toLine);
    int const last = std::max(fromLine, toLine);
    auto lineEnd = [&](int line, int &x, int &y) {
        if (line + 1 < doc.LineCount())
            x = 0, y = line + 1;
        else
            x = doc.LineLength(line), y = line;
    };
    int endX = 0, endY = 0;
    lineEnd(last, endX, endY);
    // The cursor goes where the mouse went: below the pressed line at the end, above it at the start.
    if (toLine >= fromLine) {
        doc.SetCursor(0, first, false);
        doc.SetCursor(endX, endY, true);
    } else {
        doc.SetCursor(endX, endY, false);
        doc.SetCursor(0, first, true);
    }
}

void DocView::OfferSelection()
{
    Document const &doc = *m_document;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // Only while the user works in the view: opening a document never takes PRIMARY.
    bool const selected = IsFocused() && doc.GetSelection(x0, y0, x1, y1);
    m_primaryOffer.Update(selected, {x0, y0, x1, y1 + (doc.m_columnMode ? 1LL << 40 : 0)},
                          [&] { return GetSelectedText(doc); },
                          [&] { return SelectedBytesUpTo(doc, x0, y0, x1, y1); }, Now());
}

// The bytes from (x0, y0) to (x1, y1), counted no further than a large selection's size.
long long DocView::SelectedBytesUpTo(Document const &doc, int x0, int y0, int x1, int y1)
{
    long long const limit = PrimarySelectionOffer::kLargeBytes + 1;
    if (y0 == y1)
        return std::max(0, x1 - x0);
    if (y1 - y0 >= limit) // every line holds at least its break
        return limit;
    long long bytes = static_cast<long long>(doc.LineLength(y0)) - x0 + x1;
    for (int y = y0 + 1; y < y1 && bytes < limit; ++y)
        bytes += doc.LineLength(y) + 1;
    return std::min(bytes, limit);
}

void DocView::HandleMouse()
{
    InputManager *input = Service<InputManager>::Get();
    GuiManager *gui = Service<GuiManager>::Get();
    if (!input || !gui)
        return;
    Widget *const owner = gui->GetMouseOwner();
    bool const otherHolds = owner && owner != this;
    MousePlace place = MouseToText(input->GetMouseX(), input->GetMouseY());
    if (IsOverScrollBar(input->GetMouseX(), input->GetMouseY()))
        place.inText = place.inGutter = false;
    if (!otherHolds && HandleMiddleButton(*input, *gui, place))
        return;
    HandleLeftButton(*input, *gui, place, otherHolds);
}

// A middle press waits to see whether it is a click, which pastes PRIMARY where it was
// pressed, or a drag, which selects a rectangle from there.
bool DocView::HandleMiddleButton(InputManager &input, GuiManager &gui, MousePlace const &place)
{
    Document &doc = *m_document;
    if (input.IsButtonPressed(MouseButton::Middle) && place.inText && !place.inGutter && !gui.GetMouseOwner()) {
        m_autoCompletion->Hide();
        m_middle = MiddlePress::Pending;
        m_middlePressX = input.GetMouseX();
        m_middlePressY = input.GetMouseY();
        gui.SetMouseOwner(this);
        return true;
    }
    if (m_middle == MiddlePress::None)
        return false;
    bool const far = std::abs(input.GetMouseX() - m_middlePressX) > kDragSlop ||
                     std::abs(input.GetMouseY() - m_middlePressY) > kDragSlop;
    if (m_middle == MiddlePress::Pending && far) {
        m_middle = MiddlePress::Dragging;
        if (!doc.m_columnMode) {
            doc.m_columnMode = true;
            m_dragColumnMode = true;
        }
        MousePlace const start = MouseToText(m_middlePressX, m_middlePressY);
        doc.SetCursor(start.x, start.y, false);
    }
    if (m_middle == MiddlePress::Dragging) {
        MousePlace const at = MouseToText(input.GetMouseX(), input.GetMouseY());
        if (at.x != doc.AnchorX() || at.y != doc.AnchorY() || doc.IsSelecting())
            doc.SetCursor(at.x, at.y, true);
    }
    if (input.IsButtonReleased(MouseButton::Middle) || !input.IsButtonHeld(MouseButton::Middle)) {
        if (m_middle == MiddlePress::Pending)
            PastePrimaryAt(m_middlePressX, m_middlePressY);
        m_middle = MiddlePress::None;
        if (gui.GetMouseOwner() == this)
            gui.SetMouseOwner(nullptr);
    }
    return true;
}

// The text goes in where the middle button was pressed, as one undo step; the selection,
// if any, stays where it was in the text and is not replaced.
void DocView::PastePrimaryAt(int mouseX, int mouseY)
{
    std::string text;
    if (!GetPrimarySelectionText(text) || text.empty())
        return;
    Document &doc = *m_document;
    if (!CheckEditable(doc))
        return; // a document still loading takes no text (the status bar says so)
    if (m_dragColumnMode) {
        doc.m_columnMode = false;
        m_dragColumnMode = false;
    }
    MousePlace const at = MouseToText(mouseX, mouseY);
    doc.SetCursor(at.x, at.y, false);
    Replace(doc, text);
}

// Ctrl+click adds a cursor (Ctrl with Alt is the column drag); dragging on makes it a
// selection from the clicked place.
bool DocView::HandleAddedSelection(InputManager &input, GuiManager &gui, MousePlace const &place, bool pressed,
                                   bool held)
{
    Document &doc = *m_document;
    bool const ctrl = input.IsKeyHeld(InputManager::kKeyCtrl) && !input.IsKeyHeld(InputManager::kKeyAlt);
    if (pressed && ctrl && place.inText && !place.inGutter && !gui.GetMouseOwner()) {
        doc.AddSelection(Selection::Cursor(place.y, place.x));
        m_addingSelection = true;
        gui.SetMouseOwner(this);
        return true;
    }
    if (!m_addingSelection)
        return false;
    if (held && gui.GetMouseOwner() == this) {
        Selection selection = doc.GetSelections().Primary();
        selection.head = TextPosition{place.y, place.x};
        doc.SetPrimarySelection(selection);
    }
    if (!held)
        m_addingSelection = false;
    return true;
}

void DocView::HandleLeftButton(InputManager &input, GuiManager &gui, MousePlace const &place, bool otherHolds)
{
    Document &doc = *m_document;
    int const startX = doc.CursorX();
    int const startY = doc.CursorY();
    Widget *const owner = gui.GetMouseOwner();
    int const clicks = otherHolds ? 0 : input.GetClickCount();
    bool const pressed = clicks == 1;
    bool const held = !otherHolds && input.IsLeftButtonHeld();
    bool const shift = input.IsKeyHeld(InputManager::kKeyShift);
    if (!held)
        m_lineDrag = false;

    if (clicks > 0)
        m_autoCompletion->Hide();
    if (clicks > 0 && place.inGutter && (!owner || owner == this) && HandleFoldClick(input.GetMouseX(), place))
        return;
    if (HandleAddedSelection(input, gui, place, clicks == 1 && !shift, held))
        return;
    if (clicks > 0 && (place.inGutter || (clicks == 3 && place.inText)) && (!owner || owner == this)) {
        // The whole line, and whole lines while the drag goes on.
        SelectLines(place.y, place.y);
        m_lineDrag = true;
        m_lineDragAnchor = place.y;
        gui.SetMouseOwner(this);
        return;
    }
    if (m_lineDrag && held && gui.GetMouseOwner() == this) {
        SelectLines(m_lineDragAnchor, place.y);
        return;
    }
    if (pressed && place.inText && !owner) {
        if (m_dragColumnMode) {
            doc.m_columnMode = false;
            m_dragColumnMode = false;
        }
        doc.SetCursor(place.x, place.y, shift);
        gui.SetMouseOwner(this);
    } else if (!pressed && held && gui.GetMouseOwner() == this) {
        if (place.x != doc.AnchorX() || place.y != doc.AnchorY() || doc.IsSelecting())
            doc.SetCursor(place.x, place.y, true);
    }

    if (place.inText) {
        if (clicks == 2) {
            doc.SetCursor(doc.WordStart(place.x, place.y), place.y, false);
            doc.SetCursor(doc.WordEnd(place.x, place.y), place.y, true);
        } else if (pressed) {
            if (ColumnGesture(false) && !doc.m_columnMode) {
                doc.m_columnMode = true;
                m_dragColumnMode = true;
            }
            if (!doc.IsSelecting()) {
                // The anchor of a following drag: the clicked place, virtual space included.
                MousePlace const anchor = MouseToText(input.GetMouseX(), input.GetMouseY());
                doc.SetCursor(anchor.x, anchor.y, false);
            }
        }
    }
    bool const moved = doc.CursorX() != startX || doc.CursorY() != startY;
    if (!held && moved && clicks != 2) {
        if (!doc.IsSelecting() && shift) {
            doc.SetSelection(startX, startY, doc.CursorX(), doc.CursorY());
        } else if (doc.IsSelecting() && !shift) {
            doc.DropSelection();
            if (m_dragColumnMode) {
                doc.m_columnMode = false;
                m_dragColumnMode = false;
            }
        }
    }
}

/*
 * Runs and draws a modal box with an edit line above a list of rows; a derived class supplies the
 * rows, their filter and what choosing one does. Advance drives it: the first turn as modal widget
 * calls Begin and filters, and each modal turn lays out the box, takes input, refilters if the
 * text differs from m_filteredText and handles the mouse. Finish ends an opening, either from
 * Close or when Advance finds that the box is no longer modal. Drawing and click testing share
 * PickerRowsTop and PickerRowHeight, so that a click lands on the row seen there.
 */
#include "search/PickerBox.h"

#include "foundation/Bitmap.h"
#include "foundation/Service.h"
#include "foundation/TextRenderer.h"
#include "foundation/UiScale.h"
#include "gui/EditBox.h"
#include "gui/GuiManager.h"
#include "gui/WidgetDrawing.h"
#include "platform/FramePacer.h"
#include "platform/InputManager.h"

#include <algorithm>

namespace {

constexpr ScaledLength kPadding{8};

// Draws the whole name first, then each matched character again over it in another colour, placed
// by the width of the text before it. The right-hand text comes first, so a long name is painted
// over it.
void RenderRow(Widget const &box, PickerRow const &row, int y, bool marked)
{
    GuiColours const &colours = CurrentGuiColours();
    TextRenderer const *font = GetPropFont();
    if (marked)
        DrawFilledRect(box.Left() + kPadding + 1, y - 1, box.Width() - 2 * kPadding - 2, PickerRowHeight() - 2,
                       colours.selection);
    int const x = box.Left() + 2 * kPadding;
    std::string const &shown = *row.shown;
    if (row.right) {
        SetTextColour(colours.textComment);
        int const width = TextWidth(font, row.right->c_str());
        DrawString(font, box.Left() + box.Width() - 2 * kPadding - width, y, row.right->c_str());
    }
    SetTextColour(colours.textNormal);
    DrawString(font, x, y, shown.c_str());
    SetTextColour(colours.textKeyword);
    for (size_t at : *row.matched) {
        int const before = TextWidth(font, shown.c_str(), static_cast<int>(at));
        // Matched indexes must lie below shown.size(), as the subtraction is unsigned.
        size_t const length = std::min<size_t>(shown.size() - at, 4);
        size_t end = at + 1;
        // Bytes 0x80 to 0xBF continue a character: for E2 80 A6, end stops at + 3.
        while (end < at + length && (static_cast<unsigned char>(shown[end]) & 0xC0) == 0x80)
            ++end; // the rest of a UTF-8 character
        DrawString(font, x + before, y, shown.c_str() + at, static_cast<int>(end - at));
    }
}

} // namespace

int PickerRowHeight()
{
    return GuiLineHeight() + ScaledPixels(4);
}

int PickerRowsTop(Widget const &box)
{
    return box.Top() + 2 * kPadding + PickerRowHeight();
}

void LayOutPickerBox(Widget &box, EditBox &edit, GuiManager const &gui, size_t rowCount)
{
    int const clientWidth = gui.Width();
    // Three fifths of the client width within bounds: 1000 gives 600, while 500 gives 400 instead
    // of 300.
    int const width = std::clamp(clientWidth * 3 / 5, std::min(400, clientWidth - 50), std::max(clientWidth - 50, 100));
    // An empty list still takes one row, where the empty text goes.
    int const rows = static_cast<int>(std::max<size_t>(rowCount, 1));
    int const height = PickerRowHeight() * (rows + 1) + 3 * kPadding;
    // A third of the spare height goes above the box; one taller than the client area starts at 0.
    box.SetRect((clientWidth - width) / 2, std::max((gui.Height() - height) / 3, 0), width, height);
    edit.SetRect(box.Left() + kPadding, box.Top() + kPadding, width - 2 * kPadding, PickerRowHeight());
}

void RenderPickerBox(Widget const &box, EditBox &edit, std::vector<PickerRow> const &rows, int marked,
                     char const *emptyText)
{
    ScopedClip clip(box.Left(), box.Top(), box.Width(), box.Height());
    GuiColours const &colours = CurrentGuiColours();
    DrawFilledRect(box.Left(), box.Top(), box.Width(), box.Height(), colours.frame);
    // The text colours are made for the panels' background, not the frame's.
    FillBackground(edit.Left(), edit.Top(), edit.Width(), edit.Height(), true);
    edit.Draw(true);
    int const listTop = PickerRowsTop(box);
    FillBackground(box.Left() + kPadding, listTop - 2, box.Width() - 2 * kPadding,
                   box.Height() - (listTop - box.Top()) - kPadding + 4, true);
    if (rows.empty()) {
        SetTextColour(colours.textComment);
        DrawString(GetPropFont(), box.Left() + 2 * kPadding, listTop, emptyText);
        return;
    }
    for (size_t i = 0; i < rows.size(); ++i)
        RenderRow(box, rows[i], listTop + static_cast<int>(i) * PickerRowHeight(), static_cast<int>(i) == marked);
}

// Gives the row under a fresh press, -1 for no press or one on the box beside the rows, and -2 for
// a press outside the box.
int PickerRowClicked(Widget const &box, size_t rowCount)
{
    InputManager const *input = Service<InputManager>::Get();
    if (!input || !input->IsLeftButtonPressed())
        return -1;
    if (!box.IsMouseOver())
        return -2;
    int const row = (input->GetMouseY() - PickerRowsTop(box)) / PickerRowHeight();
    // The division rounds toward zero, so a press just above the list would count as row 0 without
    // the first test.
    if (input->GetMouseY() >= PickerRowsTop(box) && row < static_cast<int>(rowCount))
        return row;
    return -1;
}

PickerBox::PickerBox(char const *name, GuiManager &gui) : Widget(name, &gui, 20), m_gui(gui)
{
    // Shown even while closed: whether the box is open is decided by the modal widget, which
    // Advance and Render test.
    SetHiddenState(HiddenState::Shown);
}

Widget *PickerBox::GetWidgetByName(char const *name)
{
    if (HasName(name))
        return this;
    return m_box.GetWidgetByName(name);
}

CommandValue PickerBox::HandleCommand(char const *sender, char const *command, char const *argument)
{
    if (!command)
        return CommandValue::Nothing();
    // The derived class comes first; what it doesn't answer goes to the edit box.
    if (RunOwnCommand(command, argument).IsNone())
        m_box.HandleCommand(sender, command, argument);
    return CommandValue::Nothing();
}

// ---- Advance

void PickerBox::Advance()
{
    // Catches the box losing its modal place other than through Close, so End still runs.
    if (m_gui.GetModalWidget() != this) {
        if (m_active)
            Finish();
        return;
    }
    if (!m_active) {
        m_active = true;
        Begin();
        // The text is what was typed since the box became modal, maybe in that same frame.
        Refilter();
    }
    LayOutPickerBox(*this, m_box, m_gui, RowCount());
    m_box.AdvanceInput();
    // May refilter by itself; that updates m_filteredText, so the test below doesn't filter the
    // same text twice.
    AdvanceRows();
    if (m_box.GetText() != m_filteredText)
        Refilter();
    HandleMouse();
}

// Both callers test m_active first, which pairs each End with one Begin.
void PickerBox::Finish()
{
    m_active = false;
    End();
}

void PickerBox::Refilter()
{
    m_filteredText = m_box.GetText();
    Filter(m_filteredText);
    // The old index would point at an unrelated row of the new list.
    m_selected = 0;
    GetFramePacer().ResetCounter();
}

void PickerBox::HandleMouse()
{
    int const row = PickerRowClicked(*this, RowCount());
    if (row == -2) {
        Close();
    } else if (row >= 0) {
        m_selected = row;
        ChooseMarked();
    }
}

// ---- Commands

void PickerBox::Close()
{
    // Ends the opening at once instead of at the next Advance: GoAnywhereBox::ListPlaces fills its
    // places right after Close, and a later End would clear them.
    if (m_active)
        Finish();
    // Another widget may be modal by now and must stay so.
    if (m_gui.GetModalWidget() == this)
        m_gui.SetModalWidget(nullptr);
}

void PickerBox::MoveMark(int step)
{
    int const rows = static_cast<int>(RowCount());
    // Wraps at both ends; adding rows keeps the sum from going negative: with 5 rows, 0 and step
    // -1 give 4. Zero rows would divide by zero.
    if (rows > 0)
        m_selected = (m_selected + rows + step) % rows;
}

int PickerBox::MarkedRow()
{
    // Enter may come in the frame of the last typed character, before its filtering.
    if (m_box.GetText() != m_filteredText)
        Refilter();
    // The index is 0 after filtering even if nothing matched, hence the check against the row
    // count.
    return m_selected >= 0 && m_selected < static_cast<int>(RowCount()) ? m_selected : -1;
}

// ---- Render

void PickerBox::Render()
{
    if (m_gui.GetModalWidget() != this)
        return;
    RenderPickerBox(*this, m_box, RowsToDraw(), m_selected, EmptyText());
}

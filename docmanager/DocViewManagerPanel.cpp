/*
 * Shows the open documents as a scrolling list of equally tall rows, each folder row followed by
 * the rows of its files, and turns mouse and key input into selection, a new current document or a
 * context menu. The methods share m_rows, where a negative docIndex marks a folder and any other
 * value indexes m_docs. Drawing and hit testing both go by m_scroll.m_scrollY, which GlideScroll
 * moves towards m_scroll.m_targetY. GlideScroll also refits the stored row positions when the row
 * height has changed, so drawing and RowAt agree again only after it has run.
 */
#include "docmanager/DocViewManager.h"

#include "document/Document.h"
#include "docview/DocView.h"
#include "foundation/Bitmap.h"
#include "foundation/HighResTime.h"
#include "foundation/Profiler.h"
#include "foundation/Service.h"
#include "foundation/UiScale.h"
#include "foundation/TextRenderer.h"
#include "gui/GuiManager.h"
#include "gui/MenuBar.h"
#include "gui/WidgetDrawing.h"
#include "platform/FramePacer.h"
#include "platform/InputManager.h"
#include "settings/PrefsManager.h"
#include "syntax/HighlighterLanguage.h"

#include <algorithm>
#include <cmath>

namespace {

// The result is truncated, not rounded, and keeps the alpha of c: 100 blended halfway towards 255
// gives 177.5, so 177.
Colour BlendToward(Colour c, Colour other, float f)
{
    auto mix = [f](int a, int b) { return int(float(a) * (1.0f - f) + float(b) * f); };
    return Colour(mix(c.r, other.r), mix(c.g, other.g), mix(c.b, other.b), c.a);
}

} // namespace

// ---- Layout

int DocViewManager::RowHeight() const
{
    TextRenderer const *font = GetMainFont();
    return std::max(GuiLineHeight(), font ? font->GetCharHeight() : 0);
}

double DocViewManager::ScrollEnd() const
{
    // Zero when the rows fit, so the upper limit of GlideScroll's clamp never falls below its
    // lower one. 30 rows of 20 pixels in a panel 400 high give 200.
    return std::max(0, int(m_rows.size()) * RowHeight() - Height());
}

void DocViewManager::FollowRowHeight()
{
    int const height = RowHeight();
    // Row 0 is at 0 whatever the height, so row 1 alone tells whether the positions are out of
    // date.
    if (m_rows.size() < 2 || m_rows[1].y == height)
        return;
    for (size_t r = 0; r < m_rows.size(); ++r)
        m_rows[r].y = int(r) * height;
}

void DocViewManager::SetRect(int left, int top, int width, int height)
{
    Widget::SetRect(left, top, width, height);
    m_scrollBar.SetRect(left + width - VScrollBar::kWidth, top, VScrollBar::kWidth, height);
    m_scrollBar.SetContentSize(int(m_rows.size()) * RowHeight());
    m_scrollBar.SetPageSize(height);
    m_scrollBar.SetPosition(int(m_scroll.m_targetY));
}

int DocViewManager::RowOfDoc(int index) const
{
    if (index < 0)
        return -1;
    // Every file row has a folder row before it, so document i's row is after row i.
    for (size_t r = size_t(index) + 1; r < m_rows.size(); ++r)
        if (m_rows[r].docIndex == index)
            return int(r);
    return -1;
}

// The row under the mouse, -1 for none.
int DocViewManager::RowAt(int mouseY) const
{
    int const lineHeight = RowHeight();
    double const p = (mouseY - Top()) + m_scroll.m_scrollY;
    // A row owns the pixels after its top edge up to and including its bottom one, the same lines
    // Render fills for a selection. With rows 20 high, p = 20 gives row 0, p = 21 gives row 1, and
    // p = 0 gives -1.
    int const row = int(std::ceil(p / lineHeight)) - 1;
    return row >= 0 && row < int(m_rows.size()) ? row : -1;
}

// ---- Input

void DocViewManager::SelectWithMouse()
{
    InputManager *input = Service<InputManager>::Get();
    if (!input)
        return;
    // A row is clicked like a button: pressed and released on the same row.
    bool const over = IsFocused() && IsMouseOver() && !m_scrollBar.IsMouseOver();
    // -2 stands for a mouse that is not over the rows, kept apart from RowAt's -1 for empty space,
    // so a press outside does not match a release on empty space.
    int const hit = over ? RowAt(input->GetMouseY()) : -2;
    if (input->IsLeftButtonPressed())
        m_pressedRow = hit;
    bool const left = m_rowPress.Update(*input, over && hit == m_pressedRow);
    // The right button acts on its press, so the selection is already updated when OpenContextMenu
    // reacts to the release.
    bool const right = over && input->IsButtonPressed(MouseButton::Right);
    if (!left && !right)
        return;
    bool const ctrl = input->IsKeyHeld(InputManager::kKeyCtrl);
    bool const shift = input->IsKeyHeld(InputManager::kKeyShift);
    auto clear = [this] {
        for (FileListRow &row : m_rows)
            row.selected = false;
    };
    if (hit < 0) {
        clear();
        if (int const row = RowOfDoc(m_current); row >= 0)
            m_rows[row].selected = true;
    } else if (m_rows[hit].docIndex >= 0 && m_rows[hit].selected) {
        // A right click on a selected file changes nothing here, so a multiple selection is still
        // there when the menu opens.
        if (ctrl && left)
            m_rows[hit].selected = false;
        else if (!ctrl && left)
            MakeDocCurrent(m_rows[hit].docIndex);
    } else if (m_rows[hit].docIndex >= 0) {
        if (shift && left && m_anchorRow >= 0) {
            // Rows outside the range keep their state, and folder rows inside it stay unselected.
            // With the anchor at 2 and a click on 5, rows 2 to 5 are set and the anchor moves to
            // 5, the lower end on screen.
            int const from = std::min(m_anchorRow, hit), to = std::max(m_anchorRow, hit);
            for (int r = from; r <= to; ++r)
                m_rows[r].selected = m_rows[r].docIndex >= 0;
            m_anchorRow = to;
        } else if (ctrl) {
            if (left) {
                m_rows[hit].selected = true;
                m_anchorRow = hit;
            }
        } else {
            MakeDocCurrent(m_rows[hit].docIndex);
        }
    } else if (!shift) {
        if (!ctrl)
            clear();
        // Toggles the files up to the next folder row. Without Ctrl the list was just cleared, so
        // the whole folder becomes selected; with Ctrl a partly selected folder swaps its selected
        // and unselected files. The anchor ends on the last file.
        for (size_t r = size_t(hit) + 1; r < m_rows.size() && m_rows[r].docIndex >= 0; ++r) {
            m_rows[r].selected = !m_rows[r].selected;
            m_anchorRow = int(r);
        }
    }
    m_gui.SetFocus(this);
}

void DocViewManager::OpenContextMenu()
{
    InputManager *input = Service<InputManager>::Get();
    if (!input)
        return;
    int row = -1, x = 0, y = 0;
    constexpr int kMenuKey = 0x5d; // the context-menu key
    if (input->WasKeyReleased(kMenuKey) && IsFocused() && m_current >= 0) {
        row = RowOfDoc(m_current);
        x = Left() + 20;
        // Places the menu just below the current row. The 0 for a missing row is not used, since a
        // negative row returns before the menu is placed.
        y = row >= 0 ? Top() + m_rows[row].y - int(m_scroll.m_scrollY) + RowHeight() : 0;
    } else if (input->IsButtonReleased(MouseButton::Right) && IsMouseOver() && !m_scrollBar.IsMouseOver()) {
        row = RowAt(input->GetMouseY());
        x = input->GetMouseX();
        y = input->GetMouseY();
    }
    MenuBar *bar = FindMenuBar();
    if (row < 0 || !bar)
        return;
    Menu &menu = m_rows[row].docIndex >= 0 ? m_fileMenu : m_folderMenu;
    if (m_rows[row].docIndex < 0)
        m_anchorRow = row;
    menu.SetRect(x, y, -1, -1);
    bar->ShowContextMenu(menu);
}

// The same glide as the document view's, so both settle alike.
void DocViewManager::GlideScroll()
{
    // The list never scrolls past its content: a target set while the panel was not yet
    // laid out, or before documents were closed, comes back inside it.
    FollowRowHeight();
    m_scroll.m_targetY = std::clamp(m_scroll.m_targetY, 0.0, ScrollEnd());
    InputManager const *input = Service<InputManager>::Get();
    // A long pause counts as 0.3 at most, so the list does not leap after a stall; without input
    // the step is zero.
    double const dt = std::min(input ? input->GetFrameSeconds() : 0.0, 0.3);
    PrefsManager const *prefs = Service<PrefsManager>::Get();
    if (GlideTowardsTarget(m_scroll, prefs ? prefs->GetScrollRate() : 1.0f, dt))
        GetFramePacer().RequestFrame();
    m_scroll.m_scrollY = std::max(0.0, m_scroll.m_scrollY);
    bool const needed = int(m_rows.size()) * RowHeight() > Height() || m_scroll.m_targetY != 0.0;
    m_scrollBar.SetHiddenState(needed ? HiddenState::Shown : HiddenState::Hidden);
    if (needed) {
        m_scrollBar.SetContentSize(int(m_rows.size()) * RowHeight());
        m_scrollBar.Advance();
    }
}

// ---- Drawing

void DocViewManager::Render()
{
    ProfileScope profile("DocViewManager");
    FillBackground(Left(), Top(), Width(), Height(), IsFocused());
    bool const barShown = !m_scrollBar.IsHidden();
    int const usableWidth = Width() - (barShown ? VScrollBar::kWidth : 0);
    int const lineHeight = RowHeight();
    Colour const selection = CurrentGuiColours().selection;
    Colour const c0 = BlendToward(selection, Colour(255, 255, 255), 0.02f);
    Colour const c1 = BlendToward(selection, Colour(0, 0, 0), 0.14f);
    for (FileListRow const &row : m_rows) {
        int const y = Top() + row.y - int(m_scroll.m_scrollY);
        if (y + lineHeight < Top() || y > Top() + Height())
            continue;
        if (row.selected)
            for (int j = 1; j <= lineHeight; ++j)
                DrawHLine(Left() + 2, y + j, usableWidth - 4, BlendToward(c0, c1, float(j) / float(lineHeight)));
        if (row.docIndex >= 0 && row.docIndex == m_current)
            DrawRectOutline(Left() + 1, y, usableWidth - 2, lineHeight,
                            BlendToward(selection, Colour(255, 255, 255), 0.2f));
    }
    {
        // Only the text is clipped, so long names stop short of the scroll bar; the highlights
        // above set their own widths.
        ScopedClip clip(Left(), Top(), usableWidth - 4, Height());
        RenderRows(usableWidth);
    }
    if (barShown) {
        ProfileScope bars("Scrollbars");
        m_scrollBar.Render();
        m_scrollBar.SetPosition(int(m_scroll.m_targetY));
    }
}

void DocViewManager::RenderRows(int usableWidth)
{
    int const lineHeight = RowHeight();
    for (FileListRow const &row : m_rows) {
        int const y = Top() + row.y - int(m_scroll.m_scrollY);
        if (y < Top() - lineHeight)
            continue;
        if (row.docIndex < 0)
            RenderPathLabel(Left() + ScaledPixels(4), y, row.text, usableWidth - ScaledPixels(8));
        else
            RenderFileRow(row, y);
        // Rows are ordered by y, so once one lies below the panel the rest do too.
        if (y > Top() + Height())
            break;
    }
}

void DocViewManager::RenderFileRow(FileListRow const &row, int y)
{
    TextRenderer const *font = GetMainFont();
    Document const &doc = m_docs[row.docIndex].view->GetDocument();
    int x = Left() + ScaledPixels(4 + 14);
    Colour colour = HighlighterLanguage::kDefaultFilenameColour;
    if (row.docIndex == m_current)
        colour = Colour(0xbe, 0xbe, 0xbe);
    else if (HighlighterLanguage const *language = doc.GetLanguage())
        colour = language->GetFilenameColour();
    SetTextColour(colour);
    std::string state;
    if (doc.IsModified()) {
        x += DrawString(font, x, y + 2, "*") + 3;
        state = "locally";
    }
    if (doc.HasChangedOnDisk()) {
        int const width = TextWidth(font, "!");
        // The mark shows in even phases and hides in odd ones. At time 10.1 the product is 15.15,
        // so phase 15 hides it, and the wake-up is set for 16 / 1.5, about 10.67.
        if (int(GetHighResTime() * 1.5) % 2 == 0)
            DrawString(font, x, y, "!");
        GetFramePacer().RequestWakeUpBy((std::floor(GetHighResTime() * 1.5) + 1.0) / 1.5); // its next phase
        // Added in both phases, so the name does not shift as the mark blinks.
        x += width + 3;
        state += state.empty() ? "externally" : " and externally";
    }
    // Work brought back from a run that did not end, until it is saved.
    bool const recovered = m_docs[row.docIndex].recovered;
    if (recovered) {
        SetTextColour(Colour(0xff, 0xa0, 0x40));
        x += DrawString(font, x, y, "R") + 3;
        SetTextColour(colour);
    }
    DrawString(font, x, y, row.text.c_str(), int(row.text.size()));
    if (!state.empty())
        m_gui.SetHintAtMouse(Left(), y, 30, RowHeight(), Colour(255, 255, 255), "File is %s modified%s",
                             state.c_str(), recovered ? " (recovered after the last run ended)" : "");
}

// A long folder is shortened from the left, component by component, to its first letters.
void DocViewManager::RenderPathLabel(int x, int y, std::string const &path, int maxWidth)
{
    TextRenderer const *font = GetMainFont();
    SetTextColour(Colour(255, 255, 255));
    std::vector<size_t> slashes;
    // Starts at 1 so that a leading slash does not count as the end of a component.
    for (size_t i = 1; i < path.size(); ++i)
        if (path[i] == '/')
            slashes.push_back(i);
    std::string label = path;
    size_t abbreviated = 0;
    while (!slashes.empty() && TextWidth(font, label.c_str(), int(label.size())) > maxWidth &&
           abbreviated + 1 < slashes.size()) {
        // The first and last components stay whole, and those between shrink from the left:
        // /home/user/project/src becomes /home/u/project/src, then /home/u/p/src. The loop then
        // ends even if the label is still too wide, and the clip in Render cuts it.
        ++abbreviated;
        label = path.substr(0, slashes[0]);
        for (size_t k = 0; k < abbreviated; ++k)
            label += path.substr(slashes[k], 2);
        label += path.substr(slashes[abbreviated]);
    }
    DrawString(font, x, y, label.c_str(), int(label.size()));
    if (abbreviated > 0 && y >= Top())
        m_gui.SetHint(x, y, maxWidth, RowHeight(), Colour(255, 255, 255), "%s", path.c_str());
}

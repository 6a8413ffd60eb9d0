// The results view's frame: catching up with the lines, the mouse (placing the cursor,
// Shift-clicks, drags that select, double clicks that open), the context menu, the scroll
// bars and the glide.
#include "search/ResultsView.h"

#include "foundation/Profiler.h"
#include "foundation/Service.h"
#include "foundation/TextCells.h"
#include "foundation/TextRenderer.h"
#include "foundation/UiScale.h"
#include "gui/GuiManager.h"
#include "gui/MenuBar.h"
#include "platform/FramePacer.h"
#include "platform/InputManager.h"
#include "settings/PrefsManager.h"

#include <algorithm>

namespace {

constexpr int kMenuKey = 93;
// Lines measured for the sideways scroll in one frame: a run adds a bounded batch per
// frame, so this keeps up without ever taking long.
constexpr int kMeasuredPerFrame = 4000;
// Room kept right of the widest line.
constexpr ScaledLength kRightMargin{40};

} // namespace

void ResultsView::Advance()
{
    if (IsHidden())
        return;
    ProfileScope section("ResultsView");
    FollowClears();
    MeasureNewLines();
    InputManager const *input = Service<InputManager>::Get();
    if (input) {
        AdvanceMouse(*input);
        OfferContextMenu(*input);
    }
    PlaceScrollBars();
    m_vScrollBar.Advance();
    if (!m_hScrollBar.IsHidden())
        m_hScrollBar.Advance();
    Glide(input);
    ResultPlace const from = m_selection.Anchor();
    ResultPlace const to = m_selection.Cursor();
    m_primaryOffer.Update(IsFocused() && m_selection.HasSelection(),
                          {from.line, static_cast<long long>(from.offset), to.line, static_cast<long long>(to.offset)},
                          [&] { return m_selection.SelectedText(m_results); });
}

// New lines after a clear (a new run, "DeleteAll"): back to the top with nothing selected.
void ResultsView::FollowClears()
{
    if (m_results.Clears() == m_seenClears)
        return;
    m_seenClears = m_results.Clears();
    m_selection.Reset();
    m_measuredLines = 0;
    m_widestLine = 0;
    m_dragging = false;
    m_scroll = ScrollTarget{};
}

void ResultsView::MeasureNewLines()
{
    TextRenderer const *font = GetMainFont();
    if (!font)
        return;
    // A character is never wider than the widest glyph for each of its bytes, so a line too
    // short in bytes to be the widest is not measured.
    int const widestByte = std::max(1, font->GetMaxCharWidth());
    int const end = std::min(m_results.Count(), m_measuredLines + kMeasuredPerFrame);
    for (; m_measuredLines < end; ++m_measuredLines) {
        std::string const &text = m_results.Line(m_measuredLines).text;
        if (static_cast<long long>(text.size()) * widestByte > m_widestLine)
            m_widestLine = std::max(m_widestLine, ::TextWidth(font, text.c_str(), static_cast<int>(text.size())));
    }
}

ResultPlace ResultsView::PlaceAt(int x, int y) const
{
    int const lineHeight = std::max(1, GuiLineHeight());
    double const fromTop = y - Top() + m_scroll.m_scrollY;
    int const line = std::clamp(static_cast<int>(fromTop >= 0 ? fromTop / lineHeight : -1.0), 0, m_results.Count() - 1);
    std::string const &text = m_results.Line(line).text;
    TextRenderer const *font = GetMainFont();
    if (!font)
        return {line, 0};
    int const into = x - LineX({line, 0});
    // The last character start whose left edge is at or before the point...
    size_t low = 0, high = text.size();
    while (low < high) {
        size_t const middle = TextCells::CharStart(text, (low + high + 1) / 2);
        if (middle <= low)
            break;
        if (::TextWidth(font, text.c_str(), static_cast<int>(middle)) <= into)
            low = middle;
        else
            high = middle - 1;
    }
    // ...or the next one when the point is past the middle of that character.
    size_t const next = TextCells::NextCharStart(text, low);
    if (low < text.size()) {
        int const left = ::TextWidth(font, text.c_str(), static_cast<int>(low));
        int const right = ::TextWidth(font, text.c_str(), static_cast<int>(next));
        if (into * 2 >= left + right)
            low = next;
    }
    return {line, low};
}

void ResultsView::AdvanceMouse(InputManager const &input)
{
    int const x = input.GetMouseX();
    int const y = input.GetMouseY();
    bool const overText = IsMouseOver() && x < Left() + TextAreaWidth() && y < Top() + TextAreaHeight();
    if (overText && input.IsDoubleClick()) {
        m_dragging = false;
        SetCursorLine(PlaceAt(x, y).line);
        ShowResult(CursorLine());
    } else if (overText && input.IsLeftButtonClicked()) {
        Service<InputManager>::Get()->ConsumeLeftClick();
        Service<GuiManager>::Require().SetFocus(this);
        m_selection.MoveTo(m_results, PlaceAt(x, y), input.IsKeyHeld(InputManager::kKeyShift));
        m_dragging = true;
        KeepCursorInView();
    } else if (m_dragging && input.IsLeftButtonHeld()) {
        // Past an edge the view follows the cursor, so a drag selects beyond what is shown.
        m_selection.MoveTo(m_results, PlaceAt(x, y), true);
        KeepCursorInView();
    } else if (!input.IsLeftButtonHeld()) {
        m_dragging = false;
    }
}

// At the mouse for a right click, under the cursor for the menu key.
void ResultsView::OfferContextMenu(InputManager const &input)
{
    MenuBar *bar = FindMenuBar();
    if (!bar)
        return;
    int const x = input.GetMouseX();
    int const y = input.GetMouseY();
    if (IsMouseOver() && x < Left() + TextAreaWidth() && input.IsButtonReleased(MouseButton::Right)) {
        m_contextMenu.SetRect(x, y, -1, -1);
    } else if (IsFocused() && input.WasKeyReleased(kMenuKey)) {
        int const lineBottom = Top() + (CursorLine() + 1) * GuiLineHeight() - static_cast<int>(m_scroll.m_scrollY);
        m_contextMenu.SetRect(LineX(m_selection.Cursor()), lineBottom, -1, -1);
    } else {
        return;
    }
    bar->ShowContextMenu(m_contextMenu);
}

bool ResultsView::NeedsHScrollBar() const
{
    return m_widestLine + 2 * kTextLeft > TextAreaWidth() || m_scroll.m_targetX > 0.0;
}

void ResultsView::PlaceScrollBars()
{
    int const s = VScrollBar::kWidth;
    int const lineHeight = std::max(1, GuiLineHeight());
    m_hScrollBar.SetHiddenState(NeedsHScrollBar() ? HiddenState::Shown : HiddenState::Hidden);
    m_hScrollBar.SetRect(Left(), Top() + Height() - s, Width() - s, s);
    m_hScrollBar.SetContentSize(m_widestLine + 2 * kTextLeft + kRightMargin);
    m_hScrollBar.SetPageSize(TextAreaWidth());
    m_hScrollBar.SetPosition(static_cast<int>(m_scroll.m_targetX));
    m_vScrollBar.SetRect(Left() + Width() - s, Top(), s, Height());
    m_vScrollBar.SetContentSize(lineHeight * m_results.Count() + TextAreaHeight());
    m_vScrollBar.SetPageSize(TextAreaHeight());
    m_vScrollBar.SetPosition(static_cast<int>(m_scroll.m_targetY));
}

// The targets stay where there is text to show: the last 100 pixels of the lines, the
// widest line's end with a margin.
void ResultsView::LimitTargets()
{
    MeasureNewLines();
    int const lineHeight = std::max(1, GuiLineHeight());
    double const lastY = std::max(0, lineHeight * m_results.Count() - 100);
    double const lastX = std::max(0, m_widestLine + 2 * kTextLeft + kRightMargin - TextAreaWidth());
    m_scroll.m_targetY = std::clamp(m_scroll.m_targetY, 0.0, lastY);
    m_scroll.m_targetX = std::clamp(m_scroll.m_targetX, 0.0, lastX);
}

// The shown offsets glide to the targets at the pace of "ScrollRate", as the document
// view's do.
void ResultsView::Glide(InputManager const *input)
{
    LimitTargets();
    PrefsManager const *prefs = Service<PrefsManager>::Get();
    float const rate = prefs ? prefs->GetScrollRate() : 1.0f;
    if (GlideTowardsTarget(m_scroll, rate, input ? input->GetFrameSeconds() : 1.0))
        GetFramePacer().RequestFrame();
}

#include "docview/DocView.h"

#include "docview/AutoCompletion.h"
#include "docview/Minimap.h"

#include "commands/CommandSender.h"
#include "document/Document.h"
#include "document/DocumentEditing.h"
#include "document/GitChangeTracker.h"
#include "foundation/FileDate.h"
#include "foundation/HighResTime.h"
#include "foundation/Profiler.h"
#include "foundation/Service.h"
#include "foundation/TextRenderer.h"
#include "foundation/UiScale.h"
#include "gui/DocumentZoom.h"
#include "gui/GuiManager.h"
#include "gui/Icon.h"
#include "gui/Menu.h"
#include "gui/MenuBar.h"
#include "gui/ScrollBar.h"
#include "gui/WidgetDrawing.h"
#include "platform/FramePacer.h"
#include "platform/InputManager.h"
#include "settings/PrefsManager.h"
#include "syntax/HighlighterLanguage.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <strings.h>
#include <utility>

namespace {

constexpr int kMenuKey = 93; // the keyboard's context-menu (application) key

} // namespace

DocView::DocView(Widget *parent, std::unique_ptr<Document> document)
    : Widget("DocView", parent, 20), m_document(std::move(document)), m_clock(GetHighResTime)
{
    if (!m_document)
        m_document = std::make_unique<Document>();
    m_closeIcon = std::make_unique<Icon>("Close", IconShape::Close, this);
    m_autoCompletion = std::make_unique<AutoCompletion>(this);
    m_hScrollBar = std::make_unique<HScrollBar>(this);
    m_vScrollBar = std::make_unique<VScrollBar>(this);
    m_gitChanges = std::make_unique<GitChangeTracker>();
    m_minimap = std::make_unique<Minimap>();
    m_mirrorMinimap = std::make_unique<Minimap>();
    m_contextMenu = std::make_unique<Menu>("DocView Context Menu", this);
    // Label, command (to "DocView") and the index of the hotkey letter.
    for (auto [label, hotkey] : {std::pair{"Cut", 2}, {"Copy", 0}, {"Paste", 0}}) {
        MenuItem item;
        item.label = label;
        item.object = "DocView";
        item.command = label;
        item.hotkeyIndex = hotkey;
        m_contextMenu->AddItem(item);
    }
    TakeFontMetrics();
}

DocView::~DocView()
{
    if (m_foldsUnsaved)
        RememberFolds();
    GetFramePacer().DropPartialFrame(static_cast<Widget *>(this));
}

int DocView::ColumnX(int column) const
{
    return Left() + GetGutterWidth() - static_cast<int>(m_scroll.m_scrollX) + column * m_charWidth;
}

int DocView::LineTop(int line) const
{
    return RowTop(m_rows.FirstRowOf(line));
}

double DocView::VisibleLines() const
{
    // The horizontal bar is as high as the vertical one is wide, so kWidth serves for both. The
    // result keeps its fraction: 488 free pixels at 16 per line give 30.5 lines.
    int const bar = HScrollBarNeeded() ? VScrollBar::kWidth : 0;
    return static_cast<double>(Height() - bar) / m_lineHeight;
}

bool DocView::HScrollBarNeeded() const
{
    // A target right of 0 keeps the bar even when the widest line fits, so that a view scrolled
    // sideways can still be dragged back.
    return m_textWidth < m_maxLineWidth || m_scroll.m_targetX > 0.0;
}

void DocView::PlaceScrollBars()
{
    int const s = VScrollBar::kWidth;
    m_hScrollBar->SetRect(Left(), Top() + Height() - s, Width() - s + 1, s);
    m_hScrollBar->SetContentSize(m_maxLineWidth);
    m_hScrollBar->SetPageSize(Width() - s - GetGutterWidth() - 1);
    m_hScrollBar->SetPosition(static_cast<int>(m_scroll.m_targetX));
    m_hScrollBar->SetHiddenState(HScrollBarNeeded() ? HiddenState::Shown : HiddenState::Hidden);
    m_vScrollBar->SetRect(Left() + Width() - s, Top(), s, Height() - s);
    double const content = static_cast<double>(m_rows.RowCount()) * m_lineHeight + 0.1 * Height();
    m_vScrollBar->SetContentSize(static_cast<int>(std::min(content, 2.0e9)));
    m_vScrollBar->SetPageSize(Height());
    m_vScrollBar->SetPosition(static_cast<int>(m_scroll.m_targetY));
}

bool DocView::IsOverScrollBar(int x, int y) const
{
    // The minimap scrolls too: the text's mouse handling leaves it alone.
    if (IsOverMinimap(x, y))
        return true;
    return m_vScrollBar->IsInside(x, y) || (!m_hScrollBar->IsHidden() && m_hScrollBar->IsInside(x, y));
}

// The menu opens where the mouse let go of the right button, or at the cursor for the
// keyboard's menu key. Without a menu bar (which shows every menu) there is none.
void DocView::OpenContextMenu()
{
    InputManager *input = Service<InputManager>::Get();
    MenuBar *bar = FindMenuBar();
    if (!input || !bar)
        return;
    if (input->IsButtonReleased(MouseButton::Right) && IsMouseOver()) {
        m_contextMenu->SetRect(input->GetMouseX(), input->GetMouseY(), -1, -1);
    } else if (IsFocused() && input->WasKeyReleased(kMenuKey)) {
        Document const &doc = *m_document;
        CellPoint const cell = TextPoint(doc.CursorX(), doc.CursorY());
        m_contextMenu->SetRect(cell.left, cell.top + m_lineHeight, -1, -1);
    } else {
        return;
    }
    bar->ShowContextMenu(*m_contextMenu);
}

void DocView::SetRect(int left, int top, int width, int height)
{
    Widget::SetRect(left, top, width, height);
    PlaceGutter();
    PlaceAutoCompletion();
}

int DocView::GetGutterWidth() const
{
    return GutterWidthBeforeChangeBar() + kChangeBarWidth;
}

int DocView::GutterWidthBeforeChangeBar() const
{
    if (m_document->GetSetting("ShowLineNumbers") == 0)
        return kMarksWidth + kFoldMarkerWidth;
    // At least two digits, so that the text does not move when the tenth line comes.
    int digits = 2;
    for (int count = m_document->LineCount(); count >= 100; count /= 10)
        ++digits;
    constexpr ScaledLength kNumberMargin{6}; // after the numbers, before the text
    return kMarksWidth + digits * m_charWidth + kNumberMargin + kFoldMarkerWidth;
}

void DocView::PlaceGutter()
{
    m_textWidth = std::max(Width() - VScrollBar::kWidth - GetGutterWidth() - MinimapWidth(), 0);
    // The close gadget stays at the text's top right corner, left of the minimap.
    m_closeIcon->SetRect(MinimapLeft() - ScaledPixels(20), Top() + ScaledPixels(4), kIconSize, kIconSize);
}

Widget *DocView::GetWidgetByName(char const *name)
{
    if (HasName(name))
        return this;
    bool const popUpShown = !m_autoCompletion->IsHidden();
    return popUpShown && strcasecmp(name, "AutoComplete") == 0 ? m_autoCompletion.get() : nullptr;
}

// The document font can be made anew while the program runs (a changed "MainFontSize"):
// the cell size follows it, and the scroll offsets are scaled so that the same line and
// column stay at the top left.
void DocView::TakeFontMetrics()
{
    TextRenderer const *font = GetDocumentFont();
    if (!font)
        return;
    int const lineHeight = std::max(font->GetCharHeight(), 1);
    int const charWidth = std::max(::TextWidth(font, "1"), 1);
    if (lineHeight == m_lineHeight && charWidth == m_charWidth && m_fontTaken)
        return;
    double const down = static_cast<double>(lineHeight) / m_lineHeight;
    double const across = static_cast<double>(charWidth) / m_charWidth;
    m_scroll.m_targetY *= down;
    m_scroll.m_scrollY *= down;
    m_scroll.m_targetX *= across;
    m_scroll.m_scrollX *= across;
    m_maxLineWidth = static_cast<int>(m_maxLineWidth * across);
    m_lineHeight = lineHeight;
    m_charWidth = charWidth;
    m_fontTaken = true;
    m_vScrollBar->SetLineStep(m_lineHeight);
    m_vScrollBar->SetWheelLineHeight(m_lineHeight);
}

ScrollView DocView::GetScrollView() const
{
    return ScrollView{m_lineHeight, m_charWidth, VisibleLines(), m_textWidth};
}

// What the document did since the last frame: changed text drops what was derived from
// it; a scroll hint brings the cursor into sight with the asked margin.
void DocView::TakeDocumentChanges()
{
    std::optional<Document::LineEdit> const edit = m_document->TakeLineEdit();
    int const lineCount = m_document->LineCount();
    int const delta = m_lineCountSeen < 0 ? 0 : lineCount - m_lineCountSeen;
    m_lineCountSeen = lineCount;
    if (std::optional<Document::TextPlace> change = m_document->TakeFirstChange()) {
        m_syntaxStates.LineChanged(change->y);
        MinimapRowsChanged(m_rows.FirstRowOf(std::min(change->y, m_rows.LineCount())));
        for (auto it = m_lineIndexes.begin(); it != m_lineIndexes.end();) {
            if (it->first < change->y) {
                ++it;
            } else if (it->first == change->y) {
                if (edit && edit->y == it->first)
                    it->second.Edited(m_document->GetLine(edit->y), static_cast<size_t>(edit->x),
                                      static_cast<size_t>(edit->removed), static_cast<size_t>(edit->inserted));
                else
                    it->second.ChangedFrom(static_cast<size_t>(std::max(change->x, 0)));
                ++it;
            } else {
                it = m_lineIndexes.erase(it); // its line number may have moved
            }
        }
        m_selectionSize.valid = false;
        RowsTextChanged(change->y, delta, edit && edit->y == change->y);
    } else if (delta != 0) {
        RowsTextChanged(0, 0, false); // a new text (a load) without a change to follow
    }
    if (std::optional<float> hint = m_document->TakeScrollHint()) {
        m_scroll.m_leadAhead = *hint;
        m_scroll.m_lastCursorX = -1;
    }
}

// Ctrl with the wheel over the view zooms a point per notch; a touchpad's fractions of a
// notch add up to whole points.
void DocView::ZoomByWheel(InputManager const &input)
{
    if (!IsMouseOver() || !input.IsKeyHeld(InputManager::kKeyCtrl)) {
        m_zoomCarry = 0.0;
        return;
    }
    m_zoomCarry += input.GetWheelNotches();
    int const steps = int(m_zoomCarry);
    m_zoomCarry -= steps;
    for (int i = 0; i < std::abs(steps); ++i)
        ZoomDocuments(steps > 0 ? 1 : -1);
}

void DocView::UpdateScroll()
{
    InputManager const *input = Service<InputManager>::Get();
    Document &doc = *m_document;
    // The cursor's row of the view: the same as its line unless lines wrap or fold.
    RowPlace const place = PlaceOf(doc.CursorX(), doc.CursorY());
    CursorPlace cursor{doc.CursorX(), static_cast<int>(std::min<long long>(place.row, INT_MAX)), place.column};
    double const now = Now();
    if (FollowCursor(m_scroll, GetScrollView(), cursor, now, input && input->IsLeftButtonHeld())) {
        m_cursorShown = true;
        m_blinkTime = now + 0.5;
    }
}

bool DocView::CursorBlinks() const
{
    InputManager const *input = Service<InputManager>::Get();
    return ShowsFocus() && (!input || input->IsWindowActive());
}

// The blink's phase changes in the frame's update; the loop wakes for the next change (and
// draws it) whether or not anything else happens.
void DocView::AdvanceBlink()
{
    if (!CursorBlinks())
        return;
    double const now = Now();
    if (now >= m_blinkTime) {
        m_cursorShown = !m_cursorShown;
        m_blinkTime = now + 0.5;
    }
    GetFramePacer().RequestWakeUpBy(m_blinkTime);
}

void DocView::LimitAndGlide()
{
    LimitTargetToText(m_scroll, static_cast<double>(m_rows.RowCount()) * m_lineHeight);
    double const now = Now();
    double const dt = m_lastAdvanceTime < 0.0 ? 0.0 : now - m_lastAdvanceTime;
    m_lastAdvanceTime = now;
    PrefsManager const *prefs = Service<PrefsManager>::Get();
    float const rate = prefs ? prefs->GetScrollRate() : 1.0f;
    auto const shown = [this] {
        return std::pair{static_cast<int>(m_scroll.m_scrollX), static_cast<int>(m_scroll.m_scrollY)};
    };
    auto const before = shown();
    bool const moving = GlideTowardsTarget(m_scroll, rate, dt);
    // The text is drawn at whole pixels: a step that leaves them where they were needs no
    // frame, only the next step at the next refresh. One that moves them changes nothing
    // but this view, which may be drawn alone.
    FramePacer &pacer = GetFramePacer();
    if (shown() != before)
        pacer.RequestPartialFrame(static_cast<Widget *>(this));
    if (moving)
        pacer.RequestUpdateBy(now + pacer.GetFrameInterval());
}

// While nothing else happens, the syntax states of the lines below are found a slice at
// a time, so that a jump to the end of a large file draws its first frame at once.
void DocView::WarmSyntaxStates()
{
    if (m_document->IsLoading() || !m_document->GetLanguage())
        return;
    constexpr int kLinesPerFrame = 8000;
    if (m_syntaxStates.Extend(*m_document, kLinesPerFrame,
                              [this](int line, HighlightState before) { return StateAfterLine(line, before); }))
        GetFramePacer().RequestUpdate(); // the next slice at once, with nothing to draw for it
}

void DocView::PageMove(bool down, bool select)
{
    Document &doc = *m_document;
    RevealCursor();
    UpdateLayout();
    int const lines = std::max(static_cast<int>(VisibleLines()), 1);
    m_scroll.m_targetY += (down ? 1 : -1) * static_cast<double>(lines) * m_lineHeight;
    m_scroll.m_targetY = std::max(0.0, m_scroll.m_targetY);
    // A page away nothing of the screen before stays in view: gliding there would only
    // redraw the whole view a score of times. The page lands at once.
    LimitTargetToText(m_scroll, static_cast<double>(m_rows.RowCount()) * m_lineHeight);
    m_scroll.m_scrollY = m_scroll.m_targetY;
    if (m_rows.IsIdentity()) {
        int const y = std::clamp(doc.CursorY() + (down ? lines : -lines), 0, doc.LineCount() - 1);
        doc.SetCursor(doc.CursorX(), y, select);
    } else {
        // A page of rows, at the row's column.
        RowPlace const place = PlaceOf(doc.CursorX(), doc.CursorY());
        long long const row = std::clamp(place.row + (down ? lines : -lines), 0LL, m_rows.RowCount() - 1);
        VisualRows::LineRow const at = m_rows.LineAt(row);
        doc.SetCursor(ByteAtRow(at, place.column), at.line, select);
    }
    // Not a line-by-line move: the lead-ahead does not grow.
    m_scroll.m_lastCursorY = static_cast<int>(std::min<long long>(PlaceOf(doc.CursorX(), doc.CursorY()).row, INT_MAX));
}

void DocView::Advance()
{
    ProfileScope section("DocView");
    TakeFontMetrics();
    TakeDocumentChanges();
    PlaceGutter();
    RestoreFolds();
    RevealCursor();
    UpdateLayout();
    CheckVisibleRows();
    GuiManager *gui = Service<GuiManager>::Get();
    InputManager const *input = Service<InputManager>::Get();
    if (gui && input && IsMouseOver() && input->GetMouseX() >= Left() + GetGutterWidth() &&
        !IsOverScrollBar(input->GetMouseX(), input->GetMouseY()) && !m_closeIcon->IsMouseOver() &&
        gui->GetMouseOwner() != this)
        gui->SetCursorKind(CursorKind::TextBeam);
    if (m_closeIcon->IsClicked()) {
        SendCommandAndFree("DocView", "DocViewManager", "Close", "");
        return;
    }
    HandleMouse();
    OfferSelection();
    if (input)
        ZoomByWheel(*input);
    RevealCursor();
    UpdateScroll();
    OpenContextMenu();
    LimitAndGlide();
    AdvanceBlink();
    WarmSyntaxStates();
    FollowGitChanges();
    AdvanceMinimap();
    PlaceScrollBars();
    if (!m_hScrollBar->IsHidden())
        m_hScrollBar->Advance();
    m_vScrollBar->Advance();
}

DocumentStatus DocView::GetDocumentStatus()
{
    Document &doc = *m_document;
    DocumentStatus status;
    status.cursorLine = doc.CursorY();
    status.visualColumn = CharToColumn(doc.CursorX(), doc.CursorY());
    status.hasFile = doc.HasFile();
    if (status.hasFile && doc.GetModTime().known)
        status.modified = FormatFileDate(static_cast<std::time_t>(doc.GetModTime().seconds));
    status.fileSize = doc.GetFileSize();
    status.readOnly = doc.IsReadOnly();
    status.lineEnding = doc.GetLineEnding() == Document::kLineEndingDos ? "DOS" : "Unix";
    status.lineCount = doc.LineCount();
    status.branch = m_gitChanges->Branch();
    status.selectionCount = static_cast<int>(doc.GetSelections().Count());
    if (HighlighterLanguage const *language = doc.GetLanguage())
        status.language = language->GetName();
    status.ownSettings = doc.GetOwnSettings();
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    status.hasSelection = doc.GetSelection(x0, y0, x1, y1);
    if (status.hasSelection) {
        // Counting a large selection walks it: once per change, not once per frame.
        SelectionSize &size = m_selectionSize;
        if (!size.valid || size.anchorX != doc.AnchorX() || size.anchorY != doc.AnchorY() ||
            size.cursorX != doc.CursorX() || size.cursorY != doc.CursorY()) {
            size = SelectionSize{doc.AnchorX(), doc.AnchorY(), doc.CursorX(), doc.CursorY(),
                                 SelectionLength(doc, false), true};
        }
        status.selectionBytes = size.bytes;
        status.selectionLines = y1 - y0 + 1;
    }
    return status;
}

// The drawing steps of the document view, back to front: background, star field, column
// guides, current line, the find bar's matches, selection, text, brace marks, cursor, close
// gadget, gutter.
#include "docview/DocView.h"

#include "docview/AutoCompletion.h"
#include "docview/MatchMarks.h"

#include "document/Document.h"
#include "document/TextSearchLines.h"
#include "document/TextSearchRegex.h"
#include "document/MarksManagers.h"
#include "foundation/Bitmap.h"
#include "foundation/Profiler.h"
#include "foundation/ResourceManager.h"
#include "foundation/Service.h"
#include "foundation/TextRenderer.h"
#include "gui/Composition.h"
#include "gui/DebugState.h"
#include "gui/GuiManager.h"
#include "gui/GutterMarks.h"
#include "gui/Icon.h"
#include "gui/ScrollBar.h"
#include "gui/WidgetDrawing.h"
#include "platform/FramePacer.h"
#include "platform/InputManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr Colour kWhite(255, 255, 255);
constexpr char const *kBraces = "{}[]()";

// strchr also finds a string's terminating zero, so without the first test a zero character would
// count as a brace.
bool IsBrace(char c)
{
    return c != 0 && std::strchr(kBraces, c) != nullptr;
}

} // namespace

// The answer comes from the rows, not from the scroll position divided by the line height, so
// folds and wrapped lines are accounted for. With wrapping the first visible row may lie in the
// middle of its line, whose beginning is then above the view.
int DocView::FirstVisibleLine() const
{
    return m_rows.LineAt(FirstVisibleRow()).line;
}

// LastVisibleRow rounds up and is clamped to the last row, so this is an inclusive bound: the
// loops below run with <= and may touch one line just under the edge.
int DocView::LastVisibleLine() const
{
    return m_rows.LineAt(LastVisibleRow()).line;
}

// The view's marks fade while the focus is elsewhere than among its siblings, or the window
// is not active.
bool DocView::IsFaded() const
{
    GuiManager const *gui = Service<GuiManager>::Get();
    InputManager const *input = Service<InputManager>::Get();
    Widget const *focus = gui ? gui->GetFocus() : nullptr;
    // Without a GUI manager there is no focus and the marks fade; without an input manager the
    // window counts as active.
    return m_drawnUnfocused || !focus || focus->GetParent() != GetParent() || (input && !input->IsWindowActive());
}

void DocView::Render()
{
    ProfileScope section("DocView");
    // These four steps come before any drawing and in this order. UpdateLayout works out the wrap
    // width from the text and character widths and compares the line count with the last one, so
    // it needs current metrics and a current document. What follows asks m_rows which lines are in
    // sight and would draw them at stale places.
    TakeFontMetrics(); // a setting may have changed after this frame's Advance
    TakeDocumentChanges(); // commands may have come after this frame's Advance
    PlaceGutter();
    UpdateLayout();
    ScopedClip clip(Left(), Top(), Width(), Height());
    FillBackground(Left(), Top(), Width(), Height(), ShowsFocus());
    if (m_document->GetLine(0) == "Elite Coder")
        RenderStarField();
    if (m_document->m_columnMode)
        RenderColumnGuides();
    RenderCurrentLine();
    RenderMatchMarks();
    RenderSelection();
    RenderText();
    RenderDiagnostics();
    if (ShowsFocus())
        RenderBraceMatch();
    RenderFoldedEnds();
    RenderCursor();
    {
        ProfileScope gadget("CloseGadget");
        m_closeIcon->Render();
    }
    // The clip set above includes the gutter's area, so bands and text scrolled to the left can
    // reach into it. Painting the gutter after them covers what strayed there.
    RenderGutter();
    RenderMinimap();
    RenderScrollBars();
    if (m_drawnUnfocused)
        return; // the pop-ups are the keyboard's view's
    PlaceAutoCompletion(); // the view may have scrolled since the list was made
    m_autoCompletion->Render();
    RenderHover();
}

void DocView::RenderScrollBars()
{
    ProfileScope section("Scrollbars");
    PlaceScrollBars();
    if (!m_hScrollBar->IsHidden())
        m_hScrollBar->Render();
    m_vScrollBar->Render();
    int const s = VScrollBar::kWidth;
    GuiColours const &colours = CurrentGuiColours();
    // The corner square is filled after the bars, and also when the horizontal bar is hidden.
    DrawFilledRect(Left() + Width() - s, Top() + Height() - s, s, s - 1,
                   ShowsFocus() ? colours.background : colours.panelBackground);
}

void DocView::RenderColumnGuides()
{
    Colour const base = CurrentGuiColours().panelBackground;
    int const brightness = base.Brightness();
    Colour dark, light;
    // The two shades must differ from the background without leaving the range 0 to 255. A grey of
    // 100 gives 76 and 124. From 232 on, adding 24 would pass 255, so the second shade goes two
    // steps down instead: 240 gives 216 and 192. At 23 or less there is no room below, and both go
    // up.
    if (brightness > 23) {
        dark = base.AddOffsets(-24, -24, -24);
        light = brightness >= 232 ? base.AddOffsets(-48, -48, -48) : base.AddOffsets(24, 24, 24);
    } else {
        dark = base.AddOffsets(24, 24, 24);
        light = base.AddOffsets(48, 48, 48);
    }
    // The guides repeat every character width, so the remainder of the scroll position is enough
    // to shift them: scrolled by 25 with characters 8 wide, they move 1 pixel to the left.
    int const g = Left() + GetGutterWidth() - static_cast<int>(m_scroll.m_scrollX) % m_charWidth;
    // The 2 is the same inset the selection bands have, so guides and bands line up. Starting one
    // character in keeps the first guide right of the gutter even at the largest shift, which is
    // one pixel less than a character. The last guides may pass the right edge, where the clip
    // cuts them.
    for (int f = m_charWidth + 2; f < Width(); f += m_charWidth) {
        DrawVLine(g + f - 1, Top(), Height(), dark);
        DrawVLine(g + f, Top(), Height(), light);
        DrawVLine(g + f + 1, Top(), Height(), dark);
    }
}

// The band covers the cursor's row.
void DocView::RenderCurrentLine()
{
    Document const &doc = *m_document;
    long long const row = PlaceOf(doc.CursorX(), doc.CursorY()).row;
    // The band is skipped when the cursor is scrolled out of sight. The test is on rows because a
    // long wrapped line may be visible while the cursor's own row is not.
    if (row < FirstVisibleRow() || row > LastVisibleRow())
        return;
    GuiColours const &colours = CurrentGuiColours();
    Colour fill = colours.highlight;
    Colour outline = colours.strongHighlight;
    if (IsFaded()) {
        fill = fill.BlendTowards(colours.panelBackground, 0.7f);
        outline = outline.BlendTowards(colours.panelBackground, 0.7f);
    }
    // Bands start one pixel below the row's top. The selection, the match marks and the cursor use
    // the same offset, so a change here has to be made there too.
    int const top = RowTop(row) + 1;
    DrawFilledRect(Left() + GetGutterWidth(), top, m_textWidth, m_lineHeight, fill);
    DrawRectOutline(Left() + GetGutterWidth(), top, m_textWidth, m_lineHeight, outline);
}

void DocView::RenderSelection()
{
    ProfileScope section("SelectionBlock");
    Document &doc = *m_document;
    GuiColours const &colours = CurrentGuiColours();
    Colour const colour = IsFaded() ? colours.selectionFaded : colours.selection;
    Selections const &selections = doc.GetSelections();
    // Several selections are drawn as streams one by one, whatever the column mode; the mode
    // matters just for a single selection, further down.
    if (selections.Count() > 1) {
        int const first = FirstVisibleLine();
        int const last = LastVisibleLine();
        for (Selection const &selection : selections) {
            if (selection.IsEmpty() || selection.End().line < first || selection.Start().line > last)
                continue;
            // An index may lie past the end of its line. Taking the smaller of it and the line's
            // length also brings the 64-bit value into the range of an int.
            auto const x = [&](TextPosition at) {
                return static_cast<int>(std::min<int64_t>(at.index, doc.LineLength(at.line)));
            };
            RenderStreamSelection(x(selection.Start()), selection.Start().line, x(selection.End()),
                                  selection.End().line, colour);
        }
        return;
    }
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (!doc.GetSelection(x0, y0, x1, y1))
        return;
    if (doc.m_columnMode)
        RenderColumnSelection(x0, y0, x1, y1, colour);
    else
        RenderStreamSelection(x0, y0, x1, y1, colour);
}

// The rectangle of a column selection: one band when every line between shows one row,
// else its columns on each shown line's rows.
void DocView::RenderColumnSelection(int x0, int y0, int x1, int y1, Colour colour)
{
    int const first = FirstVisibleLine();
    int const last = LastVisibleLine();
    // Both corners are turned into columns first, since the same column can be a different
    // character position in lines with tabs. The cursor's end may be left of the anchor's, hence
    // the minimum and the absolute value below.
    int const c0 = CharToColumn(x0, y0);
    int const c1 = CharToColumn(x1, y1);
    int const left = std::min(c0, c1);
    if (m_rows.IsIdentity()) {
        int const top = LineTop(std::max(y0, first)) + 1;
        int const bottom = LineTop(std::min(y1, last) + 1) + 1;
        if (bottom <= top)
            return;
        int const width = std::abs(c1 - c0) * m_charWidth;
        // A rectangle without width is still a selection over several lines, so it shows as a
        // brighter bar of two pixels.
        if (width == 0)
            DrawFilledRect(ColumnX(left) + 1, top, 2, bottom - top, colour * 1.3f);
        else
            DrawFilledRect(ColumnX(left) + 2, top, width, bottom - top, colour);
        return;
    }
    int const right = std::max(c0, c1);
    // The first line may itself be folded away; ForEachRowPiece draws nothing for a line without
    // rows, and NextShown passes over the hidden ones after it.
    for (int y = std::max(y0, first); y <= std::min(y1, last); y = m_rows.NextShown(y))
        ForEachRowPiece(y, left, right, [&](int x, int top, int width) {
            // ForEachRowPiece passes a zero width just when left and right are equal, and then for
            // one row of the line at most, so a wrapped line does not get a bar on each of its
            // rows.
            if (width == 0)
                DrawFilledRect(x + 1, top + 1, 2, m_lineHeight, colour * 1.3f);
            else
                DrawFilledRect(x + 2, top + 1, width, m_lineHeight, colour);
        });
}

// The band of one stream selection over the visible lines' rows; a short one within a line
// is brighter, so that it stands out.
void DocView::RenderStreamSelection(int x0, int y0, int x1, int y1, Colour colour)
{
    int const first = FirstVisibleLine();
    int const last = LastVisibleLine();
    int const c0 = CharToColumn(x0, y0);
    int const c1 = CharToColumn(x1, y1);
    // The factor falls evenly to 1 at 24 columns, so there is no jump where the brightening ends:
    // 1 column gives 1.575, 10 give 1.35, 23 give 1.025.
    if (y0 == y1 && c1 - c0 < 24)
        colour = colour * (1.6f - 0.025f * static_cast<float>(c1 - c0));
    for (int y = std::max(y0, first); y <= std::min(y1, last); y = m_rows.NextShown(y)) {
        // The first line starts at the selection's start and the last stops at its end; lines
        // between are covered from column 0 to their full width.
        int const from = y == y0 ? c0 : 0;
        int const to = y == y1 ? c1 : LineColumns(y);
        ForEachRowPiece(y, from, to, [&](int x, int top, int width) {
            // The two extra pixels keep an empty line inside the selection visible, as its piece
            // has a width of 0.
            DrawFilledRect(x + 2, top + 1, width + 2, m_lineHeight, colour);
        });
    }
}

// Each match of the marked pattern in the visible lines gets an outlined band; empty
// matches none. A line holds at most a screenful of marks, so a pattern matching every
// character stays cheap.
void DocView::RenderMatchMarks()
{
    MatchMarks const &marks = CurrentMatchMarks();
    if (!marks.regex)
        return;
    ProfileScope section("MatchMarks");
    GuiColours const &colours = CurrentGuiColours();
    Colour const fill = colours.highlight.BlendTowards(colours.selection, 0.5f);
    Colour const outline = colours.strongHighlight;
    int const last = LastVisibleLine();
    // One wrapped line can fill the whole view, so its limit is that of all visible rows, with two
    // more for rows cut at the top and bottom.
    int const rowsShown = Wraps() ? static_cast<int>(VisibleLines()) + 2 : 1; // a wrapped line's
    // A text width of 800 with characters 8 wide allows 101 marks in an unwrapped line. The inner
    // maximum prevents a division by zero.
    int const maxMarks = (m_textWidth / std::max(1, m_charWidth) + 1) * rowsShown;
    int const tabSize = std::max(m_document->GetTabSize(), 1);
    constexpr size_t kAround = 256; // bytes searched either side of a long line's visible part
    for (int y = FirstVisibleLine(); y <= last; y = m_rows.NextShown(y)) {
        std::string_view line = m_document->GetLine(y);
        LineSpan const span = VisibleSpan(y, line, tabSize);
        // Just the tail is cut off. The start stays, so match positions remain byte offsets into
        // the whole line, as CharToColumn needs them; the search instead begins at a later cursor
        // position.
        line = line.substr(0, std::min(line.size(), span.end + kAround));
        MatchCursor cursor;
        // The comparison guards the unsigned subtraction, which would wrap round to a huge
        // position near the line's start. Beginning early finds matches that start left of the
        // visible part and reach into it.
        cursor.position = span.begin > kAround ? span.begin - kAround : 0;
        MatchPairs pairs;
        for (int drawn = 0; drawn < maxMarks &&
                            FindNextMatch(*marks.regex, line, cursor, marks.wholeWord, &pairs) > 0;) {
            // The cursor moves on before the test for an empty match; otherwise the continue would
            // find that same match again without end. Empty matches do not count towards the
            // limit.
            cursor.MovePast(pairs);
            if (pairs.Length() == 0)
                continue;
            ++drawn;
            int const c0 = CharToColumn(static_cast<int>(pairs.Start()), y);
            int const c1 = CharToColumn(static_cast<int>(pairs.End()), y);
            // A match that runs over a wrap gets a separate box on each visible row it touches.
            ForEachRowPiece(y, c0, c1, [&](int x, int top, int width) {
                DrawFilledRect(x + 2, top + 1, width + 2, m_lineHeight, fill);
                DrawRectOutline(x + 2, top + 1, width + 2, m_lineHeight, outline);
            });
        }
    }
}

void DocView::RenderBraceMatch()
{
    Document &doc = *m_document;
    int x = doc.CursorX();
    int const y = doc.CursorY();
    // When inserting, the cursor stands between two characters: the brace after it is preferred,
    // then the one before. When overwriting it stands on a character, so just that one counts.
    if (!IsBrace(doc.GetChar(x, y)) && !doc.m_overwrite)
        --x;
    if (x < 0 || !IsBrace(doc.GetChar(x, y)))
        return;
    Colour const colour = CurrentGuiColours().textNormal;
    auto mark = [&](int markX, int markY) {
        // The partner may be inside a closed fold, where it has no row to be marked on.
        if (m_rows.RowsOf(markY) == 0)
            return;
        CellPoint const cell = TextPoint(markX, markY);
        DrawFilledRect(cell.left + m_charWidth / 2, cell.top + m_lineHeight, m_charWidth - 1, 3, colour);
    };
    // The brace at the cursor is marked even when no partner is found.
    mark(x, y);
    int matchX = 0, matchY = 0;
    if (doc.FindMatchingBrace(x, y, &matchX, &matchY, static_cast<int>(VisibleLines())))
        mark(matchX, matchY);
}

// The keyboard's cursor blinks; the other pane's drawing of the view shows where that
// pane's cursor is, faint and steady.
void DocView::RenderCursor()
{
    bool const faint = m_drawnUnfocused;
    if (!faint && !CursorBlinks())
        return;
    Document const &at = *m_document;
    CellPoint const cell = TextPoint(at.CursorX(), at.CursorY());
    int const cursorX = cell.left;
    int const cursorTop = cell.top + 1;
    if (!faint) {
        // This comes before the blink test, so the input position follows the cursor and a
        // composition is drawn in the dark phase of the blink too.
        PlaceTextInput(cursorX + 2, cursorTop, m_charWidth, m_lineHeight);
        if (DrawComposition(GetMainFont(), cursorX + 2, cursorTop, m_lineHeight))
            return; // the composition has a cursor of its own
        if (!m_cursorShown)
            return;
    }
    Document &doc = *m_document;
    int top = cursorTop;
    int height = m_lineHeight;
    if (doc.IsColumnCursor() && m_rows.IsIdentity()) {
        int const from = std::min(doc.AnchorY(), doc.CursorY());
        int const to = std::max(doc.AnchorY(), doc.CursorY());
        top = LineTop(from) + 1;
        height = (to - from + 1) * m_lineHeight;
    }
    GuiColours const &colours = CurrentGuiColours();
    Colour const colour = faint ? colours.textNormal.BlendTowards(colours.panelBackground, 0.6f) : colours.textNormal;
    auto draw = [&](int x, int barTop, int barHeight) {
        if (doc.m_overwrite)
            DrawStipple(x + 3, barTop, m_charWidth, barHeight, colour);
        else
            DrawFilledRect(x + 2, barTop, ScaledPixels(2), barHeight, colour);
    };
    if (doc.IsColumnCursor() && !m_rows.IsIdentity()) {
        // Rows wrap or lines fold: the cursor's column on each shown line between.
        int const column = CharToColumn(doc.CursorX(), doc.CursorY());
        int const last = std::min(std::max(doc.AnchorY(), doc.CursorY()), LastVisibleLine());
        for (int y = std::max(std::min(doc.AnchorY(), doc.CursorY()), FirstVisibleLine()); y <= last;
             y = m_rows.NextShown(y))
            ForEachRowPiece(y, column, column, [&](int x, int rowTop, int) { draw(x, rowTop + 1, m_lineHeight); });
        return;
    }
    draw(cursorX, top, height);
    // The other cursors, where they are in sight.
    Selections const &selections = doc.GetSelections();
    if (selections.Count() == 1)
        return;
    int const first = FirstVisibleLine();
    int const last = LastVisibleLine();
    for (size_t i = 0; i < selections.Count(); ++i) {
        TextPosition const head = selections[i].head;
        // The primary cursor has been drawn above, and a line inside a closed fold has no row to
        // show a cursor on.
        if (i == selections.PrimaryIndex() || head.line < first || head.line > last || m_rows.RowsOf(head.line) == 0)
            continue;
        CellPoint const other = TextPoint(static_cast<int>(head.index), head.line);
        draw(other.left, other.top + 1, m_lineHeight);
    }
}

void DocView::RenderGutter()
{
    ProfileScope section("Gutter");
    GuiColours const &colours = CurrentGuiColours();
    Colour const fill = (ShowsFocus() ? colours.background : colours.panelBackground).BlendTowards(kWhite, 0.09f);
    DrawFilledRect(Left(), Top() + 1, GetGutterWidth(), Height() - 2, fill);
    DrawVLine(Left() + GetGutterWidth(), Top() + 1, Height() - 1, fill.BlendTowards(kWhite, 0.15f));
    RenderLineNumbers(fill);
    RenderChangeBar();
    RenderFoldMarkers(fill);

    RenderDiagnosticGutterMarks();
    // Bookmarks and breakpoints of the visible lines.
    std::string const &path = m_document->GetFullPath();
    // Both kinds are drawn at the same place in the gutter, so their order here decides which lies
    // on top; the program counter follows after both.
    struct Marks {
        LineMarks const *marks;
        GutterMark mark;
    } const kinds[] = {
        {Service<BookmarksManager>::Get(), GutterMark::Bookmark},
        {Service<BreakpointsManager>::Get(), GutterMark::Breakpoint},
    };
    ScopedClip clip(Left(), Top(), Width(), Height());
    for (Marks const &kind : kinds) {
        // A file without marks is skipped at once, which saves a lookup per visible line.
        if (!kind.marks || !kind.marks->FindMarkFile(path))
            continue;
        for (int line = FirstVisibleLine(); line <= LastVisibleLine(); line = m_rows.NextShown(line))
            if (kind.marks->HasMark(path, line))
                DrawGutterMark(kind.mark, Left(), LineTop(line));
    }
    // Where the paused program is.
    DebugState const *debugging = Service<DebugState>::Get();
    std::string pcFile;
    int pcLine = 0;
    // GetProgramCounter fills in pcLine, so it has to stand before the range tests. A line inside
    // a closed fold gets no mark.
    if (debugging && debugging->GetProgramCounter(pcFile, pcLine) && pcLine >= FirstVisibleLine() &&
        pcLine <= LastVisibleLine() && m_rows.RowsOf(pcLine) > 0 && IsProgramCounterAt(debugging, path, pcLine))
        DrawGutterMark(GutterMark::ProgramCounter, Left(), LineTop(pcLine));
}

// Right-aligned before the text; the cursor's line in the text colour, the others fainter.
void DocView::RenderLineNumbers(Colour fill)
{
    int const gutter = GutterWidthBeforeChangeBar();
    TextRenderer const *font = GetDocumentFont();
    Bitmap *backBuffer = GetBackBuffer();
    // A gutter no wider than the marks and the fold markers has no room for numbers.
    if (gutter == kMarksWidth + kFoldMarkerWidth || !font || !backBuffer)
        return;
    int const right = FoldMarkerLeft() - ScaledPixels(3);
    // A number too long for its space is cut here instead of running over the marks to its left.
    ScopedClip clip(Left() + kMarksWidth, Top() + 1, FoldMarkerLeft() - Left() - kMarksWidth, Height() - 2);
    Colour const current = CurrentGuiColours().textNormal;
    Colour const other = current.BlendTowards(fill, 0.55f);
    int const last = LastVisibleLine();
    char digits[16];
    for (int line = FirstVisibleLine(); line <= last; line = m_rows.NextShown(line)) {
        int const length = std::snprintf(digits, sizeof digits, "%d", line + 1);
        Colour const colour = line == m_document->CursorY() ? current : other;
        // The start is found from the digit count, which relies on digits being m_charWidth wide:
        // "100" at 8 pixels starts 24 left of the right edge. The loop goes by lines, so a wrapped
        // line gets one number.
        DrawTextInBitmap(font, *backBuffer, colour.ToPixel(), right - length * m_charWidth, LineTop(line), digits,
                         length);
    }
}

// A thousand stars flying towards the viewer, behind a document that starts with the
// right words.
void DocView::RenderStarField()
{
    struct Star {
        double x, y, z;
    };
    // The stars and the time below are static, so views showing the field share one set. The seed
    // is fixed, so the field starts out the same way on each run.
    static std::vector<Star> stars = [] {
        std::mt19937 random(1984);
        std::uniform_real_distribution<double> unit(-0.5, 0.5);
        std::uniform_real_distribution<double> depth(-1.0, 1.0);
        std::vector<Star> made(1000);
        for (Star &star : made)
            star = Star{unit(random), unit(random), depth(random)};
        return made;
    }();
    static double lastTime = Now();
    double const now = Now();
    // The step is limited to a fifth of a second, so the stars do not leap after a pause, nor move
    // backwards if the clock does.
    double const dt = std::clamp(now - lastTime, 0.0, 0.2);
    lastTime = now;
    Colour const base = CurrentGuiColours().panelBackground;
    double const g = 1.5 * std::max(Width(), Height());
    for (Star &star : stars) {
        // Depths start between -1 and 1, so this test matters in the first frame, where it also
        // avoids a division by zero. After that the wrap below keeps them at 0.1 or more.
        if (star.z > 0.0) {
            // Dividing by the depth gives the perspective: with g at 1500, a star at x 0.1 is 150
            // pixels from the centre at depth 1 and 300 at depth 0.5.
            int const x = Left() + Width() / 2 + static_cast<int>(star.x / star.z * g);
            int const y = Top() + Height() / 2 + static_cast<int>(star.y / star.z * g);
            // The star brightens as it nears: at depth 2.1 it has the background's colour, at 0.1
            // it is white.
            DrawFilledRect(x, y, 3, 3, base.BlendTowards(kWhite, static_cast<float>((2.1 - star.z) * 0.5)));
        }
        star.z -= 0.3 * dt;
        // A star that comes too near goes back by 2, to the far end, where it is almost invisible,
        // so its return does not show as a flash.
        if (star.z < 0.1)
            star.z += 2.0;
    }
    // Asking for another frame keeps the stars moving when nothing else calls for a redraw.
    GetFramePacer().RequestFrame();
}

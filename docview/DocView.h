// The document view: the widget that shows and edits one document. It owns the document,
// shows its lines as rows (long lines wrapped when asked, closed folds hidden), draws it
// every frame (gutter with fold markers, current-line band, selection, syntax colours,
// marks for tabs, trailing space and control characters, brace marks, the cursor, the end
// of the text, the close gadget), turns the mouse into cursor and selection changes, and scrolls
// smoothly towards a target that follows the cursor. Keys reach it as text commands:
// typed characters as "insert_text", everything it does not handle itself goes on to the
// document's command table.
//
// The class is split over several files by job:
//   DocView.cpp          construction, layout, scroll bars, context menu, the frame's Advance,
//                        the status bar's answers
//   DocViewCommands.cpp  the command table
//   DocViewMouse.cpp     mouse position to text position, clicks and drags
//   DocViewRender.cpp    the drawing steps
//   DocViewText.cpp      the text of the visible lines, only the visible span of each
//   DocViewBlanks.cpp    the marks on blanks (dots, arrows) and the indentation guides
//   DocViewLines.cpp     columns of lines and the caches derived from the text
//   DocViewCompletion.cpp  the completion pop-up: placing, updating, accepting, hiding
//   DocViewChangeBar.cpp the changes against the git index: the gutter's bar, going to them
//   DocViewMinimap.cpp   the minimap's place, its rows' pixels, scrolling by it
//   DocViewRows.cpp      the rows of the view: wrapped lines and closed folds, the moves by row
//   DocViewFolds.cpp     folding: the commands, the gutter's fold markers, folds kept per file
#pragma once

#include "commands/CommandTable.h"
#include "docview/DiagnosticMarks.h"
#include "docview/FoldRegions.h"
#include "docview/LineIndex.h"
#include "docview/LineWrap.h"
#include "docview/ScrollTarget.h"
#include "docview/SyntaxStateCache.h"
#include "foundation/UiScale.h"
#include "docview/VisualRows.h"
#include "gui/DocumentStatus.h"
#include "gui/PrimarySelectionOffer.h"
#include "gui/Widget.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class AutoCompletion;
class GitChangeTracker;
class Minimap;
class Document;
class GuiManager;
class InputManager;
class HScrollBar;
class Icon;
class Menu;
class VScrollBar;

class DocView : public Widget, public DocumentStatusSource {
public:
    // The gutter's left column, where bookmarks, breakpoints and the program counter's
    // arrow are drawn; the line numbers follow it.
    static constexpr ScaledLength kMarksWidth{15};
    // The fold markers' column, after the line numbers.
    static constexpr ScaledLength kFoldMarkerWidth{14};
    // The gutter's right column: the bar of lines added, changed or deleted against the index.
    static constexpr ScaledLength kChangeBarWidth{4};

    // Makes an untitled document (or takes the one given) owned by the view.
    explicit DocView(Widget *parent, std::unique_ptr<Document> document = nullptr);
    ~DocView() override;

    Document &GetDocument() { return *m_document; }
    Document const &GetDocument() const { return *m_document; }

    CommandValue HandleCommand(char const *sender, char const *command, char const *argument) override;
    // Esc: closes the open pop-up, else goes back to the main cursor alone.
    void Escape();
    // The view's own commands (the document's follow), for the command catalogue.
    static std::vector<CommandInfo> DescribeOwnCommands();
    void SetRect(int left, int top, int width, int height) override;
    Widget *GetWidgetByName(char const *name) override;
    void Advance() override;
    void Render() override;
    DocumentStatus GetDocumentStatus() override;

    // The time the view reads (GetHighResTime unless a test sets a clock).
    void SetClock(std::function<double()> clock) { m_clock = std::move(clock); }

    // ---- Geometry (window pixels)
    int LineHeight() const { return m_lineHeight; }
    int CharWidth() const { return m_charWidth; }
    int TextWidth() const { return m_textWidth; }
    // The gutter's width: the marks' column, when shown room for the largest line number,
    // the fold markers' column and the change bar. Everything that places text or reads the
    // mouse beside the gutter asks here.
    int GetGutterWidth() const;
    // The gutter up to the change bar: the marks' column, the line numbers, the fold markers.
    int GutterWidthBeforeChangeBar() const;
    // x of a column of the view's rows (a wrapped line's continuation rows count from
    // the view's left edge, their indent included), and the top of line n's first row, at
    // the shown scroll offsets.
    int ColumnX(int column) const;
    int LineTop(int line) const;
    // Where the character at byte x of line y is drawn: its cell's left and top.
    struct CellPoint {
        int left = 0;
        int top = 0;
    };
    CellPoint TextPoint(int x, int y);
    // Rows of the view: the document's lines after wrapping and folding.
    VisualRows const &Rows() { UpdateLayout(); return m_rows; }
    bool Wraps() const { return m_wrapWidth > 0; }
    // The closed folds.
    FoldSet const &Folds() const { return m_folds; }
    // Closes the fold that starts at the line (false when there is none); opens one.
    bool FoldLine(int line);
    bool UnfoldLine(int line);
    void FoldAll();
    void UnfoldAll();
    void FoldAtCursor();
    void UnfoldAtCursor();
    double VisibleLines() const;
    ScrollTarget const &Scroll() const { return m_scroll; }
    // Where another view of the same file was scrolled to (a reload keeps the place).
    void SetScroll(ScrollTarget const &scroll) { m_scroll = scroll; }
    int MaxLineWidth() const { return m_maxLineWidth; }

    // The text position under a window point: column and line from the geometry, the
    // character from the column. The line is always one of the document's; outside column
    // mode the position is inside the text. inText: the point is over the text area (or
    // the gutter), not below it.
    struct MousePlace {
        int x = 0;
        int y = 0;
        bool inText = false;
        bool inGutter = false;
    };
    MousePlace MouseToText(int mouseX, int mouseY);

    // Columns of the document's lines through the long-line indexes.
    int CharToColumn(int x, int y);
    int ColumnToChar(int column, int y, int *intoChar = nullptr);

    AutoCompletion &GetAutoCompletion() { return *m_autoCompletion; }
    // The changes against the git index that the gutter shows, and the branch.
    GitChangeTracker const &GetGitChanges() const { return *m_gitChanges; }
    // The minimap at the right (shown with the "ShowMinimap" setting).
    Minimap const &GetMinimap() const { return *m_minimap; }
    // Where the minimap is; 0 wide when it is not shown.
    int MinimapLeft() const;
    int MinimapWidth() const;

    // Drawn as a view without the keyboard, though it has it (and without its pop-ups):
    // another pane draws this view a second time.
    void SetDrawnUnfocused(bool unfocused) { m_drawnUnfocused = unfocused; }

    // A language server's findings for the document, drawn under the text and in the gutter.
    void SetDiagnostics(std::vector<DiagnosticMark> marks) { m_diagnostics = std::move(marks); }
    std::vector<DiagnosticMark> const &GetDiagnostics() const { return m_diagnostics; }
    // A language server's words on the name at (x, y), in a box below its line; empty
    // text hides it.
    void SetHover(std::string const &text, int x, int y);
    std::string GetHoverText() const;

private:
    static Command<DocView> const kCommands[];
    // DocView.cpp
    double Now() const { return m_clock ? m_clock() : 0.0; }
    void TakeFontMetrics();
    void TakeDocumentChanges();
    // The text area's width after the gutter, which grows with the line count and the font.
    void PlaceGutter();
    void ZoomByWheel(InputManager const &input);
    void UpdateScroll();
    void LimitAndGlide();
    bool CursorBlinks() const; // focused in an active window
    bool ShowsFocus() const { return IsFocused() && !m_drawnUnfocused; }
    void AdvanceBlink();
    void WarmSyntaxStates();
    void PageMove(bool down, bool select);
    // DocViewRows.cpp
    // Brings the rows up to date with the settings, the width and the folds.
    void UpdateLayout();
    void RebuildRows();
    void CheckVisibleRows();
    // The text changed from line `changed` on, the line count by `delta`.
    void RowsTextChanged(int changed, int delta, bool oneLineEdit);
    int MeasureRows(int line);
    LineRows const &RowsOfLine(int line);
    RowStart RowBegin(int line, LineRows const &rows, int row);
    size_t RowEnd(int line, LineRows const &rows, int row);
    // The row of the line (from 0) that shows byte x.
    int RowOfByte(int line, LineRows const &rows, int x);
    struct RowPlace {
        long long row = 0; // of the view
        int column = 0;    // of the row, its indent included
    };
    RowPlace PlaceOf(int x, int y);
    // The byte shown at the column of a row of the view; inside the row (before the
    // next row's first character) unless it is the line's last.
    int ByteAtRow(VisualRows::LineRow at, int column);
    long long FirstVisibleRow() const;
    long long LastVisibleRow() const;
    int RowTop(long long row) const;
    // Calls draw(left, top, width) for each visible piece of columns [from, to) of a line,
    // row by row.
    void ForEachRowPiece(int line, int from, int to, std::function<void(int left, int top, int width)> const &draw);
    // Up and Down by rows, Home and End within the row; false when the document's own
    // moves serve (nothing wraps).
    bool MoveOverRows(char const *command, char const *argument);
    bool MoveByRows(int rows, bool select);
    struct CursorRow {
        LineRows const *rows = nullptr;
        int row = 0;
    };
    std::optional<CursorRow> CursorRowWhenWrapped();
    bool HomeOfRow(bool select);
    bool EndOfRow(bool select);
    // The cursor never stays on a hidden line: the folds around it open.
    void RevealCursor();
    void ToggleWordWrap();
    // DocViewFolds.cpp
    // The folds changed: the rows are made anew and the file's folds remembered.
    void FoldsChanged();
    void RememberFolds();
    void RestoreFolds();
    bool HandleFoldClick(int mouseX, MousePlace const &place);
    void RenderFoldMarkers(Colour fill);
    void RenderFoldedEnds();
    int FoldMarkerLeft() const;
    ScrollView GetScrollView() const;
    bool HScrollBarNeeded() const;
    // Places the bars and tells them the sizes and positions, for their Advance and Render.
    void PlaceScrollBars();
    bool IsOverScrollBar(int x, int y) const;
    void OpenContextMenu();
    // DocViewMouse.cpp
    void HandleMouse();
    // The selection goes to other programs as PRIMARY.
    void OfferSelection();
    static long long SelectedBytesUpTo(Document const &doc, int x0, int y0, int x1, int y1);
    bool HandleMiddleButton(InputManager &input, GuiManager &gui, MousePlace const &place);
    void HandleLeftButton(InputManager &input, GuiManager &gui, MousePlace const &place, bool otherHolds);
    bool HandleAddedSelection(InputManager &input, GuiManager &gui, MousePlace const &place, bool pressed, bool held);
    void PastePrimaryAt(int mouseX, int mouseY);
    void SelectLines(int fromLine, int toLine);
    bool ColumnGesture(bool middlePressed) const;
    // DocViewRender.cpp
    void RenderStarField();
    void RenderColumnGuides();
    void RenderCurrentLine();
    void RenderSelection();
    void RenderColumnSelection(int x0, int y0, int x1, int y1, Colour colour);
    void RenderStreamSelection(int x0, int y0, int x1, int y1, Colour colour);
    void RenderMatchMarks();
    void RenderBraceMatch();
    void RenderCursor();
    void RenderGutter();
    // DocViewDiagnostics.cpp
    void RenderDiagnostics();
    void RenderDiagnosticGutterMarks();
    // DocViewHover.cpp
    void RenderHover();
    // DocViewChangeBar.cpp
    void FollowGitChanges();
    void RenderChangeBar();
    void GoToChange(bool backwards);
    // DocViewMinimap.cpp
    bool IsOverMinimap(int x, int y) const;
    void AdvanceMinimap();
    void RenderMinimap();
    int MinimapRowCount() const;
    Minimap &DrawnMinimap();
    // The view's rows from this one down may show other text (an edit, another wrap, a fold).
    void MinimapRowsChanged(long long fromRow);
    void PaintMinimapRow(VisualRows::LineRow at, Pixel *row, int width, HighlightState &state, Colour background);
    void RenderLineNumbers(Colour fill);
    void RenderScrollBars();
    bool IsFaded() const;
    int FirstVisibleLine() const;
    int LastVisibleLine() const;
    // DocViewText.cpp
    // Where the visible part of a line starts and ends.
    struct LineSpan {
        size_t begin = 0;    // byte of the first character drawn
        size_t end = 0;      // byte after the last one
        int beginColumn = 0; // the column where the first character begins
    };
    struct ColourRun {
        size_t start;
        size_t end;
        HighlightColour colour;
    };
    // What the settings ask to be drawn on and beside the text, read once a frame.
    struct TextMarks {
        bool tabs = false;       // tabs as a line
        bool trailing = false;   // dots on blanks at line ends
        bool blanks = false;     // every space a dot, every tab an arrow
        bool lineEnds = false;   // a mark after the last character of each line
        bool guides = false;     // the indentation guides
        int tabSize = 4;
    };
    void RenderText();
    int RenderLine(int line, int x, int y, HighlightState state, TextMarks const &marks);
    // A wrapped line's visible rows, each from its start; the rows' text starts at x.
    void RenderWrappedLine(int line, int x, HighlightState state, TextMarks const &marks);
    // DocViewCompletion.cpp
    void PlaceAutoCompletion();
    // Typed text, with the pop-up's part: Tab accepts a shown completion, anything else is
    // typed and rebuilds the list.
    void TypeText(std::string_view text);
    // Before a command: every one but typing and indenting hides the pop-up.
    void HideCompletionBefore(char const *command);
    LineSpan VisibleSpan(int line, std::string_view text, int tabSize);
    void ColourSpan(int line, std::string_view text, LineSpan const &span, HighlightState state,
                    std::vector<ColourRun> &runs);
    void DrawSpan(std::string_view text, LineSpan const &span, std::vector<ColourRun> const &runs, int x, int y,
                  bool showTabs, int tabSize);
    void DrawTrailingSpace(std::string_view text, int lineColumns, int x, int y, int tabSize);
    // DocViewBlanks.cpp
    void DrawBlankMarks(std::string_view text, LineSpan const &span, int x, int y, int tabSize);
    void DrawLineEnd(int lineColumns, int x, int y);
    void DrawIndentGuides(int line, int x, int y, int tabSize);
    // The columns of the line's leading blanks, counted no further than limit.
    int IndentColumns(std::string_view text, int tabSize, int limit) const;
    // DocViewLines.cpp
    LineIndex *IndexFor(int y);
    int LineColumns(int y);
    // The syntax state after line y (a long line's through its index).
    HighlightState StateAfterLine(int y, HighlightState before);
    HighlightState StateAtLine(int y);

    std::unique_ptr<Document> m_document;
    // Rows: the wrap width in columns (0: no wrapping), what the rows were made for, and
    // the rows of lines met lately.
    VisualRows m_rows;
    FoldSet m_folds;
    int m_wrapWidth = 0;
    struct LayoutKey {
        int wrapWidth = -1;
        int tabSize = 0;
        int lineCount = -1;
        bool operator==(LayoutKey const &) const = default;
    } m_layoutKey;
    bool m_rowsStale = true;
    std::map<int, LineRows> m_lineRows;
    int m_lineCountSeen = -1;
    std::string m_foldsRestoredFor; // the file whose remembered folds were taken
    bool m_foldsUnsaved = false;    // folds moved by edits, not yet remembered
    std::unique_ptr<Icon> m_closeIcon;
    std::unique_ptr<AutoCompletion> m_autoCompletion;
    std::unique_ptr<Menu> m_contextMenu;
    std::unique_ptr<HScrollBar> m_hScrollBar;
    std::unique_ptr<VScrollBar> m_vScrollBar;
    std::unique_ptr<GitChangeTracker> m_gitChanges;
    std::unique_ptr<Minimap> m_minimap;
    std::unique_ptr<Minimap> m_mirrorMinimap;
    std::function<double()> m_clock;
    ScrollTarget m_scroll;
    double m_lastAdvanceTime = -1.0;
    double m_blinkTime = 0.0;
    bool m_cursorShown = true;
    bool m_drawnUnfocused = false;
    bool m_dragColumnMode = false;
    // The middle button: pressed and not yet moved (a click pastes), or dragging a rectangle.
    enum class MiddlePress { None, Pending, Dragging };
    MiddlePress m_middle = MiddlePress::None;
    PrimarySelectionOffer m_primaryOffer;
    int m_middlePressX = 0;
    int m_middlePressY = 0;
    // A gutter press or a triple click: the drag selects whole lines from this line.
    bool m_lineDrag = false;
    // A Ctrl+click added a cursor; a drag that follows makes it a selection.
    bool m_addingSelection = false;
    int m_lineDragAnchor = 0;
    int m_maxLineWidth = 0;
    int m_lineHeight = 16;
    int m_charWidth = 8;
    bool m_fontTaken = false; // the metrics above are the main font's
    int m_textWidth = 0;
    double m_zoomCarry = 0.0; // a touchpad's part of a notch under Ctrl
    SyntaxStateCache m_syntaxStates;
    std::vector<DiagnosticMark> m_diagnostics;
    std::vector<std::string> m_hoverLines;
    int m_hoverX = 0;
    int m_hoverY = 0;
    std::vector<ColourRun> m_colourRuns; // one line's, kept to save allocations
    std::vector<ColourRun> m_rowRuns;    // one wrapped row's
    std::vector<RowStart> m_rowStarts;   // the visible rows of a wrapped line
    // Indexes of the long lines drawn lately, by line.
    std::map<int, LineIndex> m_lineIndexes;
    // The selection's size for the status bar, kept until the text or the selection changes.
    struct SelectionSize {
        int anchorX = -1, anchorY = -1, cursorX = -1, cursorY = -1;
        long long bytes = 0;
        bool valid = false;
    } m_selectionSize;
};

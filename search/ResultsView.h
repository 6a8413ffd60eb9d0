// The results view ("SearchResultsView"): the read-only list that find in files writes,
// with a cursor line, text selected with the mouse and the keys and copied, both scroll
// bars (long lines scroll sideways), a glide towards where it is scrolled, a context menu,
// and hits that open their file at their line (double click, Enter, "ShowResult",
// "NextResult", "PrevResult"). Scripts fill it too with "InsertLine", and "GetLineCount"
// tells them how far a run has written.
#pragma once

#include "docview/ScrollTarget.h"
#include "foundation/UiScale.h"
#include "gui/Menu.h"
#include "gui/PrimarySelectionOffer.h"
#include "gui/ScrollBar.h"
#include "gui/Widget.h"
#include "search/ResultList.h"
#include "search/ResultsViewSelection.h"

class InputManager;

class ResultsView : public Widget {
public:
    // "SearchResultsView" for find in files; "ProblemsView" lists the language servers'
    // diagnostics in a tab of its own, so that they never replace the search results.
    explicit ResultsView(Widget *parent, char const *name = "SearchResultsView");

    CommandValue HandleCommand(char const *sender, char const *command, char const *argument) override;
    // Its commands, for the command catalogue.
    static std::vector<CommandInfo> DescribeOwnCommands();
    void SetRect(int left, int top, int width, int height) override;
    void Advance() override;
    void Render() override;

    ResultList &Results() { return m_results; }
    ResultsViewSelection const &Selection() const { return m_selection; }
    int CursorLine() const { return m_selection.Cursor().line; }
    // To the start of the line (nothing selected), kept in sight.
    void SetCursorLine(int line);
    // Opens the hit's file at its line; false (with an error shown) when it cannot.
    bool ShowResult(int line);
    // Moves the cursor to the next (step 1) or previous (step -1) hit and opens it.
    void StepResult(int step);

    // Where the text is scrolled to, in pixels: shown now, and where the glide is heading.
    ScrollTarget const &Scroll() const { return m_scroll; }
    // The place under a point in the window (the nearest one for a point outside the text).
    ResultPlace PlaceAt(int x, int y) const;
    // The text area: the view without its scroll bars.
    int TextAreaWidth() const;
    int TextAreaHeight() const;
    Menu const &ContextMenu() const { return m_contextMenu; }

private:
    static Command<ResultsView> const kCommands[];
    CommandValue MoveCursor(char const *movement, char const *argument);
    static constexpr ScaledLength kTextLeft{3};

    // Commands
    bool RunCursorCommand(char const *movement, bool extend);
    void InsertLine(char const *argument);
    void Copy() const;
    void Clear();
    void KeepCursorInView();
    void ScrollBy(double &target, double amount);
    int VisibleLines() const;

    // Input (ResultsViewInput.cpp)
    void FollowClears();
    void MeasureNewLines();
    void AdvanceMouse(InputManager const &input);
    void OfferContextMenu(InputManager const &input);
    void PlaceScrollBars();
    void LimitTargets();
    void Glide(InputManager const *input);
    bool NeedsHScrollBar() const;

    // Drawing (ResultsViewDrawing.cpp)
    // Window x of a place in its line, and the window y of a line's top.
    int LineX(ResultPlace place) const;
    int LineTop(int line, int lineHeight) const;
    int FirstShownLine(int lineHeight) const;
    int LastShownLine(int lineHeight) const;
    void RenderCursorBand(int lineHeight);
    void RenderSelection(int lineHeight);
    void RenderLines(int lineHeight);

    ResultList m_results;
    ResultsViewSelection m_selection;
    PrimarySelectionOffer m_primaryOffer;
    ScrollTarget m_scroll;
    VScrollBar m_vScrollBar{this};
    HScrollBar m_hScrollBar{this};
    Menu m_contextMenu;
    bool m_dragging = false;
    unsigned m_seenClears = 0; // the results' clears this view has caught up with
    int m_measuredLines = 0;   // lines whose width is in m_widestLine
    int m_widestLine = 0;      // pixels
};

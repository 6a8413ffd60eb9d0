// The results view ("SearchResultsView"): the read-only list that find in files writes,
// with a cursor line, a vertical scroll bar, and hits that open their file at their line
// (double click, "ShowResult", "NextResult", "PrevResult"). Scripts fill it too with
// "InsertLine", and "GetLineCount" tells them how far a run has written.
#pragma once

#include "gui/ScrollBar.h"
#include "gui/Widget.h"
#include "search/ResultList.h"

class ResultsView : public Widget {
public:
    explicit ResultsView(Widget *parent);

    char *HandleCommand(char const *sender, char const *command, char const *argument) override;
    void SetRect(int left, int top, int width, int height) override;
    void Advance() override;
    void Render() override;

    ResultList &Results() { return m_results; }
    int CursorLine() const { return m_cursorLine; }
    void SetCursorLine(int line);
    // Opens the hit's file at its line; false (with an error shown) when it cannot.
    bool ShowResult(int line);
    // Moves the cursor to the next (step 1) or previous (step -1) hit and opens it.
    void StepResult(int step);

private:
    bool RunCursorCommand(char const *movement);
    void InsertLine(char const *argument);
    void CopyCursorLine() const;
    int VisibleLines() const;
    int LineAtMouse(int mouseY) const;
    void AdvanceMouse();
    void RenderLines(int lineHeight);

    ResultList m_results;
    VScrollBar m_vScrollBar{this};
    int m_cursorLine = 0;
    int m_scroll = 0; // pixels
};

// Folding in the view: closing and opening folds, the fold markers in the gutter (a box
// with a minus where a fold may close, with a plus on a closed one), the mark after a
// closed fold's first line, and the folds of each file kept between runs.
#include "docview/DocView.h"

#include "docview/FoldMemory.h"

#include "document/Document.h"
#include "foundation/Bitmap.h"
#include "foundation/Diagnostics.h"
#include "foundation/Service.h"
#include "gui/WidgetDrawing.h"

#include <algorithm>

namespace {

constexpr int kBoxSize = 9;

// A cursor that a new fold hides goes to the end of the fold's first line.
void KeepCursorShown(Document &doc, FoldSet const &folds)
{
    if (!folds.IsHidden(doc.CursorY()))
        return;
    int const line = folds.ShownAtOrBefore(doc.CursorY());
    doc.SetCursor(doc.LineLength(line), line, false);
}

} // namespace

int DocView::FoldMarkerLeft() const
{
    return Left() + GutterWidthBeforeChangeBar() - kFoldMarkerWidth;
}

void DocView::FoldsChanged()
{
    m_rowsStale = true;
    RememberFolds();
}

void DocView::RememberFolds()
{
    m_foldsUnsaved = false;
    Document const &doc = *m_document;
    FoldMemory *memory = Service<FoldMemory>::Get();
    // Not before the file's remembered folds were taken: they would be lost.
    if (!memory || !doc.HasFile() || doc.IsLoading() || m_foldsRestoredFor != doc.GetFullPath())
        return;
    std::string error;
    if (!memory->Remember(doc.GetFullPath(), doc.LineCount(), m_folds.All(), &error))
        DebugOut("The folds of %s are not kept: %s\n", doc.GetFullPath().c_str(), error.c_str());
}

void DocView::RestoreFolds()
{
    Document const &doc = *m_document;
    if (!doc.HasFile() || doc.IsLoading() || m_foldsRestoredFor == doc.GetFullPath())
        return;
    m_foldsRestoredFor = doc.GetFullPath();
    FoldMemory const *memory = Service<FoldMemory>::Get();
    if (!memory)
        return;
    for (FoldRange const &range : memory->Folds(doc.GetFullPath(), doc.LineCount()))
        m_folds.Close(range);
    m_rowsStale = true;
}

bool DocView::FoldLine(int line)
{
    std::optional<FoldRange> const range = FindFoldRange(m_document->Lines(), line, m_document->GetTabSize(),
                                                         FoldBrackets(m_document->GetLanguage()));
    if (!range)
        return false;
    m_folds.Close(*range);
    KeepCursorShown(*m_document, m_folds);
    FoldsChanged();
    return true;
}

bool DocView::UnfoldLine(int line)
{
    if (!m_folds.Open(line))
        return false;
    FoldsChanged();
    return true;
}

void DocView::FoldAll()
{
    LineBuffer const &lines = m_document->Lines();
    int const tabSize = m_document->GetTabSize();
    std::string_view const brackets = FoldBrackets(m_document->GetLanguage());
    for (int line = 0; line + 1 < lines.Count(); ++line)
        if (MayStartFold(lines, line, tabSize, brackets))
            if (std::optional<FoldRange> const range = FindFoldRange(lines, line, tabSize, brackets))
                m_folds.Close(*range);
    KeepCursorShown(*m_document, m_folds);
    FoldsChanged();
}

void DocView::UnfoldAll()
{
    if (m_folds.Empty())
        return;
    m_folds.Clear();
    FoldsChanged();
}

// The innermost open fold around the cursor's line; again, the one around that.
void DocView::FoldAtCursor()
{
    LineBuffer const &lines = m_document->Lines();
    int const tabSize = m_document->GetTabSize();
    std::string_view const brackets = FoldBrackets(m_document->GetLanguage());
    int const cursorLine = m_document->CursorY();
    constexpr int kLookUp = 10000;
    for (int line = cursorLine; line >= 0 && line > cursorLine - kLookUp; --line) {
        if (m_folds.IsHidden(line) || m_folds.IsClosedAt(line))
            continue;
        std::optional<FoldRange> const range = FindFoldRange(lines, line, tabSize, brackets);
        if (range && range->end >= cursorLine) {
            FoldLine(line);
            return;
        }
    }
}

void DocView::UnfoldAtCursor()
{
    int const line = m_document->CursorY();
    if (!UnfoldLine(line) && m_folds.Reveal(line))
        FoldsChanged();
}

// A click on a fold marker closes or opens its fold; elsewhere in the gutter it selects.
bool DocView::HandleFoldClick(int mouseX, MousePlace const &place)
{
    if (mouseX < FoldMarkerLeft() || mouseX >= Left() + GetGutterWidth())
        return false;
    if (m_folds.IsClosedAt(place.y))
        return UnfoldLine(place.y);
    return FoldLine(place.y);
}

void DocView::RenderFoldMarkers(Colour fill)
{
    LineBuffer const &lines = m_document->Lines();
    int const tabSize = m_document->GetTabSize();
    std::string_view const brackets = FoldBrackets(m_document->GetLanguage());
    Colour const colour = CurrentGuiColours().textNormal.BlendTowards(fill, 0.5f);
    int const left = FoldMarkerLeft() + 1;
    int const last = LastVisibleLine();
    for (int line = FirstVisibleLine(); line <= last; line = m_rows.NextShown(line)) {
        bool const closed = m_folds.IsClosedAt(line);
        if (!closed && !MayStartFold(lines, line, tabSize, brackets))
            continue;
        int const top = LineTop(line) + 1 + (m_lineHeight - kBoxSize) / 2;
        DrawRectOutline(left, top, kBoxSize, kBoxSize, colour);
        DrawHLine(left + 2, top + kBoxSize / 2, kBoxSize - 4, colour);
        if (closed)
            DrawVLine(left + kBoxSize / 2, top + 2, kBoxSize - 4, colour);
    }
}

// After the text of a closed fold's first line: a box with three dots.
void DocView::RenderFoldedEnds()
{
    if (m_folds.Empty())
        return;
    Colour const colour = CurrentGuiColours().textNormal.BlendTowards(CurrentGuiColours().panelBackground, 0.4f);
    int const last = LastVisibleLine();
    for (int line = FirstVisibleLine(); line <= last; line = m_rows.NextShown(line)) {
        if (!m_folds.IsClosedAt(line))
            continue;
        CellPoint const end = TextPoint(m_document->LineLength(line), line);
        int const left = end.left + m_charWidth + 3;
        int const top = end.top + 2;
        int const width = 3 * m_charWidth;
        DrawRectOutline(left, top, width, m_lineHeight - 2, colour);
        for (int dot = 0; dot < 3; ++dot)
            DrawFilledRect(left + m_charWidth / 2 + dot * m_charWidth - 1, top + m_lineHeight / 2, 2, 2, colour);
    }
}

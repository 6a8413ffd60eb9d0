// Diagnostics in the document view: a wavy line under each visible range in the
// severity's colour, and a bar at the gutter's right edge on the lines where they start.
#include "docview/DocView.h"

#include "document/Document.h"
#include "foundation/Bitmap.h"

#include <algorithm>

namespace {

// Two pixels up, two down, along the text's bottom edge.
void DrawWave(int x0, int x1, int bottom, Colour colour)
{
    for (int x = x0; x < x1; ++x)
        DrawFilledRect(x, bottom - ((x / 2) % 2), 1, 1, colour);
}

} // namespace

void DocView::RenderDiagnostics()
{
    if (m_diagnostics.empty())
        return;
    int const first = FirstVisibleLine();
    int const last = LastVisibleLine();
    for (DiagnosticMark const &mark : m_diagnostics) {
        if (mark.endLine < first || mark.line > last)
            continue;
        Colour const colour = SeverityColour(mark.severity);
        for (int line = std::max(mark.line, first); line <= std::min(mark.endLine, last); line = m_rows.NextShown(line)) {
            int const length = m_document->LineLength(line);
            int const startX = line == mark.line ? std::min(mark.x, length) : 0;
            int endX = line == mark.endLine ? std::min(mark.endX, length) : length;
            int startColumn = CharToColumn(startX, line);
            int endColumn = CharToColumn(endX, line);
            if (endColumn <= startColumn)
                endColumn = startColumn + 1; // an empty range still shows where it is
            ForEachRowPiece(line, startColumn, endColumn, [&](int x, int top, int width) {
                DrawWave(x + 3, x + width + 3, top + m_lineHeight - 1, colour);
            });
        }
    }
}

void DocView::RenderDiagnosticGutterMarks()
{
    int const first = FirstVisibleLine();
    int const last = LastVisibleLine();
    for (DiagnosticMark const &mark : m_diagnostics)
        if (mark.line >= first && mark.line <= last && m_rows.RowsOf(mark.line) > 0)
            DrawFilledRect(Left() + GutterWidthBeforeChangeBar() - kFoldMarkerWidth - 4, LineTop(mark.line) + 2, 3,
                           m_lineHeight - 3,
                           SeverityColour(mark.severity));
}

// The changes against the git index: the tracker is followed once a frame, its marks drawn
// in the gutter's right column (a bar beside added and changed lines, a wedge between the
// lines where others were deleted), and NextChange and PrevChange move the cursor to them.
#include "docview/DocView.h"

#include "commands/StatusMessages.h"
#include "document/Document.h"
#include "document/DocumentEditing.h"
#include "document/GitChangeTracker.h"
#include "foundation/Bitmap.h"
#include "foundation/Profiler.h"
#include "foundation/UiScale.h"
#include "gui/WidgetDrawing.h"
#include "platform/FramePacer.h"

#include <algorithm>

namespace {

constexpr ScaledLength kDeletedWedgeHeight{4};

} // namespace

void DocView::FollowGitChanges()
{
    if (m_gitChanges->Follow(*m_document, Now()))
        GetFramePacer().RequestFrame();
}

void DocView::RenderChangeBar()
{
    ProfileScope section("ChangeBar");
    std::vector<LineChangeRange> const &changes = m_gitChanges->Changes();
    if (changes.empty())
        return;
    GuiColours const &colours = CurrentGuiColours();
    int const x = Left() + GetGutterWidth() - kChangeBarWidth;
    int const first = FirstVisibleLine();
    int const last = LastVisibleLine();
    ScopedClip clip(Left(), Top() + 1, GetGutterWidth(), Height() - 2);
    // The hunks are in line order: start at the first that reaches the top line.
    auto change = std::partition_point(changes.begin(), changes.end(), [first](LineChangeRange const &c) {
        return c.kind == LineChange::Deleted ? c.firstLine + 1 < first : c.firstLine + c.lineCount <= first;
    });
    for (; change != changes.end() && change->firstLine <= last; ++change) {
        if (change->kind == LineChange::Deleted) {
            // A wedge across the gap between the two lines, a little into the gutter.
            int const y = LineTop(change->firstLine + 1);
            int const wedge = kDeletedWedgeHeight;
            DrawFilledRect(x - ScaledPixels(1), y - wedge / 2, kChangeBarWidth + ScaledPixels(1), wedge,
                           colours.changeDeleted);
            continue;
        }
        Colour const colour = change->kind == LineChange::Added ? colours.changeAdded : colours.changeModified;
        int const from = std::max(change->firstLine, first);
        int const to = std::min(change->firstLine + change->lineCount - 1, last);
        // All the rows of the lines (a wrapped line's several, a closed fold's none), and a
        // pixel's gap (at the scale) between the bar and the text.
        DrawFilledRect(x, LineTop(from), kChangeBarWidth - ScaledPixels(1), LineTop(to + 1) - LineTop(from), colour);
    }
}

void DocView::GoToChange(bool backwards)
{
    Document &doc = *m_document;
    int const line = NextChangeLine(m_gitChanges->Changes(), doc.CursorY(), backwards);
    if (line < 0) {
        ShowMessage("No changes against the staged file");
        return;
    }
    doc.m_desiredColumn = -1;
    doc.SetCursor(0, std::min(line, doc.LineCount() - 1), false);
    RequestScrollHint(doc, 0.3f);
}

/*
 * Draws a document a second time by borrowing its live view: Render moves the view to this
 * widget's rectangle and to the scroll and selection kept for the pane, draws it, and puts the
 * live state back. Advance changes the kept scroll alone, so the wheel here leaves the live view
 * where it is.
 */
#include "docmanager/DocPaneMirror.h"

#include "docmanager/DocPanes.h"
#include "document/Document.h"
#include "docview/DocView.h"
#include "foundation/Profiler.h"
#include "foundation/Service.h"
#include "platform/InputManager.h"

#include <algorithm>

namespace {

constexpr int kWheelLines = 3;

} // namespace

DocPaneMirror::DocPaneMirror(Widget *parent, DocPanes &panes, int pane, std::function<DocView *(uint64_t)> viewOf)
    : Widget(pane == 0 ? "DocPaneMirror1" : "DocPaneMirror2", parent, 20), m_panes(panes), m_pane(pane),
      m_viewOf(std::move(viewOf))
{
    SetFocusable(true);
}

DocView *DocPaneMirror::View() const
{
    return m_viewOf ? m_viewOf(m_panes.DocOf(m_pane)) : nullptr;
}

// ---- Input

void DocPaneMirror::Advance()
{
    InputManager const *input = Service<InputManager>::Get();
    DocView *view = View();
    if (!input || !view || !IsMouseOver() || input->IsKeyHeld(InputManager::kKeyCtrl))
        return;
    double const notches = input->GetWheelNotches();
    if (notches == 0.0 || m_pane >= m_panes.Count())
        return;
    PanePlace &place = m_panes.PlaceOf(m_pane);
    if (!place.kept)
        return;
    // The last line may reach the top edge but not pass it. With 101 lines of height 20 the end is
    // 2000; one notch of +1 from 30 gives 30 - 60 = -30, clamped to 0.
    double const end = std::max(0.0, double(view->GetDocument().LineCount() - 1) * view->LineHeight());
    double const y = std::clamp(place.scroll.m_targetY - notches * kWheelLines * view->LineHeight(), 0.0, end);
    place.scroll.m_targetY = y;
    place.scroll.m_scrollY = y;
}

// ---- Drawing

void DocPaneMirror::Render()
{
    DocView *view = View();
    if (!view || m_pane >= m_panes.Count())
        return;
    ProfileScope profile("DocPaneMirror");
    PanePlace const &place = m_panes.PlaceOf(m_pane);
    Document &doc = view->GetDocument();
    int const left = view->Left(), top = view->Top(), width = view->Width(), height = view->Height();
    // Taken before anything is changed, because drawing at the kept place overwrites the scroll
    // and selection that the live pane needs back.
    ScrollTarget liveScroll = view->Scroll();
    PaneSelection const liveSelection = TakePaneSelection(doc);
    view->SetRect(Left(), Top(), Width(), Height());
    if (place.kept) {
        view->SetScroll(place.scroll);
        PutPaneSelection(doc, place.selection);
    }
    view->SetDrawnUnfocused(true);
    view->Render();
    view->SetDrawnUnfocused(false);
    if (place.kept) {
        // A scroll hint the document gave while this was drawn is the live view's.
        if (view->Scroll().m_leadAhead != place.scroll.m_leadAhead) {
            liveScroll.m_leadAhead = view->Scroll().m_leadAhead;
            liveScroll.m_lastCursorX = -1;
        }
        PutPaneSelection(doc, liveSelection);
        view->SetScroll(liveScroll);
    }
    view->SetRect(left, top, width, height);
}

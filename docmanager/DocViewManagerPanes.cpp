// The document area's panes: which widget stands in each, moving the live view of a
// document to the focused pane, keeping each pane's place, and the split remembered in
// the widget history for the next run.
#include "docmanager/DocViewManager.h"

#include "docmanager/DocPaneBox.h"
#include "docmanager/DocPaneMirror.h"
#include "document/Document.h"
#include "docview/DocView.h"
#include "foundation/Service.h"
#include "gui/ContainerLine.h"
#include "gui/GuiManager.h"
#include "settings/WidgetHistory.h"

#include <string>

namespace {

constexpr char kSplitKey[] = "DocSplit";
constexpr char kFocusedPaneKey[] = "DocSplitFocusedPane";
constexpr char kOtherFileKey[] = "DocSplitOtherFile";

void Empty(ContainerLine &line)
{
    while (!line.Children().empty())
        line.ForgetChild(line.Children().front());
}

// The container counts as within itself, and a null widget is within nothing.
bool IsWithin(Widget const *widget, Widget const *container)
{
    for (; widget; widget = widget->GetParent())
        if (widget == container)
            return true;
    return false;
}

} // namespace

// A widget made with a parent but never placed is left alone.
void DocViewManager::Detach(Widget *widget)
{
    auto *holder = widget ? dynamic_cast<Container *>(widget->GetParent()) : nullptr;
    // A parent pointer alone does not prove that the widget is listed there: the pane boxes get
    // m_splitSide as parent when made, but are added to a split only in PlaceViews.
    if (holder && holder->IndexOf(widget) >= 0)
        holder->ForgetChild(widget);
}

// m_splitSide must exist before the boxes, and each box before its mirror, since each is passed on
// as a parent. The mirrors look documents up by id through viewOf, because an index can shift when
// documents are closed.
void DocViewManager::MakePaneWidgets()
{
    m_splitSide = std::make_unique<ContainerHori>("DocSplitSide", &m_viewSlot, 20);
    m_splitAbove = std::make_unique<ContainerVert>("DocSplitAbove", &m_viewSlot, 20);
    auto viewOf = [this](uint64_t id) { return ViewAt(IndexOfId(id)); };
    for (int k = 0; k < DocPanes::kMaxPanes; ++k) {
        m_paneBoxes[k] = std::make_unique<DocPaneBox>(k == 0 ? "DocPane1" : "DocPane2", m_splitSide.get(),
                                                      [this] { FollowPaneFocus(); });
        m_mirrors[k] = std::make_unique<DocPaneMirror>(m_paneBoxes[k].get(), m_panes, k, viewOf);
    }
}

// Works from the inside out: views and mirrors leave before the boxes, and the boxes before the
// splits.
void DocViewManager::DetachPaneWidgets()
{
    for (DocEntry &entry : m_docs)
        Detach(entry.view.get());
    for (int k = 0; k < DocPanes::kMaxPanes; ++k) {
        Detach(m_mirrors[k].get());
        Detach(m_paneBoxes[k].get());
    }
    Detach(m_splitSide.get());
    Detach(m_splitAbove.get());
}

// A view can stand in one place at a time, so a document shown in both panes is live in one and
// mirrored in the other. Null means an empty pane or a pane number out of range.
Widget *DocViewManager::PaneWidget(int pane)
{
    if (pane < 0 || pane >= m_panes.Count())
        return nullptr;
    if (m_panes.IsMirrored(pane))
        return m_mirrors[pane].get();
    return ViewAt(IndexOfId(m_panes.DocOf(pane)));
}

// The widget in the document views' place of the slot: a view, the blank, or a split.
Widget *DocViewManager::ShownArea() const
{
    if (m_viewSlot.Children().empty())
        return nullptr;
    // Only the last child is looked at; if it is something else the result is null, and PlaceViews
    // then removes nothing from the slot.
    Widget *last = m_viewSlot.Children().back();
    bool const isArea = last == m_blank || last == m_splitSide.get() || last == m_splitAbove.get() ||
                        dynamic_cast<DocView *>(last) != nullptr;
    return isArea ? last : nullptr;
}

void DocViewManager::PutInPane(int pane, Widget *widget)
{
    ContainerLine &box = *m_paneBoxes[pane];
    Widget *has = box.Children().empty() ? nullptr : box.Children().front();
    if (has == widget)
        return;
    if (has)
        box.ForgetChild(has);
    if (widget) {
        // The widget may still stand in the other pane or directly in the slot, and must leave
        // there first.
        Detach(widget);
        box.AddChild(widget);
    }
}

void DocViewManager::PlaceViews()
{
    // Taken before anything moves, since the steps below can pull the shown view out of the slot
    // into a pane.
    Widget *const area = ShownArea();
    Widget *want = nullptr;
    if (m_panes.IsSplit()) {
        ContainerLine *split = m_panes.Direction() == SplitDirection::AboveBelow ? static_cast<ContainerLine *>(m_splitAbove.get())
                                                                                 : m_splitSide.get();
        ContainerLine *other = split == m_splitSide.get() ? static_cast<ContainerLine *>(m_splitAbove.get())
                                                          : m_splitSide.get();
        // Both splits use the same two boxes, so the unused one gives them up before they are
        // added here.
        Empty(*other);
        if (split->Children().size() != 2) {
            Empty(*split);
            split->AddChild(m_paneBoxes[0].get());
            split->AddChild(m_paneBoxes[1].get());
        }
        for (int k = 0; k < DocPanes::kMaxPanes; ++k)
            PutInPane(k, PaneWidget(k));
        want = split;
    } else {
        // The boxes let go of the views first, so the current view is free to stand in the slot
        // itself.
        for (int k = 0; k < DocPanes::kMaxPanes; ++k)
            PutInPane(k, nullptr);
        Empty(*m_splitSide);
        Empty(*m_splitAbove);
        want = ViewAt(m_current);
        // With nothing to show, the blank stays where it is.
        if (!want && area == m_blank)
            want = m_blank;
    }
    if (area != want) {
        if (area)
            m_viewSlot.ForgetChild(area);
        if (want) {
            Detach(want);
            m_viewSlot.AddChild(want);
        }
    }
    // The rectangle is unchanged; setting it again lets the slot lay out its new content.
    m_viewSlot.SetRect(m_viewSlot.Left(), m_viewSlot.Top(), m_viewSlot.Width(), m_viewSlot.Height());
}

// Every pane that shows its document live keeps where it is in it.
void DocViewManager::SavePanePlaces()
{
    for (int k = 0; k < m_panes.Count(); ++k) {
        // A mirrored pane is skipped because the live view is at the other pane's place, which
        // would overwrite the mirror's own.
        DocView *view = m_panes.IsMirrored(k) ? nullptr : ViewAt(IndexOfId(m_panes.DocOf(k)));
        if (!view)
            continue;
        PanePlace &place = m_panes.PlaceOf(k);
        place.scroll = view->Scroll();
        place.selection = TakePaneSelection(view->GetDocument());
        place.kept = true;
    }
}

void DocViewManager::RestorePanePlaces()
{
    for (int k = 0; k < m_panes.Count(); ++k) {
        DocView *view = m_panes.IsMirrored(k) ? nullptr : ViewAt(IndexOfId(m_panes.DocOf(k)));
        PanePlace const &place = m_panes.PlaceOf(k);
        // Until a place has been saved for a pane, its view stays where it is.
        if (!view || !place.kept)
            continue;
        view->SetScroll(place.scroll);
        PutPaneSelection(view->GetDocument(), place.selection);
    }
}

// The order matters. Places are saved while m_panes still tells which pane is live; then change
// alters m_panes, m_current follows the focused pane's document, and PlaceViews reads both. Places
// go back only after that, since the live view may now stand in another pane. RememberPanes stores
// the final state.
void DocViewManager::RearrangePanes(std::function<void()> const &change)
{
    bool const wasSplit = m_panes.IsSplit();
    SavePanePlaces();
    change();
    m_current = IndexOfId(m_panes.FocusedDoc());
    PlaceViews();
    if (wasSplit || m_panes.IsSplit())
        RestorePanePlaces();
    RememberPanes();
}

// ---- Commands' steps

CommandValue DocViewManager::SplitPanes(SplitDirection direction)
{
    if (direction == SplitDirection::None)
        return UnsplitPanes();
    if (m_current < 0)
        return CommandValue::Failed("There is no document to split");
    RearrangePanes([&] { m_panes.Split(direction); });
    MakeDocCurrent(m_current);
    return CommandValue::Nothing();
}

CommandValue DocViewManager::UnsplitPanes()
{
    RearrangePanes([&] { m_panes.Unsplit(); });
    MakeDocCurrent(m_current);
    return CommandValue::Nothing();
}

CommandValue DocViewManager::ToggleSplit()
{
    return m_panes.IsSplit() ? UnsplitPanes() : SplitPanes(SplitDirection::SideBySide);
}

CommandValue DocViewManager::FocusPane(int pane)
{
    // Panes count from 0 here and from 1 in the message: with two panes, a value of 2 fails as
    // pane 3.
    if (pane < 0 || pane >= m_panes.Count())
        return CommandValue::Failed("There is no pane " + std::to_string(pane + 1));
    // Focusing the pane that is already focused moves no widgets but still runs MakeDocCurrent.
    if (pane != m_panes.Focused())
        RearrangePanes([&] { m_panes.Focus(pane); });
    MakeDocCurrent(m_current);
    return CommandValue::Nothing();
}

std::string DocViewManager::DescribePanes() const
{
    // The first line holds the direction and the focused pane counted from 1. One line per pane
    // follows, left blank when the pane has no view, so line positions still match pane numbers.
    std::string text = std::string(NameOfSplitDirection(m_panes.Direction())) + " " +
                       std::to_string(m_panes.Focused() + 1) + "\n";
    for (int k = 0; k < m_panes.Count(); ++k) {
        DocView const *view = ViewAt(IndexOfId(m_panes.DocOf(k)));
        text += view ? view->GetDocument().GetFullPath() : std::string();
        text += "\n";
    }
    return text;
}

// A click (or anything else) that gave the focus to the other pane's widget makes that
// pane the focused one.
void DocViewManager::FollowPaneFocus()
{
    if (!m_panes.IsSplit())
        return;
    Widget const *focus = m_gui.GetFocus();
    for (int k = 0; k < m_panes.Count(); ++k)
        if (k != m_panes.Focused() && IsWithin(focus, m_paneBoxes[k].get())) {
            FocusPane(k);
            return;
        }
}

// A closed document leaves the panes that showed it; in a split, a pane that has nothing
// left to show goes. One pane alone shows the most recent document, as without a split.
void DocViewManager::ClosePaneDoc(uint64_t id, bool wasCurrent)
{
    // Both values are read before the close, which can change them.
    bool const wasSplit = m_panes.IsSplit();
    int const focused = m_panes.Focused();
    RearrangePanes([&] { m_panes.Close(id); });
    // Without a split before the close, or with nothing left to show, the most recent document
    // takes over if the closed one was current. Otherwise RearrangePanes has already chosen
    // m_current, and it is made current only if the closed document was current or the focused
    // pane number changed.
    if (!wasSplit || m_current < 0) {
        if (wasCurrent || m_current < 0)
            MakeDocCurrent(DocAtRecentPosition(0));
    } else if (wasCurrent || focused != m_panes.Focused()) {
        MakeDocCurrent(m_current);
    }
}

// ---- Remembered for the next run

void DocViewManager::RememberPanes()
{
    WidgetHistory *history = Service<WidgetHistory>::Get();
    // Storing before RestorePanes has run would overwrite the split kept from the last run.
    if (!history || !m_panesRestored)
        return;
    history->SetInt(kSplitKey, int(m_panes.Direction()));
    history->SetInt(kFocusedPaneKey, m_panes.Focused());
    std::string other;
    if (m_panes.IsSplit())
        if (DocView const *view = ViewAt(IndexOfId(m_panes.DocOf(1 - m_panes.Focused()))))
            other = view->GetDocument().GetFullPath();
    // Written even without a split, so an earlier path does not linger.
    history->SetText(kOtherFileKey, other.c_str());
}

// The focused pane shows the current document; the other one the document it showed
// last time when that is open again, else the current one too.
void DocViewManager::RestorePanes()
{
    WidgetHistory const *history = Service<WidgetHistory>::Get();
    // Set before the early returns, so later changes are stored even when there is nothing to
    // restore.
    m_panesRestored = true;
    if (!history || m_current < 0)
        return;
    auto const direction = SplitDirection(history->GetInt(kSplitKey, 0));
    if (direction != SplitDirection::SideBySide && direction != SplitDirection::AboveBelow)
        return;
    int const focused = history->GetInt(kFocusedPaneKey, 0) == 1 ? 1 : 0;
    char const *otherFile = history->GetText(kOtherFileKey);
    // The current document and the stored values are read before SplitPanes, which rewrites those
    // entries through RememberPanes; the pane switches below also change m_current.
    int const current = m_current;
    int other = otherFile ? GetDocViewIndex(otherFile) : -1;
    if (other < 0)
        other = current;
    // Each pane is focused in turn to receive its document. With focused = 1, pane 0 gets other
    // first, then pane 1 gets current and keeps the focus.
    SplitPanes(direction);
    FocusPane(1 - focused);
    ShowDoc(other);
    FocusPane(focused);
    ShowDoc(current);
}

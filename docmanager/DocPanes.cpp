/*
 * Tracks which document each pane shows and which pane has the focus. Show and Close keep a pane's
 * history in step with its document: the shown one is last, so the entry before it is what comes
 * back on closing. At least one pane exists at any time, even when it has no document.
 */
#include "docmanager/DocPanes.h"

#include <algorithm>
#include <cstring>

SplitDirection SplitDirectionNamed(char const *name)
{
    if (!name)
        return SplitDirection::None;
    if (std::strcmp(name, "side") == 0)
        return SplitDirection::SideBySide;
    if (std::strcmp(name, "above") == 0)
        return SplitDirection::AboveBelow;
    return SplitDirection::None;
}

char const *NameOfSplitDirection(SplitDirection direction)
{
    switch (direction) {
    case SplitDirection::SideBySide: return "side";
    case SplitDirection::AboveBelow: return "above";
    case SplitDirection::None: break;
    }
    return "none";
}

DocPanes::DocPanes() : m_panes(1)
{
}

uint64_t DocPanes::DocOf(int pane) const
{
    return pane >= 0 && pane < Count() ? m_panes[size_t(pane)].doc : 0;
}

bool DocPanes::IsMirrored(int pane) const
{
    return pane != m_focused && DocOf(pane) != 0 && DocOf(pane) == FocusedDoc();
}

void DocPanes::Show(uint64_t id)
{
    Pane &pane = m_panes[size_t(m_focused)];
    if (pane.doc != id)
        pane.place.kept = false;
    pane.doc = id;
    if (id == 0)
        return;
    // Moved to the end rather than added twice: showing 3 with history 3, 5, 7 gives 5, 7, 3.
    std::erase(pane.history, id);
    pane.history.push_back(id);
}

void DocPanes::Split(SplitDirection direction)
{
    if (direction == SplitDirection::None) {
        Unsplit();
        return;
    }
    m_direction = direction;
    if (IsSplit())
        return;
    // A copy, so the new pane also starts with the same place; its history is cut to the one
    // document.
    Pane second = m_panes[size_t(m_focused)];
    second.history.assign(1, second.doc);
    if (second.doc == 0)
        second.history.clear();
    m_panes.push_back(std::move(second));
    m_focused = Count() - 1;
}

void DocPanes::Unsplit()
{
    if (!IsSplit())
        return;
    Pane kept = std::move(m_panes[size_t(m_focused)]);
    m_panes.assign(1, std::move(kept));
    m_focused = 0;
}

bool DocPanes::Focus(int pane)
{
    if (pane < 0 || pane >= Count())
        return false;
    m_focused = pane;
    return true;
}

void DocPanes::Close(uint64_t id)
{
    for (Pane &pane : m_panes) {
        std::erase(pane.history, id);
        if (pane.doc == id) {
            pane.doc = pane.history.empty() ? 0 : pane.history.back();
            pane.place.kept = false;
        }
    }
    if (!IsSplit())
        return;
    // From the last pane down, so that erasing one doesn't shift those still to be looked at. The
    // count is checked each time, so one pane stays even without a document.
    for (int k = Count() - 1; k >= 0; --k) {
        if (m_panes[size_t(k)].doc != 0 || Count() == 1)
            continue;
        m_panes.erase(m_panes.begin() + k);
        if (m_focused >= k)
            m_focused = std::max(0, m_focused - 1);
    }
}

/*
 * Each change to the set is made on m_items first, with m_primary pointing at the selection to
 * follow. Normalise then rebuilds the list in order and moves m_primary to wherever that selection
 * ended up. KeepPrimary skips this pass, since one item is always in order.
 */
#include "document/Selection.h"

#include <algorithm>
#include <numeric>
#include <utility>

Selections::Selections(std::vector<Selection> items, size_t primary) : m_items(std::move(items)), m_primary(primary)
{
    // Primary() needs an element, and size() - 1 below would wrap around on an empty list.
    if (m_items.empty())
        m_items.push_back(Selection{});
    m_primary = std::min(m_primary, m_items.size() - 1);
    Normalise();
}

void Selections::Add(Selection const &selection)
{
    m_items.push_back(selection);
    m_primary = m_items.size() - 1;
    Normalise();
}

void Selections::SetPrimary(Selection const &selection)
{
    m_items[m_primary] = selection;
    Normalise();
}

void Selections::KeepPrimary()
{
    m_items = {m_items[m_primary]};
    m_primary = 0;
}

void Selections::Normalise()
{
    if (m_items.size() == 1)
        return;
    // Sort an index so that the primary selection can be followed.
    std::vector<size_t> order(m_items.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) {
        return std::pair(m_items[a].Start(), m_items[a].End()) < std::pair(m_items[b].Start(), m_items[b].End());
    });
    std::vector<Selection> merged;
    merged.reserve(m_items.size());
    size_t primary = 0;
    for (size_t i : order) {
        Selection const &next = m_items[i];
        // Starts are sorted, so only the last merged entry can reach next: on one line, 0-3 and
        // 3-5 become 0-5, while 4-5 stays separate.
        if (!merged.empty() && next.Start() <= merged.back().End()) {
            Selection &last = merged.back();
            // Copied, because Start() refers into last, which is overwritten below.
            TextPosition const start = last.Start();
            TextPosition const end = std::max(last.End(), next.End());
            // The primary selection's direction wins; otherwise the earlier one's.
            bool const reversed = i == m_primary ? next.IsReversed() : last.IsReversed();
            last.anchor = reversed ? end : start;
            last.head = reversed ? start : end;
        } else {
            merged.push_back(next);
        }
        if (i == m_primary)
            primary = merged.size() - 1;
    }
    m_items = std::move(merged);
    m_primary = primary;
}

/*
 * Keeps document identities in tab order. Follow has to run after documents open or close, since
 * IndexOf, Move and Step see only the list it last built.
 */
#include "docmanager/TabOrder.h"

#include <algorithm>

bool TabOrder::Follow(std::vector<uint64_t> const &open)
{
    std::vector<uint64_t> next;
    next.reserve(open.size());
    for (uint64_t id : m_ids)
        if (std::find(open.begin(), open.end(), id) != open.end())
            next.push_back(id);
    // Identities grow with each document made, so new ones sort into opening order.
    std::vector<uint64_t> added;
    for (uint64_t id : open)
        if (std::find(next.begin(), next.end(), id) == next.end())
            added.push_back(id);
    std::sort(added.begin(), added.end());
    next.insert(next.end(), added.begin(), added.end());
    // The order of open does not matter: tabs 5, 2 with open 7, 2, 5 become 5, 2, 7.
    if (next == m_ids)
        return false;
    m_ids = std::move(next);
    return true;
}

int TabOrder::IndexOf(uint64_t id) const
{
    auto const it = std::find(m_ids.begin(), m_ids.end(), id);
    return it == m_ids.end() ? -1 : int(it - m_ids.begin());
}

void TabOrder::Move(int from, int to)
{
    int const count = int(m_ids.size());
    if (from < 0 || from >= count || from == to)
        return;
    // to counts places after the erase: moving 0 to 2 in A B C gives B C A.
    to = std::clamp(to, 0, count - 1);
    uint64_t const id = m_ids[from];
    m_ids.erase(m_ids.begin() + from);
    m_ids.insert(m_ids.begin() + to, id);
}

uint64_t TabOrder::Step(uint64_t current, int step) const
{
    int const count = int(m_ids.size());
    if (count == 0)
        return 0;
    int const at = IndexOf(current);
    if (at < 0)
        return m_ids.front();
    // Adding count handles negative remainders: of 3 tabs, -1 from 0 gives 2.
    return m_ids[size_t(((at + step) % count + count) % count)];
}

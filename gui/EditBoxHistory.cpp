/*
 * Reads the stored texts once at construction, then keeps the vector as the working copy and
 * writes it back whenever Push accepts a text. Browsing moves one index that stays between 0 and
 * the entry count.
 */
#include "gui/EditBoxHistory.h"

#include "foundation/Service.h"
#include "settings/WidgetHistory.h"

namespace {

std::string EntryName(std::string const &key, std::size_t index)
{
    return key + std::to_string(index);
}

} // namespace

EditBoxHistory::EditBoxHistory(std::string key) : m_key(std::move(key))
{
    // Without the service the list starts empty. Gaps close up: texts in slots 0 and 2 become
    // entries 0 and 1.
    if (WidgetHistory const *history = Service<WidgetHistory>::Get()) {
        for (std::size_t i = 0; i < kMaxEntries; ++i) {
            char const *text = history->GetText(EntryName(m_key, i).c_str());
            if (text && *text)
                m_entries.emplace_back(text);
        }
    }
    // Browsing starts on the newest entry, so with three entries the first Previous gives entry 1,
    // not entry 2.
    m_browsed = m_entries.empty() ? 0 : m_entries.size() - 1;
}

bool EditBoxHistory::Push(std::string_view text)
{
    if (text.empty() || (!m_entries.empty() && m_entries.back() == text))
        return false;
    m_entries.emplace_back(text);
    if (m_entries.size() > kMaxEntries)
        m_entries.erase(m_entries.begin());
    m_browsed = m_entries.size() - 1;
    Store();
    return true;
}

std::string const *EditBoxHistory::Previous()
{
    if (m_entries.empty() || m_browsed == 0)
        return nullptr;
    return &m_entries[--m_browsed];
}

std::string const *EditBoxHistory::Next()
{
    // Adding 1 to the index, rather than taking 1 from the size, keeps an empty list from wrapping
    // round.
    if (m_browsed + 1 >= m_entries.size())
        return nullptr;
    return &m_entries[++m_browsed];
}

std::string const *EditBoxHistory::Browsed() const
{
    return m_browsed < m_entries.size() ? &m_entries[m_browsed] : nullptr;
}

void EditBoxHistory::Store() const
{
    WidgetHistory *history = Service<WidgetHistory>::Get();
    if (!history)
        return;
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        history->SetText(EntryName(m_key, i).c_str(), m_entries[i].c_str());
}

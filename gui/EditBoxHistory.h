// The last ten texts entered in an edit box, oldest first, kept in the widget history
// under the box's key followed by 0 to 9 so that they survive restarts, and the place the
// user has browsed to among them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class EditBoxHistory {
public:
    static constexpr std::size_t kMaxEntries = 10;

    // Reads the entries stored under key + "0" ... key + "9"; empty ones are skipped.
    explicit EditBoxHistory(std::string key);

    // Appends the text unless it is empty or equals the newest entry; the oldest goes when
    // there are more than ten, and the stored entries are rewritten. Browsing starts again
    // from the newest. False when nothing was added.
    bool Push(std::string_view text);
    // The entry before or after the browsed one, which becomes the browsed one; nullptr at
    // the oldest or the newest.
    std::string const *Previous();
    std::string const *Next();
    // The browsed entry; nullptr before any or after BrowseFromNewest.
    std::string const *Browsed() const;
    // The next Previous gives the newest entry (the box shows a text of its own).
    void BrowseFromNewest() { m_browsed = m_entries.size(); }

    std::vector<std::string> const &Entries() const { return m_entries; }
    std::string const *Newest() const { return m_entries.empty() ? nullptr : &m_entries.back(); }
    std::string const &Key() const { return m_key; }

private:
    void Store() const;

    std::string m_key;
    std::vector<std::string> m_entries;
    std::size_t m_browsed = 0; // an index into the entries, or their count: past the newest
};

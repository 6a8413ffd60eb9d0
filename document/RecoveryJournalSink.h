// A document's edits as journal records, gathered between two hand-overs to the recovery
// writer. Typing, backspacing and deleting at one place extend the edit before them, so
// that a run of keys makes one record, not one per key; nothing here is bigger than the
// edits themselves.
#pragma once

#include "document/TextChangeListener.h"

#include <optional>
#include <string>

class RecoveryJournalSink : public TextChangeListener {
public:
    void TextReplaced(int x, int y, long long removed, std::string_view inserted, bool reversed) override;
    void LineEndingChanged(int mode) override;
    void OtherLineBreaksRestored(std::vector<int> const &lines) override;
    void TextReset() override;

    // The records gathered since the last call, in order.
    std::string TakeRecords();
    bool HasRecords() const { return m_open.has_value() || !m_records.empty(); }
    // A reset was seen: the records no longer describe the text.
    bool Broken() const { return m_broken; }
    // Starts over from the document's text as it is now: what was gathered is dropped.
    void Restart();
    // Bytes put in less bytes taken out since the last Restart (line breaks count one).
    long long NetGrowth() const { return m_growth; }

private:
    struct Edit {
        int x = 0;
        int y = 0;
        long long removed = 0;
        std::string inserted;
    };
    // Folds the edit into the open one when it carries on from it; false when it does not.
    bool Extend(int x, int y, long long removed, std::string_view inserted);
    void CloseOpen();

    std::optional<Edit> m_open;
    std::string m_records;
    bool m_broken = false;
    long long m_growth = 0;
};

/*
 * Turns a document's change calls into the bytes of a recovery journal. The latest edit stays open
 * in m_open, where the next one may merge into it; a change that cannot merge closes it first,
 * which moves it to m_records, so the records keep the order in which the text changed. After
 * TextReset, changes are ignored until Restart.
 */
#include "document/RecoveryJournalSink.h"

#include "document/Document.h"
#include "document/RecoveryJournal.h"

#include <utility>

void RecoveryJournalSink::TextReplaced(int x, int y, long long removed, std::string_view inserted, bool reversed)
{
    if (m_broken)
        return;
    m_growth += static_cast<long long>(inserted.size()) - removed;
    if (!reversed && Extend(x, y, removed, inserted))
        return;
    CloseOpen();
    Edit edit{x, y, removed, reversed ? std::string(inserted.rbegin(), inserted.rend()) : std::string(inserted)};
    m_open = std::move(edit);
}

bool RecoveryJournalSink::Extend(int x, int y, long long removed, std::string_view inserted)
{
    if (!m_open || y != m_open->y || m_open->inserted.find('\n') != std::string::npos)
        return false;
    Edit &open = *m_open;
    // With "abc" open at x 5 the end is 8: typing at 8 appends, and removing one at 7 takes the
    // 'c' back. The sum is a column only while the inserted text holds no line break, hence the
    // check above.
    long long const end = open.x + static_cast<long long>(open.inserted.size());
    if (removed == 0 && x == end) { // typing on
        open.inserted.append(inserted);
        return true;
    }
    if (!inserted.empty() || removed != 1)
        return false;
    if (x + 1 == end && !open.inserted.empty()) { // backspace over what was just typed
        open.inserted.pop_back();
        return true;
    }
    if (!open.inserted.empty())
        return false;
    if (x == open.x) { // deleting forwards at one place
        ++open.removed;
        return true;
    }
    if (x + 1 == open.x) { // backspacing
        open.x = x;
        ++open.removed;
        return true;
    }
    return false;
}

void RecoveryJournalSink::CloseOpen()
{
    if (!m_open)
        return;
    // Text typed and then wholly backspaced leaves nothing to record.
    if (m_open->removed != 0 || !m_open->inserted.empty())
        AppendEditRecord(m_records, m_open->x, m_open->y, m_open->removed, m_open->inserted);
    m_open.reset();
}

void RecoveryJournalSink::LineEndingChanged(int mode)
{
    if (m_broken)
        return;
    CloseOpen();
    AppendLineEndingRecord(m_records, mode == Document::kLineEndingDos);
}

void RecoveryJournalSink::OtherLineBreaksRestored(std::vector<int> const &lines)
{
    if (m_broken)
        return;
    CloseOpen();
    AppendOtherBreaksRecord(m_records, lines);
}

void RecoveryJournalSink::TextReset()
{
    m_broken = true;
    m_open.reset();
    m_records.clear();
}

// The open edit is closed here, so a run of keys that spans two calls makes two records.
std::string RecoveryJournalSink::TakeRecords()
{
    CloseOpen();
    return std::exchange(m_records, {});
}

void RecoveryJournalSink::Restart()
{
    m_open.reset();
    std::string().swap(m_records);
    m_broken = false;
    m_growth = 0;
}

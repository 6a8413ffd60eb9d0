/*
 * Keeps two separate scans of a line, one for block comments and one for string markers, as
 * ascending lists of places from which each can resume. Edited and ChangedFrom adjust these places
 * without running the scans; StateAfter runs them when the results no longer hold. Places that
 * survive beyond an edit wait in the later lists until a scan joins them or reaches its own end,
 * and either outcome empties the list. Edits must be reported in the order they happen, since each
 * one's offsets refer to the text left by the one before.
 */
#include "docview/LineEndScans.h"

#include <algorithm>

namespace {

// Markers are never longer than this: scan places this far from an edit are not touched
// by it.
constexpr size_t kMarkerMargin = 64;

// The places of `scans` from `from` on, moved by the edit's difference in length.
template <typename Scan> void KeepMoved(std::vector<Scan> &scans, size_t from, size_t removed, size_t inserted)
{
    // Places ascend, so those to drop form a prefix. `from` lies past the removed bytes, so the
    // unsigned subtraction can't wrap: with 3 bytes replaced by 1, a place at 8200 moves to 8198.
    auto const first = std::find_if(scans.begin(), scans.end(), [&](Scan const &scan) { return scan.from >= from; });
    scans.erase(scans.begin(), first);
    for (Scan &scan : scans)
        scan.from = scan.from - removed + inserted;
}

// Where a scan ended, moved with its text after the edit, unknown near it.
template <typename Scan> void MoveEnd(Scan &end, size_t keep, size_t movedFrom, size_t removed, size_t inserted)
{
    // An unknown end must stay npos; shifting it would make it look like a real offset.
    if (end.from == std::string_view::npos)
        return;
    if (end.from >= movedFrom)
        end.from = end.from - removed + inserted;
    else if (end.from > keep)
        end.from = std::string_view::npos;
}

template <typename Scan> void DropFrom(std::vector<Scan> &scans, size_t from)
{
    // Popping from the back relies on ascending order. A place exactly at `from` stays.
    while (!scans.empty() && scans.back().from > from)
        scans.pop_back();
}

} // namespace

// The old results may stay in place: with no later places left to join, the next scans run to
// their ends and overwrite them.
void LineEndScans::Forget()
{
    m_commentScans.clear();
    m_stringScans.clear();
    m_laterComments.clear();
    m_laterStrings.clear();
    m_scanned = false;
    m_laterHold = false;
    m_lineCommentKnown = false;
}

// This is a plain search, so a marker counts wherever it stands, even inside a string. The answer
// is cached until an edit near it clears the flag.
size_t LineEndScans::LineCommentAt(HighlighterLanguage const &language, std::string_view text)
{
    if (!m_lineCommentKnown) {
        m_lineComment = text.size();
        if (HighlightToken const *comment = language.GetLineComment()) {
            size_t const at = text.find(comment->m_text);
            if (at != std::string_view::npos)
                m_lineComment = at;
        }
        m_lineCommentKnown = true;
    }
    return m_lineComment;
}

// Resumes from the last kept place. On joining a later place it leaves m_commentResult and
// m_commentEnd alone, because they already describe the rest of the line.
void LineEndScans::ScanComments(HighlighterLanguage const &language, std::string_view text)
{
    CommentScan scan = m_commentScans.empty() ? CommentScan() : m_commentScans.back();
    size_t next = 0; // the first later place not yet passed
    while (!scan.done) {
        // With no place kept yet, one at 4100 is recorded and the next can't come before 8196.
        if (scan.from >= (m_commentScans.empty() ? 0 : m_commentScans.back().from) + kSpacing)
            m_commentScans.push_back(scan);
        while (next < m_laterComments.size() && m_laterComments[next].from < scan.from)
            ++next;
        // The same offset isn't enough: in a different state the text after it could give a
        // different result, so the scan goes on past this place.
        if (next < m_laterComments.size() && m_laterComments[next].from == scan.from &&
            m_laterComments[next].state == scan.state) {
            // From here on the scan goes as before.
            m_commentScans.insert(m_commentScans.end(), m_laterComments.begin() + static_cast<long>(next),
                                  m_laterComments.end());
            m_laterComments.clear();
            return;
        }
        // Stopping at the next later place lets the loop compare states there instead of stepping
        // over it.
        size_t until = scan.from + kSpacing;
        if (next < m_laterComments.size())
            until = std::min(until, m_laterComments[next].from);
        // The extra byte forces progress when the scan stands on a later place whose state
        // differs, where `until` equals scan.from.
        language.ContinueCommentScan(text, scan, std::max(until, scan.from + 1));
    }
    m_commentResult = scan.state;
    m_commentEnd = scan;
    // The end may later serve as a place to resume from, and a set flag would stop the loop before
    // it read anything.
    m_commentEnd.done = false;
    m_laterComments.clear();
}

void LineEndScans::ScanStrings(HighlighterLanguage const &language, std::string_view text)
{
    size_t const limit = LineCommentAt(language, text);
    // Later places can be joined only if their markers were counted up to the same line comment;
    // otherwise the count after them may differ.
    bool const sameLimit = limit == m_laterLimit;
    StringScan scan = m_stringScans.empty() ? StringScan() : m_stringScans.back();
    // A kept place may carry the limit of an earlier scan, so the current one replaces it.
    scan.limit = limit;
    scan.limitKnown = true;
    size_t next = 0;
    while (!scan.done) {
        if (scan.from >= (m_stringScans.empty() ? 0 : m_stringScans.back().from) + kSpacing)
            m_stringScans.push_back(scan);
        while (next < m_laterStrings.size() && m_laterStrings[next].from < scan.from)
            ++next;
        if (sameLimit && next < m_laterStrings.size() && m_laterStrings[next].from == scan.from) {
            // The markers after this place are the ones counted before: only those before
            // it may differ in number.
            StringScan const &place = m_laterStrings[next];
            // Only parity matters. If the old result was 1 with 5 markers before this place and
            // there are now 6, (1 + 6 - 5) & 1 gives 0.
            m_stringResult = (m_stringResult + scan.count - place.count) & 1;
            int const shift = scan.count - place.count;
            // The joined places take the new count too, so that the next edit's difference is
            // measured from correct numbers.
            for (size_t i = next; i < m_laterStrings.size(); ++i) {
                m_stringScans.push_back(m_laterStrings[i]);
                m_stringScans.back().count += shift;
            }
            m_laterStrings.clear();
            return;
        }
        size_t until = scan.from + kSpacing;
        if (next < m_laterStrings.size())
            until = std::min(until, m_laterStrings[next].from);
        language.ContinueStringScan(text, scan, std::max(until, scan.from + 1));
    }
    m_stringResult = scan.count & 1;
    m_stringEnd = scan;
    m_stringEnd.done = false;
    m_stringEnd.limitKnown = false;
    m_laterStrings.clear();
}

HighlightState LineEndScans::StateAfter(HighlighterLanguage const &language, std::string_view text,
                                        HighlightState before)
{
    // Places and results depend on one language's markers, so another language object discards
    // them.
    if (&language != m_language) {
        m_language = &language;
        Forget();
    }
    if (!m_scanned) {
        if (!m_laterHold) {
            m_laterComments.clear();
            m_laterStrings.clear();
        }
        ScanComments(language, text);
        ScanStrings(language, text);
        // Set only after ScanStrings, which needs the previous limit for its comparison.
        m_laterLimit = LineCommentAt(language, text);
        m_scanned = true;
        m_laterHold = false;
    }
    // The results don't depend on `before`, so a changed state at the line's start needs no new
    // scan. Zero leaves the incoming comment state as it is.
    if (m_commentResult > 0)
        before.m_inComment = true;
    else if (m_commentResult < 0)
        before.m_inComment = false;
    if (m_stringResult)
        before.m_inString = !before.m_inString;
    return before;
}

// The change in length isn't known here, so places after the edit can't be moved and are dropped.
void LineEndScans::ChangedFrom(size_t byteIndex)
{
    size_t const keep = byteIndex > kMarkerMargin ? byteIndex - kMarkerMargin : 0;
    DropFrom(m_commentScans, keep);
    DropFrom(m_stringScans, keep);
    m_laterComments.clear();
    m_laterStrings.clear();
    m_scanned = false;
    m_laterHold = false;
    if (m_commentEnd.from != std::string_view::npos && m_commentEnd.from > keep)
        m_commentEnd.from = std::string_view::npos;
    if (m_stringEnd.from != std::string_view::npos && m_stringEnd.from > keep)
        m_stringEnd.from = std::string_view::npos;
    if (m_lineCommentKnown && m_lineComment + kMarkerMargin > byteIndex)
        m_lineCommentKnown = false;
}

bool LineEndScans::HoldsMarker(std::string_view text, size_t from, size_t to) const
{
    // The clamping keeps substr from throwing when `from` is past the end, and gives an empty part
    // when `to` is below `from`.
    std::string_view const part = text.substr(std::min(from, text.size()), to - std::min(from, to));
    for (HighlightToken const *marker : {m_language->GetBlockCommentStart(), m_language->GetBlockCommentEnd(),
                                         m_language->GetMultilineString(), m_language->GetLineComment()})
        if (marker && part.find(marker->m_text) != std::string_view::npos)
            return true;
    return false;
}

void LineEndScans::Edited(std::string_view text, size_t byteIndex, size_t removed, size_t inserted)
{
    // For 3 bytes at 5000 replaced by 1, keep is 4936, movedFrom 5067 and editedTo 5065 in a long
    // enough line.
    size_t const keep = byteIndex > kMarkerMargin ? byteIndex - kMarkerMargin : 0;
    size_t const movedFrom = byteIndex + removed + kMarkerMargin; // in the text before the edit
    size_t const editedTo = std::min(text.size(), byteIndex + inserted + kMarkerMargin);
    // An unknown end is npos, which is never at or below keep, so it always takes the longer path.
    if (m_scanned && m_language && m_commentEnd.from <= keep && m_stringEnd.from <= keep &&
        (m_laterLimit <= keep || m_laterLimit >= movedFrom) && !HoldsMarker(text, keep, editedTo)) {
        // After where both scans ended, and no marker made: the results stand.
        if (m_laterLimit >= movedFrom)
            m_laterLimit = m_laterLimit - removed + inserted;
        if (m_lineCommentKnown && m_lineComment >= movedFrom)
            m_lineComment = m_lineComment - removed + inserted;
        return;
    }
    // If a second edit comes before any scan, this is skipped and the later places of the first
    // edit are moved once more below.
    if (m_scanned) {
        // The places after the edit become the later ones, with the results of the scan.
        m_laterComments.clear();
        m_laterStrings.clear();
        for (CommentScan const &scan : m_commentScans)
            if (scan.from >= movedFrom)
                m_laterComments.push_back(scan);
        for (StringScan const &scan : m_stringScans)
            if (scan.from >= movedFrom)
                m_laterStrings.push_back(scan);
        // Where the scans ended, a place like the others.
        if (m_commentEnd.from != std::string_view::npos && m_commentEnd.from >= movedFrom &&
            (m_laterComments.empty() || m_laterComments.back().from < m_commentEnd.from))
            m_laterComments.push_back(m_commentEnd);
        if (m_stringEnd.from != std::string_view::npos && m_stringEnd.from >= movedFrom && (m_laterStrings.empty() || m_laterStrings.back().from < m_stringEnd.from))
            m_laterStrings.push_back(m_stringEnd);
        m_laterHold = true;
    }
    // The ends move only after being copied above; otherwise KeepMoved would shift the copies a
    // second time.
    MoveEnd(m_commentEnd, keep, movedFrom, removed, inserted);
    MoveEnd(m_stringEnd, keep, movedFrom, removed, inserted);
    if (m_laterHold) {
        KeepMoved(m_laterComments, movedFrom, removed, inserted);
        KeepMoved(m_laterStrings, movedFrom, removed, inserted);
        if (m_laterLimit >= movedFrom)
            m_laterLimit = m_laterLimit - removed + inserted;
        else if (m_laterLimit + kMarkerMargin > byteIndex)
            m_laterHold = false; // the comment the markers counted up to was edited
    }
    // This must follow the copying above, since it discards the places after the edit from the
    // main lists.
    DropFrom(m_commentScans, keep);
    DropFrom(m_stringScans, keep);
    m_scanned = false;

    // The first line comment: before the edit it stays; one among the edited bytes is
    // looked for again; after them it moves with its text, unless the edit made an earlier
    // one, which a look at the edited bytes finds.
    if (!m_lineCommentKnown || !m_language)
        return;
    // A missing line comment was recorded as the length before the edit, so that length is worked
    // out again to recognise it.
    size_t const oldSize = text.size() + removed - inserted;
    bool const none = m_lineComment == oldSize;
    if (!none && m_lineComment + kMarkerMargin <= byteIndex)
        return;
    if (!none && m_lineComment < movedFrom) {
        m_lineCommentKnown = false;
        return;
    }
    m_lineComment = none ? text.size() : m_lineComment - removed + inserted;
    if (HighlightToken const *comment = m_language->GetLineComment()) {
        size_t const end = std::min(text.size(), byteIndex + inserted + kMarkerMargin);
        // Searching a prefix of the line from keep gives an offset in the whole line. Two bytes
        // inserted at 1000 are searched for between 936 and 1066, which also catches a marker
        // completed by neighbouring text.
        size_t const found = text.substr(0, end).find(comment->m_text, keep);
        if (found != std::string_view::npos && found < m_lineComment)
            m_lineComment = found;
    }
}

#include "docmanager/LanguageSyncTracker.h"

#include "document/Document.h"

#include <algorithm>

namespace {

bool IsAscii(char c)
{
    return static_cast<unsigned char>(c) < 0x80;
}

// Whether the bytes hold a character outside the Basic Multilingual Plane (four bytes in
// UTF-8, two units in UTF-16). Servers count those differently: some that take UTF-16
// columns count code points (pylsp), so in UTF-16 no end of a range has one before it on
// its line: the start goes to the line's start, the end to the next line's start (or the
// last line's end, which those servers take as the end however they count).
bool HasOutsideBmp(std::string_view bytes)
{
    return std::any_of(bytes.begin(), bytes.end(), [](char c) {
        auto const byte = static_cast<unsigned char>(c);
        return byte >= 0xF0 && byte < 0xF5;
    });
}

} // namespace

LanguageSyncTracker::LanguageSyncTracker(Document const &doc, PositionEncoding encoding)
    : m_doc(doc), m_encoding(encoding)
{
}

int LanguageSyncTracker::Units(int y, int from, int to) const
{
    std::string_view const line = m_doc.GetLine(y).substr(static_cast<size_t>(from));
    return ConvertColumn(line, to - from, m_encoding, true);
}

void LanguageSyncTracker::TextReplaced(int x, int y, long long removed, std::string_view inserted, bool reversed)
{
    if (m_stopped || m_whole)
        return;
    // What goes: from p to q, a line break counting one.
    Place p{x, y};
    Place q{x, y};
    for (long long left = removed; left > 0;) {
        int const length = m_doc.LineLength(q.y);
        if (left <= length - q.x) {
            q.x += static_cast<int>(left);
            break;
        }
        if (q.y + 1 >= m_doc.LineCount()) {
            q.x = length;
            break;
        }
        left -= length - q.x + 1;
        ++q.y;
        q.x = 0;
    }
    // Where the inserted text ends once it is in, and where q then is.
    long long const breaks = std::count(inserted.begin(), inserted.end(), '\n');
    size_t const lastBreak = reversed ? inserted.find('\n') : inserted.rfind('\n');
    long long const tail = breaks == 0 ? static_cast<long long>(inserted.size())
                                       : static_cast<long long>(reversed ? lastBreak : inserted.size() - lastBreak - 1);
    Place const insertedEnd{breaks == 0 ? x + static_cast<int>(tail) : static_cast<int>(tail), y + static_cast<int>(breaks)};
    // A place at or after q, as it will be.
    Place const gone = q;
    auto shifted = [&](Place r) {
        return r.y == gone.y ? Place{insertedEnd.x + r.x - gone.x, insertedEnd.y} : Place{r.x, r.y + insertedEnd.y - gone.y};
    };

    std::string_view const first = m_doc.GetLine(p.y);
    while (p.x > 0 && !IsAscii(first[static_cast<size_t>(p.x - 1)]))
        --p.x;
    std::string_view const last = m_doc.GetLine(q.y);
    while (q.x < static_cast<int>(last.size()) && !IsAscii(last[static_cast<size_t>(q.x)]))
        ++q.x;

    // Up to the stretch's start (before p) and from its end (from q) the document is the
    // server's text, so the server's columns there are the document's, converted.
    bool const utf16 = m_encoding == PositionEncoding::Utf16;
    if (!m_changed || p < m_start) {
        if (utf16 && HasOutsideBmp(first.substr(0, static_cast<size_t>(p.x))))
            p.x = 0;
        m_start = p;
        m_serverStart = {p.y, Units(p.y, 0, p.x)};
    }
    if (!m_changed || m_end < q) {
        // The server's text from m_end on is the document's: its columns are counted on
        // from m_end on the same line, else from the line's start.
        int const from = m_changed && q.y == m_end.y ? m_end.x : 0;
        if (utf16 && HasOutsideBmp(last.substr(static_cast<size_t>(from), static_cast<size_t>(q.x - from))))
            q = q.y + 1 < m_doc.LineCount() ? Place{0, q.y + 1} : Place{static_cast<int>(last.size()), q.y};
        int const lineShift = m_changed ? m_serverEnd.line - m_end.y : 0; // the server's line less the document's
        if (m_changed && q.y == m_end.y)
            m_serverEnd.character += Units(q.y, m_end.x, q.x);
        else
            m_serverEnd = {q.y + lineShift, Units(q.y, 0, q.x)};
        m_end = q;
    }
    m_end = shifted(m_end);
    m_changed = true;
}

LanguageSyncTracker::Change LanguageSyncTracker::Take()
{
    Change change;
    if (m_whole) {
        change.kind = Change::Kind::Whole;
    } else if (m_changed) {
        change.kind = Change::Kind::Range;
        change.start = m_serverStart;
        change.end = m_serverEnd;
        for (int y = m_start.y; y <= m_end.y && y < m_doc.LineCount(); ++y) {
            std::string_view line = m_doc.GetLine(y);
            size_t const from = y == m_start.y ? static_cast<size_t>(m_start.x) : 0;
            size_t const to = y == m_end.y ? std::min(line.size(), static_cast<size_t>(m_end.x)) : line.size();
            if (y > m_start.y)
                change.text += '\n';
            if (from < to)
                change.text.append(line.substr(from, to - from));
        }
    }
    m_whole = false;
    m_changed = false;
    return change;
}

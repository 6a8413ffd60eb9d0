/*
 * Writes edits as checksummed records and replays such records onto a base text held as lines. The
 * Append functions add one record each to a caller's buffer; ReplayedText cuts the base into
 * lines, then Apply checks each record in full before handing it to Remove and Insert,
 * MarkOtherBreaks, or a change of line ending. The lines carry no break bytes: m_dos gives the
 * usual break and m_otherBreaks the exceptions, and WriteText puts them back on output.
 */
#include "document/RecoveryJournal.h"

#include "foundation/Crc32.h"

#include <charconv>
#include <cstdio>

namespace {

// A record's field line is short; anything longer is not a record.
constexpr size_t kLongestFieldLine = 96;
constexpr size_t kChecksumLength = 9; // 8 digits and a line feed

// Covers out from recordStart to its present end, so the record must be complete and nothing else
// may follow it yet.
void AppendChecksum(std::string &out, size_t recordStart)
{
    Crc32 crc;
    crc.Add(std::string_view(out).substr(recordStart));
    char digits[16];
    std::snprintf(digits, sizeof digits, "%08x\n", crc.Value());
    out.append(digits, kChecksumLength);
}

// Accepts just the form AppendChecksum writes; upper-case digits fail. Eight digits of four bits
// fill the 32-bit value exactly: "0000001f" and a line feed give 31.
bool ParseChecksum(std::string_view digits, std::uint32_t &value)
{
    value = 0;
    if (digits.size() != kChecksumLength || digits.back() != '\n')
        return false;
    for (char c : digits.substr(0, 8)) {
        int const digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0)
            return false;
        value = value << 4 | static_cast<std::uint32_t>(digit);
    }
    return true;
}

// Decimal fields separated by single spaces, the last one ended by the line's end.
class Fields {
public:
    explicit Fields(std::string_view line) : m_at(line.data()), m_end(line.data() + line.size()) {}
    // Each number needs its own leading space, so callers pass the line without its type letter: "
    // 3 12" yields 3, then 12. Overflow fails, as does a minus sign for an unsigned type.
    template <typename Number>
    bool Next(Number &value)
    {
        if (m_at == m_end || *m_at != ' ')
            return false;
        ++m_at;
        auto const [stop, error] = std::from_chars(m_at, m_end, value);
        if (error != std::errc() || stop == m_at)
            return false;
        m_at = stop;
        return true;
    }
    bool AtEnd() const { return m_at == m_end; }

private:
    char const *m_at;
    char const *m_end;
};

} // namespace

void AppendEditRecord(std::string &out, int x, int y, long long removed, std::string_view inserted)
{
    size_t const start = out.size();
    char fields[kLongestFieldLine];
    // Even with the longest 32-bit and 64-bit values the line takes 68 bytes, so it fits the
    // buffer and Apply finds its line feed within the same limit.
    int const length = std::snprintf(fields, sizeof fields, "e %d %d %lld %zu\n", x, y, removed, inserted.size());
    out.append(fields, static_cast<size_t>(length));
    out.append(inserted);
    AppendChecksum(out, start);
}

void AppendLineEndingRecord(std::string &out, bool dosLineEndings)
{
    size_t const start = out.size();
    out.append(dosLineEndings ? "l crlf\n" : "l lf\n");
    AppendChecksum(out, start);
}

void AppendOtherBreaksRecord(std::string &out, std::vector<int> const &lines)
{
    std::string list;
    for (int const y : lines)
        list += ' ' + std::to_string(y);
    size_t const start = out.size();
    out += "b " + std::to_string(list.size()) + "\n" + list;
    AppendChecksum(out, start);
}

ReplayedText::ReplayedText(std::string_view base, bool dosLineEndings, bool asRead) : m_dos(dosLineEndings)
{
    // Taken from the raw base, because the joined text below no longer shows which kind each break
    // was.
    if (asRead)
        m_otherBreaks.Assign(OtherLineBreaks::OfFileText(base, dosLineEndings));
    if (!dosLineEndings && !asRead) {
        m_lines.InsertLines(0, base);
        return;
    }
    // The lines hold no line feed, so every "\r\n" is a break: joined, a carriage return
    // before one belongs to the line; as read, to the break.
    std::string joined;
    joined.reserve(base.size());
    size_t at = 0;
    for (size_t found; (found = base.find(asRead ? "\n" : "\r\n", at)) != std::string_view::npos;) {
        size_t end = found;
        // The test end > at keeps an empty line from looking at a byte before its own start. With
        // line feed endings, "a\r\nb" as read gives "a" and "b"; joined, the first line is "a\r".
        if (asRead && end > at && base[end - 1] == '\r')
            --end;
        joined.append(base.substr(at, end - at));
        joined.push_back('\n');
        at = found + (asRead ? 1 : 2);
    }
    joined.append(base.substr(at));
    m_lines.InsertLines(0, joined);
}

// Inserting "1\n2\n3" at x 2 of "abcd" splits it into "ab" and "cd", then makes "3cd", "ab1" and,
// between them, "2". The tail goes in before the middle lines, while the split-off half is still
// at y + 1.
bool ReplayedText::Insert(int x, int y, std::string_view text)
{
    if (y < 0 || y >= m_lines.Count() || x < 0 || x > m_lines.Length(y))
        return false;
    size_t const firstBreak = text.find('\n');
    if (firstBreak == std::string_view::npos) {
        m_lines.InsertChars(y, x, text);
        return true;
    }
    size_t const lastBreak = text.rfind('\n');
    m_otherBreaks.BeforeInsert(m_lines, x, y, static_cast<int>(std::count(text.begin(), text.end(), '\n')));
    m_lines.SplitLine(y, x);
    m_lines.InsertChars(y + 1, 0, text.substr(lastBreak + 1));
    m_lines.Append(y, text.substr(0, firstBreak));
    // With a single break there is no middle line, and the length below would wrap round.
    if (lastBreak > firstBreak)
        m_lines.InsertLines(y + 1, text.substr(firstBreak + 1, lastBreak - firstBreak - 1));
    return true;
}

bool ReplayedText::MarkOtherBreaks(std::string_view list)
{
    Fields read(list);
    int y = 0;
    while (read.Next(y)) {
        // The last line has no break after it, so it cannot be listed.
        if (y < 0 || y + 1 >= m_lines.Count())
            return false;
        m_otherBreaks.Add(y);
    }
    return read.AtEnd();
}

// Every check comes before the first change, so a false return leaves the lines as they were.
// Taking 6 from x 1 of "abc", "de", "fgh" uses 3 on each of the first two lines, ends at x 0 of
// the third and leaves "afgh".
bool ReplayedText::Remove(int x, int y, long long count)
{
    if (y < 0 || y >= m_lines.Count() || x < 0 || x > m_lines.Length(y) || count < 0)
        return false;
    // Where the removal ends, as the document's own deletion finds it.
    int endX = x, endY = y;
    long long left = count;
    for (;;) {
        long long const inLine = m_lines.Length(endY) - endX;
        if (left <= inLine) {
            endX += static_cast<int>(left);
            break;
        }
        left -= inLine + 1; // the rest of the line and its break
        if (endY + 1 >= m_lines.Count())
            return false; // more than the text holds
        ++endY;
        endX = 0;
    }
    if (endY == y) {
        m_lines.EraseChars(y, x, endX - x);
        return true;
    }
    m_otherBreaks.BeforeRemove(m_lines, x, y, endX, endY);
    m_lines.EraseChars(y, x, m_lines.Length(y) - x);
    m_lines.EraseChars(endY, 0, endX);
    // This waits until line endY has been trimmed, since it shifts that line to y + 1, where the
    // join expects it.
    m_lines.RemoveLines(y + 1, endY - y - 1);
    m_lines.JoinWithNext(y);
    return true;
}

// The two counts move on only after a record is applied, so on an early return bytesUsed is the
// end of the last good record.
JournalEnd ReplayedText::Apply(std::string_view journal, size_t &records, size_t &bytesUsed)
{
    records = 0;
    bytesUsed = 0;
    while (bytesUsed < journal.size()) {
        std::string_view const rest = journal.substr(bytesUsed);
        size_t const lineEnd = rest.substr(0, kLongestFieldLine).find('\n');
        // A tail shorter than the limit may be a line cut off in writing; a longer one without a
        // line feed cannot be a record.
        if (lineEnd == std::string_view::npos)
            return rest.size() < kLongestFieldLine ? JournalEnd::TornTail : JournalEnd::BadRecord;
        std::string_view const fields = rest.substr(0, lineEnd);
        size_t length = lineEnd + 1;
        int x = 0, y = 0;
        long long removed = 0;
        size_t inserted = 0;
        bool edit = false;
        bool others = false;
        bool dos = false;
        if (fields.substr(0, 1) == "e") {
            Fields read(fields.substr(1));
            if (!read.Next(x) || !read.Next(y) || !read.Next(removed) || !read.Next(inserted) || !read.AtEnd())
                return JournalEnd::BadRecord;
            edit = true;
        } else if (fields.substr(0, 1) == "b") {
            Fields read(fields.substr(1));
            if (!read.Next(inserted) || !read.AtEnd())
                return JournalEnd::BadRecord;
            others = true;
        } else if (fields == "l lf" || fields == "l crlf") {
            dos = fields == "l crlf";
        } else {
            return JournalEnd::BadRecord;
        }
        // Compared in two steps so that a huge count cannot wrap the arithmetic. "e 0 0 0 5" needs
        // 10 + 5 + 9 = 24 bytes; with 20 left, 5 remain for the checksum and the tail is torn.
        if (inserted > rest.size() - length || rest.size() - length - inserted < kChecksumLength)
            return JournalEnd::TornTail;
        std::string_view const text = rest.substr(length, inserted);
        length += inserted;
        std::uint32_t stored = 0;
        if (!ParseChecksum(rest.substr(length, kChecksumLength), stored))
            return JournalEnd::BadRecord;
        Crc32 crc;
        crc.Add(rest.substr(0, length));
        if (crc.Value() != stored)
            return JournalEnd::BadRecord;
        if (edit) {
            // A successful Remove leaves line y with x bytes or more, so Insert's range check then
            // passes and the edit is not left half done.
            if (!Remove(x, y, removed) || !Insert(x, y, text))
                return JournalEnd::BadRecord;
        } else if (others) {
            if (!MarkOtherBreaks(text))
                return JournalEnd::BadRecord;
        } else {
            m_dos = dos;
            // Exceptions recorded earlier were relative to the old ending; a later "b" record adds
            // to the emptied set.
            m_otherBreaks.Clear();
        }
        bytesUsed += length + kChecksumLength;
        ++records;
    }
    return JournalEnd::Complete;
}

bool ReplayedText::WriteText(std::function<bool(std::string_view)> const &write) const
{
    return m_lines.WriteText(m_dos ? "\r\n" : "\n", m_otherBreaks.Lines(), write);
}

std::string ReplayedText::Text() const
{
    std::string text;
    // Size makes a full pass of its own, so the text is walked twice to allocate once.
    text.reserve(static_cast<size_t>(Size()));
    WriteText([&](std::string_view piece) {
        text.append(piece);
        return true;
    });
    return text;
}

// Counts bytes as written, breaks included: lines "a" and "b" give 3 with a line feed and 4 with
// "\r\n".
long long ReplayedText::Size() const
{
    long long size = 0;
    WriteText([&](std::string_view piece) {
        size += static_cast<long long>(piece.size());
        return true;
    });
    return size;
}

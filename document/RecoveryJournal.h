// The journal of a recovery file: the edits made to a document since its base (the text
// when it was last written whole), appended one record at a time and replayed in order.
//
// A record is a line of fields, the bytes it counts, then the CRC-32 of all of that as 8
// lower-case hexadecimal digits and a line feed:
//
//   e <x> <y> <removed> <n>\n<n inserted bytes><crc32>\n   at line y, byte x: `removed`
//                                                          characters out (a line break
//                                                          counts one), then the bytes in
//                                                          ('\n' a line break)
//   l lf\n<crc32>\n   or   l crlf\n<crc32>\n              the line ending changed (every
//                                                          break is of that kind)
//   b <n>\n<n bytes><crc32>\n                             the breaks after these lines
//                                                          (each a space and decimal)
//                                                          are of the other kind
//
// Replay stops at the first record that is not whole, whose checksum does not match or
// that does not fit the text: a record cut short by a kill or a power cut is dropped, never
// half applied, and nothing after a damaged record is applied on top of the wrong text.
#pragma once

#include "document/LineBuffer.h"
#include "document/OtherLineBreaks.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Appends the record of one edit, or of a line-ending change, to out.
void AppendEditRecord(std::string &out, int x, int y, long long removed, std::string_view inserted);
void AppendLineEndingRecord(std::string &out, bool dosLineEndings);
void AppendOtherBreaksRecord(std::string &out, std::vector<int> const &lines);

enum class JournalEnd {
    Complete,  // every byte belonged to a good record
    TornTail,  // the last record is cut short (dropped)
    BadRecord, // a record's checksum or fields are wrong, or it does not fit the text
};

// A base with its journal applied: the text as lines, and the line ending it is written
// with.
class ReplayedText {
public:
    // The base's bytes, lines separated by the given line ending; or, asRead, cut as a
    // load cuts a file (at each line feed, a carriage return before one belonging to the
    // break), and written with the given line ending.
    ReplayedText(std::string_view base, bool dosLineEndings, bool asRead = false);

    // Applies the journal's records in order; returns how it ended, with the number of
    // records applied and the bytes they took.
    JournalEnd Apply(std::string_view journal, size_t &records, size_t &bytesUsed);

    bool DosLineEndings() const { return m_dos; }
    // Some breaks are not of the DosLineEndings() kind.
    bool HasOtherBreaks() const { return !m_otherBreaks.Empty(); }
    // The text as a save would write it.
    bool WriteText(std::function<bool(std::string_view)> const &write) const;
    std::string Text() const;
    long long Size() const;

private:
    bool Insert(int x, int y, std::string_view text);
    bool Remove(int x, int y, long long count);
    bool MarkOtherBreaks(std::string_view list);

    LineBuffer m_lines;
    bool m_dos = false;
    OtherLineBreaks m_otherBreaks;
};

/*
 * Finds words near the cursor that could complete the one being typed. FindCompletions walks back
 * from the cursor to get the prefix and cuts a window out of each nearby line. CollectCandidates
 * splits a window into words and offers the matching ones to the CompletionRanking, which keeps
 * the best. Positions are byte indexes throughout, while length limits count characters.
 */
#include "docview/CompletionWords.h"

#include "document/Document.h"
#include "foundation/TextCells.h"

#include <algorithm>
#include <utf8proc.h>

namespace {

constexpr int kMinPrefixChars = 3;
constexpr int kMaxWordChars = 79;
constexpr int kLinesAround = 100;
// As large as the greatest line distance, so a word in the typed case never ranks below one in
// another case: 100 lines up it scores 0 + 100, equal to another case on the cursor's line, and is
// offered earlier.
constexpr int kExactCaseBonus = 100;
// Bytes searched on each side of the cursor's index in every line.
constexpr size_t kWindowBytes = 4096;

size_t CountChars(std::string_view text)
{
    size_t count = 0;
    for (size_t at = 0; at < text.size(); at = TextCells::NextCharStart(text, at))
        ++count;
    return count;
}

// The word begins with the prefix when letter case is ignored, code point by code point.
bool BeginsWithIgnoringCase(std::string_view word, std::string_view prefix)
{
    // Two indexes, because a letter's two cases can differ in byte length: the Kelvin sign takes
    // three bytes, the "k" it lowers to one.
    size_t w = 0;
    size_t p = 0;
    while (p < prefix.size()) {
        if (w >= word.size())
            return false;
        TextCells::CodePoint const a = TextCells::DecodeAt(word, w);
        TextCells::CodePoint const b = TextCells::DecodeAt(prefix, p);
        bool const same = a.IsValid() && b.IsValid() ? utf8proc_tolower(a.codePoint) == utf8proc_tolower(b.codePoint)
                                                     : word.substr(w, a.length) == prefix.substr(p, b.length);
        if (!same)
            return false;
        w += static_cast<size_t>(a.length);
        p += static_cast<size_t>(b.length);
    }
    return true;
}

size_t WordEndFrom(std::string_view text, size_t at)
{
    while (at < text.size() && TextCells::IsWordCharAt(text, at))
        at = TextCells::NextCharStart(text, at);
    return at;
}

} // namespace

void CompletionRanking::Offer(std::string_view word, int score)
{
    auto same = std::find_if(m_entries.begin(), m_entries.end(),
                             [word](CompletionEntry const &entry) { return entry.word == word; });
    if (same != m_entries.end()) {
        if (score <= same->score)
            return;
        // Taken out so that it goes in again at the place of its better score; this also frees a
        // slot, so the check below drops no other word.
        m_entries.erase(same);
    }
    if (m_entries.size() >= kMaxEntries) {
        // The last entry has the lowest score. A newcomer that only equals it is refused, which
        // keeps the earlier one.
        if (score <= m_entries[kMaxEntries - 1].score)
            return;
        m_entries.resize(kMaxEntries - 1);
    }
    // Strictly lower, so a new word goes behind its equals: 199 offered to 200, 199, 99 lands
    // before the 99.
    auto before = std::find_if(m_entries.begin(), m_entries.end(),
                               [score](CompletionEntry const &entry) { return entry.score < score; });
    CompletionEntry entry;
    entry.word = std::string(word);
    entry.score = score;
    m_entries.insert(before, std::move(entry));
}

void CollectCandidates(std::string_view text, int baseScore, std::string_view prefix, bool cutAtStart,
                       bool cutAtEnd, CompletionRanking &ranking)
{
    size_t const prefixChars = CountChars(prefix);
    size_t at = cutAtStart ? WordEndFrom(text, 0) : 0;
    while (at < text.size()) {
        // Digits and "_" cannot start a word and are stepped over singly, so "2count" yields
        // "count".
        if (!TextCells::IsLetterCodePoint(TextCells::DecodeAt(text, at).codePoint)) {
            at = TextCells::NextCharStart(text, at);
            continue;
        }
        size_t const end = WordEndFrom(text, at);
        std::string_view const word = text.substr(at, end - at);
        at = end;
        if (end == text.size() && cutAtEnd)
            break;
        size_t const chars = CountChars(word);
        // A word no longer than the prefix would add nothing to what is typed.
        if (chars <= prefixChars || chars > static_cast<size_t>(kMaxWordChars) || !BeginsWithIgnoringCase(word, prefix))
            continue;
        bool const exactCase = word.substr(0, prefix.size()) == prefix;
        ranking.Offer(word, baseScore + (exactCase ? kExactCaseBonus : 0));
    }
}

CompletionQuery FindCompletions(Document const &doc, int x, int y)
{
    CompletionQuery query;
    if (y < 0 || y >= doc.LineCount() || x <= 0)
        return query;
    std::string_view const cursorLine = doc.GetLine(y);
    if (static_cast<size_t>(x) > cursorLine.size())
        return query; // in virtual space: nothing is being typed onto a word
    size_t const cursor = static_cast<size_t>(x);
    // The word before the cursor, walked back no further than a candidate could be long.
    size_t start = cursor;
    int chars = 0;
    // The count may reach 80, one past the limit, which is how an overlong word is recognised
    // without walking all of it.
    while (start > 0 && TextCells::IsWordCharBefore(cursorLine, start) && chars <= kMaxWordChars) {
        start = TextCells::PrevCharStart(cursorLine, start);
        ++chars;
    }
    if (chars < kMinPrefixChars || chars > kMaxWordChars || cursorLine[start] == '_')
        return query;
    std::string const prefix(cursorLine.substr(start, cursor - start));
    // Set even if no candidate turns up; AcceptCompletion needs only this index.
    query.prefixStart = static_cast<int>(start);

    CompletionRanking ranking;
    int const first = std::max(0, y - kLinesAround);
    int const last = std::min(doc.LineCount() - 1, y + kLinesAround - 1);
    for (int i = first; i <= last; ++i) {
        std::string_view const line = doc.GetLine(i);
        // With the cursor at 10000 the window runs from about byte 5904 to 14096, moved to
        // character starts. The typed word has at most 79 characters, far fewer bytes than the
        // window, so on the cursor's line lo never passes start.
        size_t const lo = TextCells::CharStart(line, cursor > kWindowBytes ? cursor - kWindowBytes : 0);
        size_t const hi = TextCells::CharStart(line, std::min(line.size(), cursor + kWindowBytes));
        bool const cutAtStart = lo > 0 && TextCells::IsWordCharBefore(line, lo);
        bool const cutAtEnd = hi < line.size() && TextCells::IsWordCharAt(line, hi);
        int const base = 100 - std::abs(i - y);
        if (i != y) {
            if (lo < hi)
                CollectCandidates(line.substr(lo, hi - lo), base, prefix, cutAtStart, cutAtEnd, ranking);
            continue;
        }
        // The word being typed is left out; the rest of a word the cursor stands in counts.
        CollectCandidates(line.substr(lo, start - lo), base, prefix, cutAtStart, false, ranking);
        // The piece before the typed word ends where that word begins, so nothing is cut there;
        // this one starts at the cursor on purpose and its first word counts as whole.
        CollectCandidates(line.substr(cursor, hi - cursor), base, prefix, false, cutAtEnd, ranking);
    }
    query.entries = ranking.Entries();
    return query;
}

/*
 * Finds the highlight token that starts at a given position and works out whether a text ends
 * inside a block comment or a multiline string. The two state questions are answered by resumable
 * scans that keep their progress in a caller's scan object; BlockCommentState and
 * MultilineStringState run them to the end in one go. Tokens handed out belong to the language:
 * markers and keywords are its own stored objects, while numbers and strings share one scratch
 * token that the next such result overwrites.
 */
#include "syntax/HighlighterLanguage.h"

#include "settings/PrefsItem.h"

namespace {

// The characters that may stand before and after a keyword, and before a number or a
// string. The start and the end of the text count as delimiters too.
struct DelimiterTable {
    bool m_isDelimiter[256] = {};
    constexpr DelimiterTable()
    {
        // Characters left out of the list join words: "_" is not in it, so the "for" in "for_each"
        // is no keyword.
        for (char const *c = " <>()[]{}-=+*&%!|,;:"; *c; ++c)
            m_isDelimiter[static_cast<unsigned char>(*c)] = true;
    }
};
constexpr DelimiterTable kDelimiters;

bool IsDelimiter(char c)
{
    // char may be signed, and a byte above 127 would then be a negative index without the cast.
    return kDelimiters.m_isDelimiter[static_cast<unsigned char>(c)];
}

bool IsNumberCharacter(char c)
{
    return (c >= '0' && c <= '9') || c == '.' || c == 'x' || c == 'X' || (c >= 'a' && c <= 'f') ||
           (c >= 'A' && c <= 'F');
}

// The position of the marker in the text at or after from, or npos.
size_t Find(std::string_view text, HighlightToken const &marker, size_t from)
{
    return from > text.size() ? std::string_view::npos : text.find(marker.m_text, from);
}

} // namespace

HighlighterLanguage::HighlighterLanguage() = default;
HighlighterLanguage::~HighlighterLanguage()
{
    // SetSetting releases its items into this table as plain pointers, so they are deleted here.
    for (int slot = 0; slot < m_settings.Capacity(); ++slot)
        if (m_settings.GetKey(slot))
            delete m_settings.GetValue(slot);
}

std::unique_ptr<HighlightToken> HighlighterLanguage::MakeMarker(std::string_view marker, int kind)
{
    // A null marker means that the language has none, which is what the users of the markers test
    // for. An empty one would be found again and again at the same place, and the scans would
    // never move on.
    if (marker.empty())
        return nullptr;
    auto token = std::make_unique<HighlightToken>();
    token->m_text.assign(marker);
    token->m_length = static_cast<int>(marker.size());
    token->m_kind = kind;
    return token;
}

bool HighlighterLanguage::AddFilenamePattern(std::string_view glob, std::string &error)
{
    std::unique_ptr<FilenamePattern> pattern = FilenamePattern::Create(glob, error);
    if (!pattern)
        return false;
    m_filenamePatterns.push_back(std::move(pattern));
    return true;
}

void HighlighterLanguage::AddKeyword(std::string_view keyword)
{
    if (keyword.empty())
        return;
    HighlightToken token;
    token.m_text.assign(keyword);
    token.m_length = static_cast<int>(keyword.size());
    token.m_kind = kTokenKeyword;
    // Grouped by first byte, so GetTokenAt compares only the keywords that can start at its
    // position.
    m_keywords[static_cast<unsigned char>(keyword[0])].push_back(std::move(token));
}

bool HighlighterLanguage::DoesPatternMatchFilename(std::string_view filename) const
{
    for (auto const &pattern : m_filenamePatterns)
        if (pattern->Matches(filename))
            return true;
    return false;
}

// Changes a member although the method is const, so two threads must not ask the same language for
// tokens at once. A caller that needs the token for longer has to copy it.
HighlightToken const *HighlighterLanguage::ScratchToken(int length, int kind) const
{
    m_scratchToken.m_length = length;
    m_scratchToken.m_kind = kind;
    return &m_scratchToken;
}

HighlightToken const *HighlighterLanguage::GetTokenAt(std::string_view text, int position) const
{
    if (position < 0 || static_cast<size_t>(position) >= text.size())
        return nullptr;
    size_t const p = static_cast<size_t>(position);

    // Markers need no delimiters around them.
    char const first = text[p];
    // The first marker that fits wins, in the order listed. Going before the string test also lets
    // a multiline marker of three quotes be seen as such, where the string test would take its
    // first two quotes for an empty string.
    for (HighlightToken const *marker :
         {m_lineComment.get(), m_blockCommentStart.get(), m_blockCommentEnd.get(), m_multilineString.get()}) {
        if (marker && marker->m_text[0] == first && MarkerAt(*marker, text, position))
            return marker;
    }

    // Numbers, strings and keywords need a delimiter or the start of the text before them, so the
    // "2" in "x2" is no number.
    if (p > 0 && !IsDelimiter(text[p - 1]))
        return nullptr;

    if (first >= '0' && first <= '9') {
        size_t end = p + 1;
        // What follows the number isn't checked: "1.5f" is covered whole, "10px" gives length 2,
        // and "1e-5" gives "1e", after which "5" can start a number of its own because "-" is a
        // delimiter.
        while (end < text.size() && IsNumberCharacter(text[end]))
            ++end;
        return ScratchToken(static_cast<int>(end - p), kTokenNumber);
    }

    if (first == '"' || first == '\'') {
        // Runs to the same quote; a backslash takes the next character with it. Without
        // a closing quote the string ends with the text.
        size_t end = p + 1;
        while (end < text.size() && text[end] != first)
            end += text[end] == '\\' ? 2 : 1;
        end = end < text.size() ? end + 1 : text.size();
        return ScratchToken(static_cast<int>(end - p), kTokenString);
    }

    size_t const remaining = text.size() - p;
    for (HighlightToken const &keyword : m_keywords[static_cast<unsigned char>(first)]) {
        size_t const length = keyword.m_text.size();
        if (length > remaining || text.compare(p, length, keyword.m_text) != 0)
            continue;
        // A keyword that is only the beginning of a longer word is passed over and the search goes
        // on: with "do" and "double" both known, "double x" fails on "do" and finds "double". If
        // two keywords fit, the one added first wins.
        if (length == remaining || IsDelimiter(text[p + length]))
            return &keyword;
    }
    return nullptr;
}

int HighlighterLanguage::BlockCommentState(std::string_view text) const
{
    CommentScan scan;
    ContinueCommentScan(text, scan, std::string_view::npos);
    return scan.state;
}

void HighlighterLanguage::ContinueCommentScan(std::string_view text, CommentScan &scan, size_t until) const
{
    if (!m_blockCommentStart || !m_blockCommentEnd) {
        scan.done = true;
        return;
    }
    HighlightToken const &start = *m_blockCommentStart;
    HighlightToken const &end = *m_blockCommentEnd;
    // until is tested only between steps, and the searches look through the whole text, so the
    // state may already take in markers that lie beyond it. Resuming needs the same text, since
    // scan.from is an offset into it.
    while (!scan.done && scan.from < until) {
        size_t const startAt = Find(text, start, scan.from);
        size_t const endAt = Find(text, end, scan.from);
        if (startAt == std::string_view::npos && endAt == std::string_view::npos) {
            scan.done = true;
            break;
        }
        // npos is the largest size_t, so a missing end marker never counts as the earlier one. If
        // both are found at the same place, the start marker wins.
        if (endAt < startAt) {
            scan.state = -1;
            scan.from = endAt + end.m_text.size();
            continue;
        }
        // The comment opens; its end is looked for after the whole start marker, so that
        // markers sharing characters ("/*/") do not close it.
        scan.state = 1;
        scan.from = startAt + start.m_text.size();
        size_t const closeAt = Find(text, end, scan.from);
        if (closeAt == std::string_view::npos) {
            scan.done = true;
            break;
        }
        scan.state = -1;
        scan.from = closeAt + end.m_text.size();
    }
}

int HighlighterLanguage::MultilineStringState(std::string_view text) const
{
    StringScan scan;
    ContinueStringScan(text, scan, std::string_view::npos);
    // Each marker switches between outside and inside, so an odd count leaves the text inside a
    // string.
    return scan.count & 1;
}

void HighlighterLanguage::ContinueStringScan(std::string_view text, StringScan &scan, size_t until) const
{
    if (!m_multilineString) {
        scan.done = true;
        return;
    }
    // Markers count up to the first line comment; none starts before where the scan stands.
    if (!scan.limitKnown) {
        // Worked out once and kept in the scan, so later calls with the same scan don't search for
        // the comment again.
        scan.limit = text.size();
        if (m_lineComment) {
            size_t const commentAt = text.find(m_lineComment->m_text, scan.from);
            if (commentAt != std::string_view::npos)
                scan.limit = commentAt;
        }
        scan.limitKnown = true;
    }
    size_t const limit = scan.limit;
    std::string_view const marker = m_multilineString->m_text;
    while (!scan.done && scan.from < until) {
        size_t const at = text.find(marker, scan.from);
        if (at == std::string_view::npos || at >= limit) {
            scan.done = true;
            break;
        }
        // Counted markers don't overlap: with a marker of three quotes, six quotes in a row count
        // as two and leave the string closed.
        ++scan.count;
        scan.from = at + marker.size();
        if (scan.from > limit)
            scan.done = true; // the comment starts inside this marker: nothing after counts
    }
}

void HighlighterLanguage::SetSetting(char const *dottedName, std::unique_ptr<PrefsItem> item)
{
    int const slot = m_settings.Find(dottedName);
    if (slot >= 0) {
        // The table doesn't own its pointers, so the old item is deleted before its slot is
        // overwritten. Pointers to it are dead from here on.
        delete m_settings.GetValue(slot);
        m_settings.SetValue(slot, item.release());
        return;
    }
    m_settings.Insert(dottedName, item.release());
}

#include "docview/LineIndex.h"

#include "foundation/TextCells.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// A character or combining sequence is never longer than this: places this far before an
// edit still stand on character starts.
constexpr size_t kCharacterMargin = 64;
// Places this far before an edit still end their token where they did.
constexpr size_t kTokenMargin = 1024;

// Whether the 16 bytes from `at` on are ASCII other than tabs and the byte after them is
// ASCII too: then each of the 16 is a character of one cell (at + 16 < text.size()).
bool PlainRun(std::string_view text, size_t at)
{
    unsigned char const after = static_cast<unsigned char>(text[at + 16]);
#if defined(__SSE2__)
    __m128i const bytes = _mm_loadu_si128(reinterpret_cast<__m128i const *>(text.data() + at));
    int const high = _mm_movemask_epi8(bytes);
    int const tabs = _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t')));
    return (high | tabs) == 0 && after < 0x80;
#else
    for (size_t i = at; i < at + 16; ++i) {
        unsigned char const c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80 || c == '\t')
            return false;
    }
    return after < 0x80;
#endif
}

} // namespace

LineIndex::ColumnPlace LineIndex::WalkColumns(std::string_view text, ColumnPlace place, size_t to) const
{
    place.tabs = false;
    while (place.byte < to) {
        if (place.byte + 16 <= to && place.byte + 16 < text.size() && PlainRun(text, place.byte)) {
            place.column += 16;
            place.byte += 16;
            continue;
        }
        place.tabs = place.tabs || text[place.byte] == '\t';
        place.column += TextCells::CharCells(text, place.byte, place.column, m_tabSize);
        place.byte = TextCells::NextCharStart(text, place.byte);
    }
    return place;
}

void LineIndex::ExtendColumns(std::string_view text, size_t byteIndex, int column, int tabSize)
{
    if (tabSize != m_tabSize || m_columns.empty()) {
        m_tabSize = tabSize;
        m_columns.assign(1, ColumnPlace{0, 0});
    }
    while (m_columns.back().byte < text.size() &&
           (m_columns.back().byte + kSpacing <= byteIndex || m_columns.back().column <= column))
        m_columns.push_back(
            WalkColumns(text, m_columns.back(), std::min(text.size(), m_columns.back().byte + kSpacing)));
}

LineIndex::ColumnPlace const &LineIndex::ColumnPlaceBefore(size_t byteIndex) const
{
    // The step back below cannot leave the vector, because the first place is {0, 0} and so is
    // never after byteIndex.
    auto after = std::upper_bound(m_columns.begin(), m_columns.end(), byteIndex,
                                  [](size_t byte, ColumnPlace const &place) { return byte < place.byte; });
    return *(after - 1);
}

LineIndex::ColumnPlace const &LineIndex::ColumnPlaceBeforeColumn(int column) const
{
    auto after = std::upper_bound(m_columns.begin(), m_columns.end(), column,
                                  [](int c, ColumnPlace const &place) { return c < place.column; });
    return *(after - 1);
}

int LineIndex::ByteToColumn(std::string_view text, long long byteIndex, int tabSize)
{
    tabSize = std::max(tabSize, 1);
    if (byteIndex <= 0)
        return 0;
    size_t const stop = static_cast<size_t>(std::min<long long>(byteIndex, static_cast<long long>(text.size())));
    ExtendColumns(text, stop, -1, tabSize);
    ColumnPlace const &place = ColumnPlaceBefore(stop);
    int column = place.column;
    size_t at = place.byte;
    while (at < stop) {
        size_t const next = TextCells::NextCharStart(text, at);
        if (next > stop)
            break; // byteIndex lies inside this character
        column += TextCells::CharCells(text, at, column, tabSize);
        at = next;
    }
    // Past the end each byte counts as one column, and ColumnToByte does the reverse: in a line of
    // 10 one-column characters, 13 maps to 13 both ways.
    if (byteIndex > static_cast<long long>(text.size()))
        column += static_cast<int>(byteIndex - static_cast<long long>(text.size()));
    return column;
}

long long LineIndex::ColumnToByte(std::string_view text, int column, int tabSize, int *intoChar)
{
    tabSize = std::max(tabSize, 1);
    column = std::max(column, 0);
    if (intoChar)
        *intoChar = 0;
    ExtendColumns(text, 0, column, tabSize);
    ColumnPlace const &place = ColumnPlaceBeforeColumn(column);
    int c = place.column;
    size_t at = place.byte;
    while (at < text.size()) {
        if (c == column)
            return static_cast<long long>(at);
        int const cells = TextCells::CharCells(text, at, c, tabSize);
        // The column falls inside a wide character: for a tab over columns 4 to 7, column 6 gives
        // the tab's byte and an intoChar of 2.
        if (column < c + cells) {
            if (intoChar)
                *intoChar = column - c;
            return static_cast<long long>(at);
        }
        c += cells;
        at = TextCells::NextCharStart(text, at);
    }
    return static_cast<long long>(text.size()) + (column - c);
}

int LineIndex::EstimatedColumns(std::string_view text) const
{
    if (m_columns.empty())
        return static_cast<int>(std::min<size_t>(text.size(), 1u << 30));
    // The inner min keeps the unsigned subtraction from wrapping, the outer one keeps the cast
    // within int. With the last place at byte 8192 and column 8300, a text of 10000 bytes gives
    // 8300 + 1808 = 10108.
    ColumnPlace const &last = m_columns.back();
    return last.column + static_cast<int>(std::min<size_t>(text.size() - std::min(last.byte, text.size()), 1u << 30));
}

size_t LineIndex::HighlightStart(HighlighterLanguage const &language, std::string_view text, size_t byteIndex,
                                 HighlightState lineStart, HighlightState &state)
{
    if (m_states.empty()) {
        m_states.push_back(StatePlace{0, lineStart});
        m_statesReachEnd = false;
        m_unconfirmed = SIZE_MAX;
    }
    ConfirmStates(language, text, byteIndex);
    if (!m_statesReachEnd && m_states.back().byte + kSpacing <= byteIndex) {
        HighlightState walk = m_states.back().state;
        size_t const stopped = HighlightLineFrom(
            language, text, m_states.back().byte, walk, [](size_t, size_t, HighlightColour) {}, byteIndex,
            [this](size_t p, HighlightState const &s) {
                if (p >= m_states.back().byte + kSpacing)
                    m_states.push_back(StatePlace{p, s});
            });
        // After a line comment the walk jumps to the end: nothing further along to find.
        m_statesReachEnd = stopped >= text.size();
    }
    auto after = std::upper_bound(m_states.begin(), m_states.end(), byteIndex,
                                  [](size_t byte, StatePlace const &place) { return byte < place.byte; });
    state = (after - 1)->state;
    return (after - 1)->byte;
}

HighlightState LineIndex::StateAfter(HighlighterLanguage const &language, std::string_view text,
                                    HighlightState before)
{
    return m_lineEnd.StateAfter(language, text, before);
}

void LineIndex::ConfirmStates(HighlighterLanguage const &language, std::string_view text, size_t byteIndex)
{
    while (m_unconfirmed < m_states.size() && m_states[m_unconfirmed].byte <= byteIndex) {
        StatePlace const from = m_states[m_unconfirmed - 1];
        StatePlace const next = m_states[m_unconfirmed];
        std::vector<StatePlace> found;
        size_t last = from.byte;
        HighlightState walk = from.state;
        size_t const stopped = HighlightLineFrom(
            language, text, from.byte, walk, [](size_t, size_t, HighlightColour) {}, next.byte,
            [&](size_t p, HighlightState const &s) {
                if (p >= last + kSpacing && p < next.byte) {
                    found.push_back(StatePlace{p, s});
                    last = p;
                }
            });
        auto const at = m_states.begin() + static_cast<long>(m_unconfirmed);
        if (stopped >= text.size()) {
            // A line comment: the walk jumps to the end, and no place after it is needed.
            m_states.erase(at, m_states.end());
            m_states.insert(m_states.end(), found.begin(), found.end());
            m_statesReachEnd = true;
            m_unconfirmed = SIZE_MAX;
            return;
        }
        if (stopped == next.byte && walk == next.state) {
            // Met with the same state: from here on the text and the walk are as before.
            m_states.insert(at, found.begin(), found.end());
            m_unconfirmed = SIZE_MAX;
            return;
        }
        // Not yet: the places passed go, the walk's stop is the last confirmed place.
        auto passed = at;
        while (passed != m_states.end() && passed->byte <= stopped)
            ++passed;
        found.push_back(StatePlace{stopped, walk});
        size_t const confirmed = m_unconfirmed + found.size();
        m_states.erase(at, passed);
        m_states.insert(m_states.begin() + static_cast<long>(m_unconfirmed), found.begin(), found.end());
        m_unconfirmed = confirmed < m_states.size() ? confirmed : SIZE_MAX;
    }
}

void LineIndex::MoveStatesAfterEdit(size_t byteIndex, size_t removed, size_t inserted)
{
    if (m_states.empty())
        return;
    size_t const keep = byteIndex > kTokenMargin ? byteIndex - kTokenMargin : 0;
    size_t const movedFrom = byteIndex + removed + kTokenMargin;
    auto const byByte = [](StatePlace const &place, size_t byte) { return place.byte < byte; };
    // The line's start always stays.
    auto const kept = std::max(m_states.begin() + 1, std::lower_bound(m_states.begin(), m_states.end(), keep + 1, byByte));
    auto const moved = std::max(kept, std::lower_bound(m_states.begin(), m_states.end(), movedFrom, byByte));
    size_t const first = static_cast<size_t>(kept - m_states.begin());
    m_states.erase(kept, moved);
    m_unconfirmed = std::min(m_unconfirmed, first);
    for (size_t i = first; i < m_states.size(); ++i)
        m_states[i].byte = m_states[i].byte - removed + inserted;
    if (m_unconfirmed >= m_states.size())
        m_unconfirmed = SIZE_MAX;
    m_statesReachEnd = false;
}

void LineIndex::DropStatesFrom(size_t byteIndex)
{
    size_t const stateKeep = byteIndex > kTokenMargin ? byteIndex - kTokenMargin : 0;
    while (m_states.size() > 1 && m_states.back().byte > stateKeep)
        m_states.pop_back();
    if (m_unconfirmed >= m_states.size())
        m_unconfirmed = SIZE_MAX;
    m_statesReachEnd = false;
}

void LineIndex::ChangedFrom(size_t byteIndex)
{
    DropStatesFrom(byteIndex);
    m_lineEnd.ChangedFrom(byteIndex);
    size_t const columnKeep = byteIndex > kCharacterMargin ? byteIndex - kCharacterMargin : 0;
    while (m_columns.size() > 1 && m_columns.back().byte > columnKeep)
        m_columns.pop_back();
}

void LineIndex::Edited(std::string_view text, size_t byteIndex, size_t removed, size_t inserted)
{
    MoveStatesAfterEdit(byteIndex, removed, inserted);
    m_lineEnd.Edited(text, byteIndex, removed, inserted);
    // Places well before the edit stay; places well after it (a character's length past
    // its end, so that they still stand on character starts) move with the text. Those
    // in between go.
    size_t const keep = byteIndex > kCharacterMargin ? byteIndex - kCharacterMargin : 0;
    size_t const movedFrom = byteIndex + removed + kCharacterMargin;
    auto const byByte = [](ColumnPlace const &place, size_t byte) { return place.byte < byte; };
    size_t const kept = static_cast<size_t>(
        std::lower_bound(m_columns.begin(), m_columns.end(), keep + 1, byByte) - m_columns.begin());
    size_t const moved = static_cast<size_t>(
        std::lower_bound(m_columns.begin() + static_cast<long>(kept), m_columns.end(), movedFrom, byByte) -
        m_columns.begin());
    m_columns.erase(m_columns.begin() + static_cast<long>(kept), m_columns.begin() + static_cast<long>(moved));
    if (kept == 0)
        return; // nothing is known yet
    // The columns after the edit differ by `shift` until a tab that was there before the
    // edit takes them back to its stop: from then on the difference is a whole number of
    // tab stops, the same for the rest of the line.
    int shift = 0;
    bool settled = false;
    for (size_t i = kept; i < m_columns.size(); ++i) {
        ColumnPlace &place = m_columns[i];
        place.byte = place.byte - removed + inserted;
        if (i == kept || (!settled && place.tabs)) {
            ColumnPlace const walked = WalkColumns(text, m_columns[i - 1], std::min(place.byte, text.size()));
            if (walked.byte != place.byte) { // not on a character start after all
                m_columns.resize(i);
                return;
            }
            shift = walked.column - place.column;
            place.column = walked.column;
            place.tabs = walked.tabs;
            // Walked over an unchanged tab, the old and the new columns both stop at it.
            settled = shift % m_tabSize == 0;
        } else {
            place.column += shift;
        }
    }
}

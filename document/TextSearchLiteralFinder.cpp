#include "document/TextSearchLiterals.h"

#include <algorithm>
#include <cstring>
#include <immintrin.h>

namespace {

// How often a byte turns up in source text, roughly: the rarest two of a literal are the
// ones compared first.
int Commonness(unsigned char c)
{
    static char const *const byFrequency = " etaonisrlhdcupmf_gyb.,;()=wvk\"x*/-'01{}2[]>:3<#jq&45z+86!79|%\\?@$^`~";
    if (c >= 'A' && c <= 'Z')
        return Commonness(static_cast<unsigned char>(c | 0x20)) / 2;
    char const *at = std::strchr(byFrequency, c);
    if (c == 0 || !at)
        return c == '\t' || c == '\n' ? 200 : 0;
    return 120 - static_cast<int>(at - byFrequency);
}

bool HaveAvx2()
{
    static bool const have = __builtin_cpu_supports("avx2");
    return have;
}

} // namespace

LiteralFinder::LiteralFinder(std::string literal, bool caseless) : m_literal(std::move(literal)), m_caseless(caseless)
{
    // The two rarest bytes at different offsets (one byte: both the same).
    size_t rarest = 0;
    for (size_t i = 1; i < m_literal.size(); ++i)
        if (Commonness(static_cast<unsigned char>(m_literal[i])) < Commonness(static_cast<unsigned char>(m_literal[rarest])))
            rarest = i;
    size_t next = rarest == 0 && m_literal.size() > 1 ? 1 : 0;
    for (size_t i = 0; i < m_literal.size(); ++i)
        if (i != rarest && Commonness(static_cast<unsigned char>(m_literal[i])) <
                               Commonness(static_cast<unsigned char>(m_literal[next])))
            next = i;
    m_first = std::min(rarest, next);
    m_second = std::max(rarest, next);
    if (m_literal.size() == 1)
        m_first = m_second = 0;
    m_firstByte = static_cast<unsigned char>(m_literal[m_first]);
    m_secondByte = static_cast<unsigned char>(m_literal[m_second]);
    m_firstFold = caseless && IsAsciiLetter(m_firstByte) ? 0x20 : 0;
    m_secondFold = caseless && IsAsciiLetter(m_secondByte) ? 0x20 : 0;
}

bool LiteralFinder::MatchesAt(char const *at) const
{
    if (!m_caseless)
        return std::memcmp(at, m_literal.data(), m_literal.size()) == 0;
    for (size_t i = 0; i < m_literal.size(); ++i) {
        unsigned char const c = static_cast<unsigned char>(at[i]);
        unsigned char const want = static_cast<unsigned char>(m_literal[i]);
        if (c != want && !(IsAsciiLetter(want) && (c | 0x20) == want))
            return false;
    }
    return true;
}

size_t LiteralFinder::FindScalar(char const *data, size_t size, size_t from) const
{
    size_t const length = m_literal.size();
    for (size_t at = from; at + length <= size; ++at) {
        unsigned char const a = static_cast<unsigned char>(data[at + m_first]);
        if ((a | m_firstFold) == m_firstByte && MatchesAt(data + at))
            return at;
    }
    return size;
}

namespace {

__attribute__((target("avx2"))) size_t FindAvx2(char const *data, size_t size, size_t from, size_t length,
                                                 size_t first, size_t second, unsigned char firstByte,
                                                 unsigned char secondByte, unsigned char firstFold,
                                                 unsigned char secondFold, LiteralFinder const &finder,
                                                 bool (*matches)(LiteralFinder const &, char const *), size_t *at)
{
    __m256i const wantFirst = _mm256_set1_epi8(static_cast<char>(firstByte));
    __m256i const wantSecond = _mm256_set1_epi8(static_cast<char>(secondByte));
    __m256i const foldFirst = _mm256_set1_epi8(static_cast<char>(firstFold));
    __m256i const foldSecond = _mm256_set1_epi8(static_cast<char>(secondFold));
    size_t pos = from;
    for (; pos + length + 32 <= size + 1 && pos + second + 32 <= size; pos += 32) {
        __m256i const a = _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<__m256i const *>(data + pos + first)), foldFirst);
        __m256i const b = _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<__m256i const *>(data + pos + second)), foldSecond);
        unsigned mask = static_cast<unsigned>(
            _mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpeq_epi8(a, wantFirst), _mm256_cmpeq_epi8(b, wantSecond))));
        while (mask) {
            size_t const candidate = pos + static_cast<size_t>(__builtin_ctz(mask));
            if (candidate + length <= size && matches(finder, data + candidate)) {
                *at = candidate;
                return candidate;
            }
            mask &= mask - 1;
        }
    }
    return pos;
}

size_t FindSse2(char const *data, size_t size, size_t from, size_t length, size_t first, size_t second,
                unsigned char firstByte, unsigned char secondByte, unsigned char firstFold, unsigned char secondFold,
                LiteralFinder const &finder, bool (*matches)(LiteralFinder const &, char const *), size_t *at)
{
    __m128i const wantFirst = _mm_set1_epi8(static_cast<char>(firstByte));
    __m128i const wantSecond = _mm_set1_epi8(static_cast<char>(secondByte));
    __m128i const foldFirst = _mm_set1_epi8(static_cast<char>(firstFold));
    __m128i const foldSecond = _mm_set1_epi8(static_cast<char>(secondFold));
    size_t pos = from;
    for (; pos + length + 16 <= size + 1 && pos + second + 16 <= size; pos += 16) {
        __m128i const a = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<__m128i const *>(data + pos + first)), foldFirst);
        __m128i const b = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<__m128i const *>(data + pos + second)), foldSecond);
        unsigned mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, wantFirst), _mm_cmpeq_epi8(b, wantSecond))));
        while (mask) {
            size_t const candidate = pos + static_cast<size_t>(__builtin_ctz(mask));
            if (candidate + length <= size && matches(finder, data + candidate)) {
                *at = candidate;
                return candidate;
            }
            mask &= mask - 1;
        }
    }
    return pos;
}

} // namespace

size_t LiteralFinder::Find(char const *data, size_t size, size_t from) const
{
    if (m_literal.empty() || from >= size || size - from < m_literal.size())
        return size;
    auto const matches = [](LiteralFinder const &finder, char const *at) { return finder.MatchesAt(at); };
    size_t found = size;
    size_t const scanned = (HaveAvx2() ? FindAvx2 : FindSse2)(data, size, from, m_literal.size(), m_first, m_second,
                                                              m_firstByte, m_secondByte, m_firstFold, m_secondFold,
                                                              *this, matches, &found);
    if (found != size)
        return found;
    return FindScalar(data, size, scanned);
}

LiteralSetFinder::LiteralSetFinder(RequiredLiterals const &literals)
{
    for (std::string const &literal : literals.anyOf)
        m_finders.emplace_back(literal, literals.caseless);
    m_next.assign(m_finders.size(), 0);
}

void LiteralSetFinder::Reset()
{
    m_fresh = true;
}

size_t LiteralSetFinder::Find(char const *data, size_t size, size_t from)
{
    size_t best = size;
    for (size_t i = 0; i < m_finders.size(); ++i) {
        if (m_fresh || m_next[i] < from)
            m_next[i] = m_finders[i].Find(data, size, from);
        best = std::min(best, m_next[i]);
    }
    m_fresh = false;
    return best;
}

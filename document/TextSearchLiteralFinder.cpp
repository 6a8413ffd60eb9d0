/*
 * Finds the first place where a literal, or any of several, occurs in a buffer, and returns the
 * buffer's size when there is none. The constructor picks two filter bytes; Find gives them to a
 * loop over blocks of 32 or 16 bytes, depending on the processor, which keeps the positions where
 * both agree and has MatchesAt compare the whole literal there. FindScalar then checks the tail
 * that no longer fills a block. LiteralSetFinder runs one finder per literal and remembers where
 * each last hit, so a new text needs a Reset before its first Find.
 */
#include "document/TextSearchLiterals.h"

#include <algorithm>
#include <cstring>
#include <immintrin.h>

namespace {

// How often a byte turns up in source text, roughly: the rarest two of a literal are the
// ones compared first.
int Commonness(unsigned char c)
{
    // The further left a byte stands, the more common it counts: a space scores 120, "e" 119 and
    // "x" 89. A capital gets half its small letter's score, so "E" is 119 / 2 = 59.
    static char const *const byFrequency = " etaonisrlhdcupmf_gyb.,;()=wvk\"x*/-'01{}2[]>:3<#jq&45z+86!79|%\\?@$^`~";
    if (c >= 'A' && c <= 'Z')
        return Commonness(static_cast<unsigned char>(c | 0x20)) / 2;
    char const *at = std::strchr(byFrequency, c);
    // strchr also finds the terminating zero, hence the separate test for c == 0. Bytes outside
    // the table score 0 and are preferred as filters; tab and line break score 200 and are taken
    // last.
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
    // Must start at an offset other than rarest, or the loop below could never beat it. For "text"
    // the rarest is "x" at 2 and next stays at the first "t", which gives the offsets 0 and 2.
    size_t next = rarest == 0 && m_literal.size() > 1 ? 1 : 0;
    for (size_t i = 0; i < m_literal.size(); ++i)
        if (i != rarest && Commonness(static_cast<unsigned char>(m_literal[i])) <
                               Commonness(static_cast<unsigned char>(m_literal[next])))
            next = i;
    // Kept in text order, so a block that fits at m_second also fits at m_first.
    m_first = std::min(rarest, next);
    m_second = std::max(rarest, next);
    if (m_literal.size() == 1)
        m_first = m_second = 0;
    m_firstByte = static_cast<unsigned char>(m_literal[m_first]);
    m_secondByte = static_cast<unsigned char>(m_literal[m_second]);
    // Only letters are folded: or'ing 0x20 into other bytes would make different characters
    // compare equal. The literal must already be in lower case, since a folded text byte never
    // equals a capital.
    m_firstFold = caseless && IsAsciiLetter(m_firstByte) ? 0x20 : 0;
    m_secondFold = caseless && IsAsciiLetter(m_secondByte) ? 0x20 : 0;
}

// Reads as many bytes as the literal has without checking a bound, so the callers first make sure
// that they lie inside the text.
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

// What a vector pass compares: the literal's two filter bytes at their offsets, each byte
// of the text or'ed with its fold (0x20 turns an ASCII capital to lower case) first.
struct FilterBytes {
    size_t length, first, second;
    unsigned char firstByte, secondByte, firstFold, secondFold;
};

using MatchesAtFunction = bool (*)(LiteralFinder const &, char const *);

// 32 bytes a step.
class Avx2Block {
public:
    static constexpr size_t kWidth = 32;

    // The target attribute limits AVX2 instructions to the functions that carry it, so the block
    // may be built and used only after HaveAvx2 has returned true.
    __attribute__((target("avx2"))) explicit Avx2Block(FilterBytes const &filter)
        : m_wantFirst(_mm256_set1_epi8(static_cast<char>(filter.firstByte))),
          m_wantSecond(_mm256_set1_epi8(static_cast<char>(filter.secondByte))),
          m_foldFirst(_mm256_set1_epi8(static_cast<char>(filter.firstFold))),
          m_foldSecond(_mm256_set1_epi8(static_cast<char>(filter.secondFold)))
    {
    }

    // Bit i: the bytes at first + i and second + i are the filter bytes.
    __attribute__((target("avx2"))) unsigned Candidates(char const *first, char const *second) const
    {
        __m256i const a = _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<__m256i const *>(first)), m_foldFirst);
        __m256i const b = _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<__m256i const *>(second)), m_foldSecond);
        return static_cast<unsigned>(
            _mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpeq_epi8(a, m_wantFirst), _mm256_cmpeq_epi8(b, m_wantSecond))));
    }

private:
    __m256i m_wantFirst, m_wantSecond, m_foldFirst, m_foldSecond;
};

// 16 bytes a step, on every x86-64.
class Sse2Block {
public:
    static constexpr size_t kWidth = 16;

    explicit Sse2Block(FilterBytes const &filter)
        : m_wantFirst(_mm_set1_epi8(static_cast<char>(filter.firstByte))),
          m_wantSecond(_mm_set1_epi8(static_cast<char>(filter.secondByte))),
          m_foldFirst(_mm_set1_epi8(static_cast<char>(filter.firstFold))),
          m_foldSecond(_mm_set1_epi8(static_cast<char>(filter.secondFold)))
    {
    }

    unsigned Candidates(char const *first, char const *second) const
    {
        __m128i const a = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<__m128i const *>(first)), m_foldFirst);
        __m128i const b = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<__m128i const *>(second)), m_foldSecond);
        return static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, m_wantFirst), _mm_cmpeq_epi8(b, m_wantSecond))));
    }

private:
    __m128i m_wantFirst, m_wantSecond, m_foldFirst, m_foldSecond;
};

// Steps a block at a time while whole blocks fit, checking each candidate in full. Returns
// where the steps stopped (the scalar loop does the rest); *at is set to a match found.
// It is flattened into a caller compiled for Block's instructions.
template <typename Block>
size_t FindInBlocks(char const *data, size_t size, size_t from, FilterBytes const filter, LiteralFinder const &finder,
                    MatchesAtFunction matches, size_t *at)
{
    Block const block(filter);
    size_t const length = filter.length, first = filter.first, second = filter.second;
    size_t pos = from;
    // The last start in a block, pos + kWidth - 1, must still leave room for the whole literal.
    // With size 100, length 4 and width 32 the blocks start at 0, 32 and 64, and the scalar loop
    // takes over at 96.
    for (; pos + length + Block::kWidth <= size + 1 && pos + second + Block::kWidth <= size; pos += Block::kWidth) {
        unsigned mask = block.Candidates(data + pos + first, data + pos + second);
        while (mask) {
            // The lowest set bit is the leftmost candidate, so the first one that matches in full
            // is the first occurrence.
            size_t const candidate = pos + static_cast<size_t>(__builtin_ctz(mask));
            if (candidate + length <= size && matches(finder, data + candidate)) {
                *at = candidate;
                return candidate;
            }
            // Clears the lowest set bit, which moves on to the next candidate to the right.
            mask &= mask - 1;
        }
    }
    return pos;
}

__attribute__((target("avx2"), flatten)) size_t FindAvx2(char const *data, size_t size, size_t from,
                                                          FilterBytes filter, LiteralFinder const &finder,
                                                          MatchesAtFunction matches, size_t *at)
{
    return FindInBlocks<Avx2Block>(data, size, from, filter, finder, matches, at);
}

__attribute__((flatten)) size_t FindSse2(char const *data, size_t size, size_t from, FilterBytes filter,
                                         LiteralFinder const &finder, MatchesAtFunction matches, size_t *at)
{
    return FindInBlocks<Sse2Block>(data, size, from, filter, finder, matches, at);
}

} // namespace

size_t LiteralFinder::Find(char const *data, size_t size, size_t from) const
{
    // The order matters: size - from is computed only once from is known to be below size, so it
    // cannot wrap around.
    if (m_literal.empty() || from >= size || size - from < m_literal.size())
        return size;
    // MatchesAt is private; a lambda made inside a member may call it, and passes that access on
    // to the free block functions.
    auto const matches = [](LiteralFinder const &finder, char const *at) { return finder.MatchesAt(at); };
    FilterBytes const filter{m_literal.size(), m_first, m_second, m_firstByte, m_secondByte, m_firstFold, m_secondFold};
    size_t found = size;
    size_t const scanned = (HaveAvx2() ? FindAvx2 : FindSse2)(data, size, from, filter, *this, matches, &found);
    // A real match begins before size, because the literal is not empty, so size can stand for
    // "nothing found".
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

// The old positions may stay in m_next, because the next Find overwrites them all while m_fresh is
// set.
void LiteralSetFinder::Reset()
{
    m_fresh = true;
}

size_t LiteralSetFinder::Find(char const *data, size_t size, size_t from)
{
    size_t best = size;
    for (size_t i = 0; i < m_finders.size(); ++i) {
        // A hit at or after from is still the next one and is kept. With hits at 5 and 40, a call
        // from 10 searches again only for the first literal; one that was not found stays at size
        // and costs nothing more.
        if (m_fresh || m_next[i] < from)
            m_next[i] = m_finders[i].Find(data, size, from);
        best = std::min(best, m_next[i]);
    }
    m_fresh = false;
    return best;
}

// Finds the line feeds of a block of text one after another, looking at 64 bytes at a
// time: a file of short lines costs a few instructions a line instead of a call of
// memchr for each one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

class LineFeedFinder {
public:
    LineFeedFinder(char const *text, size_t end) : m_text(text), m_end(end) {}

    // The first line feed at or after `from`, or the end when there is none.
    size_t Next(size_t from)
    {
#if defined(__SSE2__)
        while (from < m_end) {
            if (!m_loaded || from < m_base || from >= m_base + 64)
                Load(from);
            uint64_t const bits = m_mask & (~uint64_t(0) << (from - m_base));
            if (bits)
                return m_base + static_cast<size_t>(__builtin_ctzll(bits));
            from = m_base + 64;
        }
        return m_end;
#else
        if (from >= m_end)
            return m_end;
        void const *found = std::memchr(m_text + from, '\n', m_end - from);
        return found ? static_cast<size_t>(static_cast<char const *>(found) - m_text) : m_end;
#endif
    }

    // The starts of the lines after the line feeds from `from` on (each feed's place + 1),
    // at most `count` of them, into out, which has room for count + 8. crlfs counts the
    // feeds with a carriage return just before them (after `from`), lastCrlf tells of the
    // last one. Returns how many were found. A window's feeds are written without a branch
    // on how many there are, which a file of lines of random length would mispredict.
    size_t CollectLineStarts(size_t from, size_t count, uint32_t *out, uint32_t &crlfs, bool &lastCrlf)
    {
        size_t done = 0;
#if defined(__SSE2__)
        uint64_t carriageBefore = 0; // a return at the last byte of the window before
        uint64_t lastFeeds = 0, lastAfterReturn = 0;
        while (done < count && from < m_end) {
            uint64_t const returns = Load(from, true);
            uint64_t const afterReturn = (returns << 1) | carriageBefore;
            carriageBefore = returns >> 63;
            uint64_t bits = m_mask;
            if (!bits) {
                from = m_base + 64;
                continue;
            }
            size_t const found = BitCount(bits);
            uint32_t *at = out + done;
            uint32_t const start = static_cast<uint32_t>(m_base + 1);
            if (done + found > count) {
                // The last few that fit.
                for (; done < count; bits &= bits - 1)
                    out[done++] = start + static_cast<uint32_t>(__builtin_ctzll(bits));
                lastFeeds = m_mask & ~bits;
                lastAfterReturn = afterReturn;
                if (lastFeeds & afterReturn)
                    crlfs += BitCount(lastFeeds & afterReturn);
                break;
            }
            // Four places at once, the unused ones overwritten later (a zero mask gives 63).
            for (;;) {
                for (int k = 0; k < 4; ++k) {
                    at[k] = start + static_cast<uint32_t>(__builtin_ctzll(bits | (uint64_t(1) << 63)));
                    bits &= bits - 1;
                }
                if (!bits)
                    break;
                at += 4;
            }
            done += found;
            if (m_mask & afterReturn)
                crlfs += BitCount(m_mask & afterReturn);
            lastFeeds = m_mask;
            lastAfterReturn = afterReturn;
            from = m_base + 64;
        }
        if (lastFeeds)
            lastCrlf = ((lastAfterReturn >> (63 - __builtin_clzll(lastFeeds))) & 1) != 0;
#else
        for (size_t end, start = from; done < count && (end = Next(from)) < m_end; from = end + 1) {
            lastCrlf = end > start && m_text[end - 1] == '\r';
            crlfs += lastCrlf;
            out[done++] = static_cast<uint32_t>(end + 1);
        }
#endif
        return done;
    }

private:
    // Without a popcount instruction in the target the builtin is a library call.
    static uint32_t BitCount(uint64_t x)
    {
        x -= (x >> 1) & 0x5555555555555555ull;
        x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
        x = (x + (x >> 4)) & 0x0f0f0f0f0f0f0f0full;
        return static_cast<uint32_t>((x * 0x0101010101010101ull) >> 56);
    }

#if defined(__SSE2__)
    // The line feeds of the 64 bytes from base on (fewer at the end) as bits; the
    // carriage returns among them as the result, when asked for.
    uint64_t Load(size_t base, bool returns = false)
    {
        m_base = base;
        m_loaded = true;
        m_mask = 0;
        uint64_t found = 0;
        if (base + 64 <= m_end) {
            __m128i const feed = _mm_set1_epi8('\n');
            __m128i const carriage = _mm_set1_epi8('\r');
            auto const *at = reinterpret_cast<__m128i const *>(m_text + base);
            __m128i const b0 = _mm_loadu_si128(at), b1 = _mm_loadu_si128(at + 1);
            __m128i const b2 = _mm_loadu_si128(at + 2), b3 = _mm_loadu_si128(at + 3);
            auto bitsOf = [](__m128i bytes, __m128i c) {
                return uint64_t(static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, c))));
            };
            m_mask = bitsOf(b0, feed) | bitsOf(b1, feed) << 16 | bitsOf(b2, feed) << 32 | bitsOf(b3, feed) << 48;
            if (returns)
                found = bitsOf(b0, carriage) | bitsOf(b1, carriage) << 16 | bitsOf(b2, carriage) << 32 |
                        bitsOf(b3, carriage) << 48;
            return found;
        }
        for (size_t i = base; i < m_end; ++i) {
            if (m_text[i] == '\n')
                m_mask |= uint64_t(1) << (i - base);
            else if (m_text[i] == '\r')
                found |= uint64_t(1) << (i - base);
        }
        return found;
    }

    size_t m_base = 0;
    uint64_t m_mask = 0;
    bool m_loaded = false;
#endif
    char const *m_text;
    size_t m_end;
};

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

private:
#if defined(__SSE2__)
    // The line feeds of the 64 bytes from base on (fewer at the end) as bits.
    void Load(size_t base)
    {
        m_base = base;
        m_loaded = true;
        m_mask = 0;
        if (base + 64 <= m_end) {
            __m128i const feed = _mm_set1_epi8('\n');
            for (int part = 0; part < 4; ++part) {
                __m128i const bytes = _mm_loadu_si128(reinterpret_cast<__m128i const *>(m_text + base + 16 * part));
                uint64_t const bits = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, feed)));
                m_mask |= bits << (16 * part);
            }
            return;
        }
        for (size_t i = base; i < m_end; ++i)
            if (m_text[i] == '\n')
                m_mask |= uint64_t(1) << (i - base);
    }

    size_t m_base = 0;
    uint64_t m_mask = 0;
    bool m_loaded = false;
#endif
    char const *m_text;
    size_t m_end;
};

/*
 * Finds line starts by running the shared window walk with either the AVX2 or the baseline way of
 * reading 64 bytes, chosen at run time. Both ways give the walk the same bits, so the choice
 * affects speed and not the result.
 */
#include "document/LineStarts.h"

#include "document/LineStartsWalk.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

struct Sse2Windows {
    // Adds bits to feeds and returns without clearing them, so the caller must pass zeros, as
    // WalkLineStarts does.
    static void Bits(char const *at, uint64_t &feeds, uint64_t &returns)
    {
#if defined(__SSE2__)
        __m128i const feed = _mm_set1_epi8('\n');
        __m128i const carriage = _mm_set1_epi8('\r');
        auto const *parts = reinterpret_cast<__m128i const *>(at);
        for (int part = 0; part < 4; ++part) {
            __m128i const bytes = _mm_loadu_si128(parts + part);
            // Each 16-byte part yields 16 bits, widened before the shift because it goes up to 48.
            // Byte 5 of part 2 becomes bit 37.
            feeds |= uint64_t(static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, feed)))) << (16 * part);
            returns |= uint64_t(static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, carriage))))
                       << (16 * part);
        }
#else
        for (unsigned i = 0; i < 64; ++i) {
            feeds |= uint64_t(at[i] == '\n') << i;
            returns |= uint64_t(at[i] == '\r') << i;
        }
#endif
    }

    // Without a popcount instruction in the target the builtin is a library call.
    static size_t Count(uint64_t x)
    {
        // Sums bits in pairs, then fours, then bytes; the multiplication gathers the eight byte
        // sums in the top byte. For 0xff the steps give 0xaa, 0x44, 0x08, so 8.
        x -= (x >> 1) & 0x5555555555555555ull;
        x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
        x = (x + (x >> 4)) & 0x0f0f0f0f0f0f0f0full;
        return static_cast<size_t>((x * 0x0101010101010101ull) >> 56);
    }
};

} // namespace

bool HasAvx2()
{
#if defined(__x86_64__)
    // Popcnt and bmi are asked for too, because the AVX2 file is compiled with all three.
    static bool const has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") &&
                            __builtin_cpu_supports("bmi");
    return has;
#else
    return false;
#endif
}

LineStartsFound CollectLineStartsSse2(char const *text, size_t end, size_t from, size_t count, uint32_t *out)
{
    return WalkLineStarts<Sse2Windows>(text, end, from, count, out);
}

LineStartsFound CollectLineStarts(char const *text, size_t end, size_t from, size_t count, uint32_t *out)
{
    if (HasAvx2())
        return CollectLineStartsAvx2(text, end, from, count, out);
    return CollectLineStartsSse2(text, end, from, count, out);
}

// The AVX2 way of CollectLineStarts: this file alone is compiled for AVX2, and only called
// where the processor has it.
#include "document/LineStarts.h"

#if defined(__x86_64__)
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,popcnt,bmi"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,popcnt,bmi")
#endif

#include "document/LineStartsWalk.h"

#include <immintrin.h>

namespace {

// Has to stay between the target push and pop, which allow the AVX2 intrinsics here. Being a type
// of its own, it also gives the walk a separate instantiation, so no AVX2 code ends up in the
// baseline one.
struct Avx2Windows {
    static void Bits(char const *at, uint64_t &feeds, uint64_t &returns)
    {
        __m256i const feed = _mm256_set1_epi8('\n');
        __m256i const carriage = _mm256_set1_epi8('\r');
        __m256i const low = _mm256_loadu_si256(reinterpret_cast<__m256i const *>(at));
        __m256i const high = _mm256_loadu_si256(reinterpret_cast<__m256i const *>(at + 32));
        auto bits = [](__m256i bytes, __m256i c) {
            // The mask comes as a signed int. Without the step through uint32_t, a match at byte
            // 31 would extend its sign and set the upper 32 bits as well.
            return uint64_t(static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, c))));
        };
        // Byte 40 of the window is bit 8 of the high half and lands on bit 40.
        feeds = bits(low, feed) | bits(high, feed) << 32;
        returns = bits(low, carriage) | bits(high, carriage) << 32;
    }

    static size_t Count(uint64_t x) { return static_cast<size_t>(__builtin_popcountll(x)); }
};

} // namespace

LineStartsFound CollectLineStartsAvx2(char const *text, size_t end, size_t from, size_t count, uint32_t *out)
{
    return WalkLineStarts<Avx2Windows>(text, end, from, count, out);
}

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#else
// Defined on other processors too, so that the call in CollectLineStarts still links.
LineStartsFound CollectLineStartsAvx2(char const *text, size_t end, size_t from, size_t count, uint32_t *out)
{
    return CollectLineStartsSse2(text, end, from, count, out); // never chosen: HasAvx2 says no
}
#endif

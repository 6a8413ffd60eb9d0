// The walk over the windows behind CollectLineStarts, for a Windows type that gives the
// feed and return bits of 64 bytes (Bits) and counts bits (Count). Included only by the
// files that instantiate it, each with a Windows type of its own.
#pragma once

#include "document/LineStarts.h"

template <typename Windows>
inline LineStartsFound WalkLineStarts(char const *text, size_t end, size_t from, size_t count, uint32_t *out)
{
    LineStartsFound result;
    size_t done = 0;
    uint64_t carriageBefore = 0; // a return at the last byte of the window before
    uint64_t lastFeeds = 0, lastAfterReturn = 0;
    while (done < count && from < end) {
        uint64_t feeds = 0, returns = 0;
        if (from + 64 <= end) {
            Windows::Bits(text + from, feeds, returns);
        } else {
            for (size_t i = from; i < end; ++i) {
                feeds |= uint64_t(text[i] == '\n') << (i - from);
                returns |= uint64_t(text[i] == '\r') << (i - from);
            }
        }
        uint64_t const afterReturn = (returns << 1) | carriageBefore;
        carriageBefore = returns >> 63;
        if (feeds) {
            size_t const found = Windows::Count(feeds);
            uint32_t const start = static_cast<uint32_t>(from + 1);
            uint64_t bits = feeds;
            if (done + found > count) {
                // The last few that fit.
                for (; done < count; bits &= bits - 1)
                    out[done++] = start + static_cast<uint32_t>(__builtin_ctzll(bits));
                feeds &= ~bits;
            } else {
                // Four places at once, the unused ones overwritten later (no bit gives 63).
                for (uint32_t *at = out + done;; at += 4) {
                    for (int k = 0; k < 4; ++k) {
                        at[k] = start + static_cast<uint32_t>(__builtin_ctzll(bits | (uint64_t(1) << 63)));
                        bits &= bits - 1;
                    }
                    if (!bits)
                        break;
                }
                done += found;
            }
            if (feeds & afterReturn)
                result.crlfs += static_cast<uint32_t>(Windows::Count(feeds & afterReturn));
            lastFeeds = feeds;
            lastAfterReturn = afterReturn;
        }
        from += 64;
    }
    if (lastFeeds)
        result.lastCrlf = ((lastAfterReturn >> (63 - __builtin_clzll(lastFeeds))) & 1) != 0;
    result.count = done;
    return result;
}

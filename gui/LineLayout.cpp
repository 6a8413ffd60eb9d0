/*
 * Divides a length among slots in whole pixels. LayOutLine gets the room left by fixed slots and
 * gaps from StretchSpace, adds up the weights, then places the slots in one pass.
 */
#include "gui/LineLayout.h"

#include <algorithm>
#include <cstdint>

int StretchSpace(std::span<LineSlot const> slots, int length, int gap)
{
    // Every visible slot takes off a gap below, one more than lie between them, so one is added
    // first. Length 100, gap 4, two fixed slots of 20 and a stretching one: 104 - 12 - 40 = 52.
    std::int64_t free = std::int64_t(std::max(length, 0)) + gap;
    for (LineSlot const &slot : slots) {
        if (!slot.visible)
            continue;
        free -= gap;
        if (!slot.stretching)
            free -= std::max(slot.preferred, 0);
    }
    return int(std::clamp<std::int64_t>(free, -0x40000000, 0x40000000));
}

void LayOutLine(std::span<LineSlot const> slots, int start, int length, int gap, std::span<LineSpan> spans)
{
    int const share = std::max(StretchSpace(slots, length, gap), 0);
    std::int64_t weightSum = 0;
    int stretchingCount = 0;
    for (LineSlot const &slot : slots)
        if (slot.visible && slot.stretching) {
            weightSum += std::max(slot.preferred, 0);
            ++stretchingCount;
        }

    // Each stretching slot ends where its running share of the weights ends, rounded, so
    // that the rounding never opens a hole or an overlap between them.
    std::int64_t weightSoFar = 0;
    int countSoFar = 0;
    int sharedSoFar = 0;
    int const end = start + std::max(length, 0);
    int x = start;
    for (std::size_t i = 0; i < slots.size() && i < spans.size(); ++i) {
        LineSlot const &slot = slots[i];
        if (!slot.visible) {
            spans[i] = {start, 0};
            continue;
        }
        int size = std::max(slot.preferred, 0);
        if (slot.stretching) {
            weightSoFar += std::max(slot.preferred, 0);
            ++countSoFar;
            // Three equal weights of 1 sharing 100 end at 33, 67 and 100, giving sizes 33, 34 and
            // 33.
            std::int64_t const shared = weightSum > 0
                                            ? (weightSoFar * share + weightSum / 2) / weightSum
                                            : (std::int64_t(countSoFar) * share + stretchingCount / 2) / stretchingCount;
            size = int(shared) - sharedSoFar;
            sharedSoFar = int(shared);
        }
        // A gap may carry x past the end; pulling it back keeps the remaining length from going
        // negative.
        x = std::min(x, end);
        size = std::min(size, end - x);
        spans[i] = {x, size};
        x += size + gap;
    }
}

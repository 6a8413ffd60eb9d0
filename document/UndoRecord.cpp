/*
 * Keeps a run of characters that can grow at both ends, first in a small inline array and then in
 * a malloc buffer. The characters lie between m_begin and m_end, with free room on either side.
 * Adding at either end uses that room, then slides inline text if it can, and otherwise goes
 * through Grow, which alone allocates. The two free functions reverse bytes quickly and advise the
 * kernel on big buffers.
 */
#include "document/UndoRecord.h"

#include "foundation/Diagnostics.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/mman.h>
#include <utility>

// Histories hold hundreds of thousands of records: keep them small.
static_assert(sizeof(UndoRecord) <= 40, "UndoRecord grew");

UndoChars::~UndoChars()
{
    if (!IsInline())
        std::free(m_heap);
}

UndoChars::UndoChars(UndoChars &&other) noexcept
    : m_begin(other.m_begin), m_end(other.m_end), m_capacity(other.m_capacity)
{
    std::memcpy(m_inline, other.m_inline, kInlineSize); // copies the pointer too
    // Empty and inline again, so the source's destructor does not free the buffer that now belongs
    // here.
    other.m_begin = other.m_end = 0;
    other.m_capacity = kInlineSize;
}

UndoChars &UndoChars::operator=(UndoChars &&other) noexcept
{
    // Without this check a self-move would free the buffer and then take it over.
    if (this != &other) {
        this->~UndoChars();
        new (this) UndoChars(std::move(other));
    }
    return *this;
}

void UndoChars::Grow(uint32_t frontRoom, uint32_t backRoom)
{
    uint32_t const size = m_end - m_begin;
    // Summed in 64 bits, so that an oversized request is caught instead of wrapping to a small
    // one.
    uint64_t const wanted = uint64_t(frontRoom) + size + backRoom;
    ReleaseAssert(wanted < UINT32_MAX, "Undo record too large");
    uint32_t const capacity = static_cast<uint32_t>(wanted);
    char *buffer = static_cast<char *>(std::malloc(capacity));
    ReleaseAssert(buffer != nullptr, "Out of memory (%u bytes)", capacity);
    AskForHugePages(buffer, capacity);
    // Copy before m_heap is set: the pointer shares its storage with the inline characters and
    // would overwrite them.
    std::memcpy(buffer + frontRoom, Data() + m_begin, size);
    if (!IsInline())
        std::free(m_heap);
    m_heap = buffer;
    m_capacity = capacity;
    m_begin = frontRoom;
    m_end = frontRoom + size;
}

void UndoChars::PushBack(char c)
{
    if (m_end == m_capacity) {
        uint32_t const size = m_end - m_begin;
        if (IsInline() && m_begin > 0) {
            // Slide within the inline room before leaving it.
            std::memmove(m_inline, m_inline + m_begin, size);
            m_begin = 0;
            m_end = size;
        } else {
            // The back room is at least the current size, so repeated appends cost constant time
            // on average: 100 full bytes with m_begin 0 become a capacity of 200. Spare front room
            // is kept only up to half the size.
            Grow(std::min<uint32_t>(m_begin, size / 2), std::max<uint32_t>(size, 8));
        }
    }
    Data()[m_end++] = c;
}

void UndoChars::PushFront(char c)
{
    if (m_begin == 0) {
        uint32_t const size = m_end - m_begin;
        if (IsInline() && m_end < m_capacity) {
            // Moves the text against the end, so all the free inline room lies in front.
            uint32_t const shift = m_capacity - m_end;
            std::memmove(m_inline + shift, m_inline, size);
            m_begin += shift;
            m_end += shift;
        } else {
            Grow(std::max<uint32_t>(size, 8), std::min<uint32_t>(m_capacity - m_end, size / 2));
        }
    }
    Data()[--m_begin] = c;
}

void UndoChars::Reserve(size_t count)
{
    if (m_capacity - m_end >= count)
        return;
    uint32_t const size = m_end - m_begin;
    ReleaseAssert(count < UINT32_MAX, "Undo record too large");
    Grow(std::min<uint32_t>(m_begin, size / 2), std::max<uint32_t>(static_cast<uint32_t>(count), size));
}

void UndoChars::PushBackReversed(std::string_view text)
{
    if (text.empty())
        return;
    Reserve(text.size());
    CopyReversed(text, Data() + m_end);
    m_end += static_cast<uint32_t>(text.size());
}

void UndoChars::Append(std::string_view text)
{
    if (text.empty())
        return;
    Reserve(text.size());
    std::memcpy(Data() + m_end, text.data(), text.size());
    m_end += static_cast<uint32_t>(text.size());
}

void CopyReversed(std::string_view text, char *to)
{
    // Eight bytes at a time, each word with its bytes swapped: a deletion of a whole big
    // file goes through here.
    size_t const size = text.size();
    char const *from = text.data() + size;
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        uint64_t word;
        // For "abcdefghij" the first word is "cdefghij", stored as "jihgfedc"; the loop below then
        // adds "b" and "a".
        std::memcpy(&word, from - i - 8, 8);
        word = __builtin_bswap64(word);
        std::memcpy(to + i, &word, 8);
    }
    for (; i < size; ++i)
        to[i] = from[-1 - static_cast<long>(i)];
}

void AskForHugePages(void *memory, size_t size)
{
    // Big buffers (the record of a deletion of a whole file) are filled at once: with huge
    // pages that costs a few hundred page faults instead of tens of thousands.
    constexpr size_t kHugePage = 2 * 1024 * 1024;
    if (size < 4 * kHugePage)
        return;
    // Start rounded up and end down, so the advice covers only whole huge pages inside the buffer.
    uintptr_t const begin = (reinterpret_cast<uintptr_t>(memory) + kHugePage - 1) & ~(kHugePage - 1);
    uintptr_t const end = (reinterpret_cast<uintptr_t>(memory) + size) & ~(kHugePage - 1);
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
}

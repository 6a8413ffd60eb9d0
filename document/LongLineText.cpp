/*
 * Holds one long line in a malloc buffer with free room at both ends, the text starting at
 * m_front. Insert and Erase move the shorter side, shifting m_front when that is the head, and
 * Grow replaces the buffer when the chosen side lacks room. A view taken from Text does not
 * survive an edit.
 */
#include "document/LongLineText.h"

#include "foundation/Diagnostics.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// The room on each side: a share of the line, so that the copy of the whole line a new
// buffer costs comes once per that many bytes typed.
constexpr size_t kMinimumRoom = 64 * 1024;
// The share exceeds the minimum from 1 MiB on: a 16 MiB line gets 1 MiB on each side.
constexpr size_t kRoomShare = 16;

size_t RoomFor(size_t length)
{
    return std::max(kMinimumRoom, length / kRoomShare);
}

char *Allocate(size_t size)
{
    auto *bytes = static_cast<char *>(std::malloc(size));
    ReleaseAssert(bytes != nullptr, "Out of memory (%zu bytes)", size);
    return bytes;
}

} // namespace

LongLineText::LongLineText(std::string_view text)
{
    size_t const room = RoomFor(text.size());
    m_capacity = text.size() + 2 * room;
    m_bytes = Allocate(m_capacity);
    m_front = room;
    m_length = text.size();
    if (!text.empty())
        std::memcpy(m_bytes + m_front, text.data(), text.size());
}

LongLineText::~LongLineText()
{
    std::free(m_bytes);
}

void LongLineText::Grow(size_t more)
{
    // Adding more to the room lets either side take the pending insertion and still keep its usual
    // reserve.
    size_t const room = RoomFor(m_length + more) + more;
    size_t const capacity = m_length + 2 * room;
    char *bytes = Allocate(capacity);
    std::memcpy(bytes + room, m_bytes + m_front, m_length);
    std::free(m_bytes);
    m_bytes = bytes;
    m_capacity = capacity;
    m_front = room;
}

void LongLineText::Insert(size_t at, std::string_view chars)
{
    size_t const count = chars.size();
    if (count == 0)
        return;
    // Needs at <= m_length, or the unsigned difference wraps. The characters must not lie in this
    // buffer, which is moved or freed before they are copied.
    bool const headIsShorter = at < m_length - at;
    if ((headIsShorter ? RoomBefore() : RoomAfter()) < count)
        Grow(count);
    // Taken after Grow, which may have replaced the buffer.
    char *text = m_bytes + m_front;
    if (headIsShorter) {
        std::memmove(text - count, text, at);
        m_front -= count;
        text -= count;
    } else {
        std::memmove(text + at + count, text + at, m_length - at);
    }
    std::memcpy(text + at, chars.data(), count);
    m_length += count;
}

void LongLineText::Erase(size_t at, size_t count)
{
    if (count == 0)
        return;
    char *text = m_bytes + m_front;
    // Needs at + count <= m_length. Erasing 3 of 10 bytes at 2 moves the 2 head bytes up rather
    // than the 5 tail bytes down.
    if (at < m_length - at - count) {
        std::memmove(text + count, text, at);
        m_front += count;
    } else {
        std::memmove(text + at, text + at + count, m_length - at - count);
    }
    m_length -= count;
}

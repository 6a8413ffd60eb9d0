/*
 * Edits a byte text held in one malloc'd buffer. Appending, inserting, deleting and replacing
 * check their arguments and then go through Splice, which moves the tail and leaves the choice of
 * buffer size to Resize. Assign and Release bypass both and set up a fresh buffer themselves.
 * Between calls the buffer is non-null, has room for m_capacity + 1 bytes and holds a zero at
 * m_length, so c_str() works on an empty text too.
 */
#include "foundation/StringBuilder.h"

#include "foundation/Diagnostics.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace {

// The extra byte is for the terminator, so capacities count text bytes only and a capacity of 0
// still gives a real buffer. The contents are uninitialised: the caller writes the text and its
// zero. Callers need no null check, since running out of memory ends in the abort at the latest.
char *AllocateBuffer(StringBuilder::Index characters)
{
    auto *buffer = static_cast<char *>(std::malloc(static_cast<size_t>(characters) + 1));
    ReleaseAssert(buffer != nullptr, "Ran out of memory in StringBuilder");
    if (!buffer)
        std::abort();
    return buffer;
}

StringBuilder::Index LengthOf(char const *text)
{
    return text ? static_cast<StringBuilder::Index>(std::strlen(text)) : 0;
}

} // namespace

StringBuilder::StringBuilder() : m_buffer(AllocateBuffer(0))
{
    m_buffer[0] = '\0';
}

StringBuilder::StringBuilder(char const *text) : StringBuilder(std::string_view(text ? text : ""))
{
}

// The capacity fits the text exactly and the reserve starts at 0. The copy constructor comes
// through here, so a copy does not inherit the reserve of its source.
StringBuilder::StringBuilder(std::string_view text)
    : m_buffer(AllocateBuffer(static_cast<Index>(text.size()))),
      m_length(static_cast<Index>(text.size())), m_capacity(m_length)
{
    std::memcpy(m_buffer, text.data(), text.size());
    m_buffer[m_length] = '\0';
}

StringBuilder::StringBuilder(StringBuilder const &other) : StringBuilder(other.View())
{
}

// Starts from a valid empty buffer and swaps it into the source, so the moved-from object can
// still be used and destroyed.
StringBuilder::StringBuilder(StringBuilder &&other) noexcept : StringBuilder()
{
    std::swap(m_buffer, other.m_buffer);
    std::swap(m_length, other.m_length);
    std::swap(m_capacity, other.m_capacity);
    std::swap(m_reserve, other.m_reserve);
}

StringBuilder &StringBuilder::operator=(StringBuilder const &other)
{
    if (this != &other)
        Assign(other.View());
    return *this;
}

// The source receives this object's old text, buffer and reserve, and frees that buffer when it is
// destroyed. Moving an object onto itself changes nothing.
StringBuilder &StringBuilder::operator=(StringBuilder &&other) noexcept
{
    std::swap(m_buffer, other.m_buffer);
    std::swap(m_length, other.m_length);
    std::swap(m_capacity, other.m_capacity);
    std::swap(m_reserve, other.m_reserve);
    return *this;
}

StringBuilder &StringBuilder::operator=(char const *text)
{
    Assign(text);
    return *this;
}

StringBuilder::~StringBuilder()
{
    std::free(m_buffer);
}

void StringBuilder::Assign(char const *text)
{
    Assign(std::string_view(text ? text : ""));
}

void StringBuilder::Assign(std::string_view text)
{
    Index const length = static_cast<Index>(text.size());
    // This object's own reserve applies, not that of the source: 5 bytes with a reserve of 10 give
    // a capacity of 15.
    char *buffer = AllocateBuffer(length + m_reserve);
    std::memcpy(buffer, text.data(), text.size()); // before the free: text may be our own
    buffer[length] = '\0';
    std::free(m_buffer);
    m_buffer = buffer;
    m_length = length;
    m_capacity = length + m_reserve;
}

void StringBuilder::Assign(StringBuilder const &other)
{
    Assign(other.View());
}

void StringBuilder::Clear()
{
    Resize(0);
}

void StringBuilder::Append(char const *text)
{
    Splice(m_length, 0, text, LengthOf(text));
}

void StringBuilder::Append(std::string_view text)
{
    Splice(m_length, 0, text.data(), static_cast<Index>(text.size()));
}

void StringBuilder::Append(StringBuilder const &other)
{
    Append(other.View());
}

void StringBuilder::Append(char character)
{
    Splice(m_length, 0, &character, 1);
}

void StringBuilder::Append(char const *bytes, Index count)
{
    // A count of -1 does not mean "to the end" here; zero and negative counts append nothing.
    if (count > 0)
        Splice(m_length, 0, bytes, count);
}

void StringBuilder::Append(StringBuilder const &other, Index position, Index count)
{
    // Substring makes a separate copy, so other may be this same object. A position outside its
    // text gives an empty piece.
    Append(other.Substring(position, count).View());
}

void StringBuilder::Insert(Index position, char const *text, Index count)
{
    if (position < 0 || position > m_length || !text)
        return;
    if (count < 0)
        count = LengthOf(text);
    Splice(position, 0, text, count);
}

void StringBuilder::Delete(Index position, Index count)
{
    if (position < 0 || position >= m_length)
        return;
    // Comparing with the remaining length avoids the sum position + count, which could overflow
    // for a huge count.
    if (count < 0 || count > m_length - position)
        count = m_length - position;
    Splice(position, count, nullptr, 0);
}

void StringBuilder::Replace(Index position, Index count, char const *text)
{
    if (position < 0 || position > m_length)
        return;
    if (count < 0)
        count = m_length - position;
    // Too large a count is refused, where Delete would clip it: in a text of 5 bytes, position 3
    // allows a count of at most 2.
    if (count > m_length - position)
        return;
    Splice(position, count, text, LengthOf(text));
}

void StringBuilder::SetLength(Index length)
{
    if (length < 0)
        return;
    Index const oldLength = m_length;
    Resize(length);
    // Resize writes only the terminator at the new end, so the added bytes would otherwise be
    // uninitialised or left over from earlier text.
    if (length > oldLength)
        std::memset(m_buffer + oldLength, 0, static_cast<size_t>(length - oldLength));
}

void StringBuilder::SetReserve(Index reserve)
{
    m_reserve = reserve < 0 ? 0 : reserve;
    // Only surplus memory is dealt with now: length 5, capacity 100 and reserve 0 shrink the
    // buffer to 5. A larger reserve takes effect when a later change reallocates.
    if (m_length + m_reserve < m_capacity)
        Resize(m_length);
}

StringBuilder::Index StringBuilder::Find(char const *text, Index start) const
{
    // A start equal to the length is allowed, so the empty text is found at the very end. The
    // character search below refuses it, as no byte lies there.
    if (!text || start < 0 || start > m_length)
        return kNotFound;
    size_t const at = View().find(text, static_cast<size_t>(start));
    return at == std::string_view::npos ? kNotFound : static_cast<Index>(at);
}

StringBuilder::Index StringBuilder::Find(char character, Index start) const
{
    if (start < 0 || start >= m_length)
        return kNotFound;
    size_t const at = View().find(character, static_cast<size_t>(start));
    return at == std::string_view::npos ? kNotFound : static_cast<Index>(at);
}

StringBuilder::Index StringBuilder::ReverseFind(char character) const
{
    for (Index position = m_length - 1; position >= 1; --position)
        if (m_buffer[position] == character)
            return position;
    return kNotFound;
}

StringBuilder::Index StringBuilder::FindFirstOf(char const *characters) const
{
    if (!characters)
        return kNotFound;
    size_t const at = View().find_first_of(characters);
    return at == std::string_view::npos ? kNotFound : static_cast<Index>(at);
}

StringBuilder StringBuilder::Substring(Index position, Index count) const
{
    if (position < 0 || position >= m_length)
        return StringBuilder();
    if (count < 0 || count > m_length - position)
        count = m_length - position;
    return StringBuilder(View().substr(static_cast<size_t>(position), static_cast<size_t>(count)));
}

char *StringBuilder::Release()
{
    char *buffer = m_buffer;
    // The reserve survives the hand-over, so the next text starts with that much room.
    m_buffer = AllocateBuffer(m_reserve);
    m_buffer[0] = '\0';
    m_length = 0;
    m_capacity = m_reserve;
    return buffer;
}

void StringBuilder::Resize(Index newLength)
{
    // With length 5, reserve 10 and capacity 15, growing to 12 stays in place, while shrinking to
    // 4 reallocates to 14 because 15 exceeds 4 + 10.
    if (m_capacity < newLength || m_capacity > newLength + m_reserve) {
        Index const capacity = newLength + m_reserve;
        // realloc may move the text, so pointers obtained earlier from c_str(), Data() or View()
        // must not be used after a length change.
        auto *buffer = static_cast<char *>(std::realloc(m_buffer, static_cast<size_t>(capacity) + 1));
        ReleaseAssert(buffer != nullptr, "Ran out of memory in StringBuilder");
        if (!buffer)
            std::abort();
        m_buffer = buffer;
        m_capacity = capacity;
    }
    m_length = newLength;
    m_buffer[m_length] = '\0';
}

void StringBuilder::Splice(Index position, Index count, char const *insert, Index insertCount)
{
    // Text taken from our own buffer would move under a reallocation: copy it first.
    std::string ownCopy;
    // Appending a builder to itself gets here. The copy also protects the bytes from the memmove
    // below, which can overwrite them even when the buffer stays where it is.
    if (insert && insert >= m_buffer && insert <= m_buffer + m_capacity) {
        ownCopy.assign(insert, static_cast<size_t>(insertCount));
        insert = ownCopy.data();
    }
    Index const oldLength = m_length;
    Index const newLength = oldLength - count + insertCount;
    Index const tail = oldLength - position - count; // bytes after the replaced part
    // Growing needs the room before the tail moves right; shrinking moves the tail left first,
    // because Resize may cut the buffer and puts the zero at the new end. Replacing 1 byte at
    // position 1 of "abcde" with "XY" makes the length 6 and moves the 3 tail bytes from 2 to 3,
    // giving "aXYcde".
    if (newLength > oldLength) {
        Resize(newLength);
        std::memmove(m_buffer + position + insertCount, m_buffer + position + count, static_cast<size_t>(tail));
    } else {
        std::memmove(m_buffer + position + insertCount, m_buffer + position + count, static_cast<size_t>(tail));
        Resize(newLength);
    }
    if (insertCount > 0)
        std::memcpy(m_buffer + position, insert, static_cast<size_t>(insertCount));
}

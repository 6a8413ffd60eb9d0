// StringBuilder: a growable, zero-terminated heap string with an adjustable spare capacity.
//
// Whenever the length changes to L, the buffer is reallocated to exactly L + reserve
// characters if it is too small, or if it has more than `reserve` spare characters;
// otherwise the text changes in place. With reserve 0 the buffer always fits the text
// exactly. A user building a long text sets a large reserve first and sets it back to 0 at
// the end, which trims the buffer.
//
// Positions and counts are in bytes; a count of -1 means "to the end". The text may hold
// zero bytes (documents do); c_str() stops at the first, Length() does not.
// The buffer comes from malloc: Release() hands it over for the caller to free().
#pragma once

#include <cstddef>
#include <string_view>

class StringBuilder {
public:
    using Index = std::ptrdiff_t;
    static constexpr Index kNotFound = -1;
    static constexpr Index kToEnd = -1;

    StringBuilder();
    StringBuilder(char const *text); // nullptr gives the empty text
    explicit StringBuilder(std::string_view text);
    StringBuilder(StringBuilder const &other);
    StringBuilder(StringBuilder &&other) noexcept;
    StringBuilder &operator=(StringBuilder const &other);
    StringBuilder &operator=(StringBuilder &&other) noexcept;
    StringBuilder &operator=(char const *text);
    ~StringBuilder();

    char const *c_str() const { return m_buffer; }
    char *Data() { return m_buffer; }
    std::string_view View() const { return {m_buffer, static_cast<size_t>(m_length)}; }
    Index Length() const { return m_length; }
    Index Capacity() const { return m_capacity; }
    Index GetReserve() const { return m_reserve; }
    bool IsEmpty() const { return m_length == 0; }
    char operator[](Index position) const { return m_buffer[position]; }

    // Replace the text (a fresh buffer of length + reserve).
    void Assign(char const *text);
    void Assign(std::string_view text);
    void Assign(StringBuilder const &other);
    void Clear();

    void Append(char const *text);
    void Append(std::string_view text);
    void Append(StringBuilder const &other);
    void Append(char character);
    void Append(char const *bytes, Index count);
    // count characters of other from position (-1: to its end); clipped to other's text.
    void Append(StringBuilder const &other, Index position, Index count);

    // Inserts count bytes of text (-1: the whole C string) before the position; nothing
    // when the position is outside 0..Length().
    void Insert(Index position, char const *text, Index count = kToEnd);
    // Removes count characters at the position; -1 or a count past the end removes
    // everything from the position; nothing when the position is at or past the end.
    void Delete(Index position, Index count);
    // Replaces count characters (-1: to the end) at the position with the whole text;
    // nothing when position + count is past the end.
    void Replace(Index position, Index count, char const *text);
    // Truncates, or extends with zero characters.
    void SetLength(Index length);
    // Sets the spare capacity; a buffer with more spare than that is trimmed now.
    void SetReserve(Index reserve);

    // The first position at or after start where the text occurs, or -1.
    Index Find(char const *text, Index start = 0) const;
    Index Find(char character, Index start = 0) const;
    // The last position of the character, searching down to position 1 (position 0 is not
    // examined), or -1.
    Index ReverseFind(char character) const;
    // The first position holding any of the characters, or -1.
    Index FindFirstOf(char const *characters) const;
    // count characters from the position (-1: to the end), clipped to the text.
    StringBuilder Substring(Index position, Index count = kToEnd) const;

    // Hands the malloc'd buffer to the caller (free() it) and leaves this empty.
    char *Release();

private:
    // Applies the reserve rule for a text of newLength bytes (the bytes up to the smaller
    // of the old and new capacity are kept) and sets the length and terminator.
    void Resize(Index newLength);
    // Replaces count bytes at position by insertCount bytes of insert (may be nullptr for
    // zero bytes, or inside this buffer's own text).
    void Splice(Index position, Index count, char const *insert, Index insertCount);

    char *m_buffer;
    Index m_length = 0;
    Index m_capacity = 0;
    Index m_reserve = 0;
};

// LongLineText: the bytes of one long line, with free room before them and after them. An
// edit moves the shorter side of the line, the bytes before it or the bytes after it, so
// a key costs at most half of what it would in a buffer that only grows at its end, and
// the line stays in one piece for everything that reads it.
#pragma once

#include <cstddef>
#include <string_view>

class LongLineText {
public:
    explicit LongLineText(std::string_view text);
    ~LongLineText();
    LongLineText(LongLineText const &) = delete;
    LongLineText &operator=(LongLineText const &) = delete;

    std::string_view Text() const { return {m_bytes + m_front, m_length}; }
    size_t Size() const { return m_length; }

    void Insert(size_t at, std::string_view chars);
    void Erase(size_t at, size_t count);
    // Keeps the first `length` bytes.
    void Truncate(size_t length) { m_length = length < m_length ? length : m_length; }

    // Bytes held, the free room included.
    size_t Capacity() const { return m_capacity; }

private:
    size_t RoomBefore() const { return m_front; }
    size_t RoomAfter() const { return m_capacity - m_front - m_length; }
    // A new buffer with fresh room on both sides, for at least `more` bytes more.
    void Grow(size_t more);

    char *m_bytes = nullptr;
    size_t m_capacity = 0;
    size_t m_front = 0; // where the text starts
    size_t m_length = 0;
};

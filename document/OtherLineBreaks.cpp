/*
 * Keeps a sorted list of line indexes in step with breaks put in and taken out, finds such lines
 * in a file's text, and turns the list into bytes and back. The lookups and shifts are binary
 * searches, so the list must stay sorted and without duplicates; Add keeps it so.
 */
#include "document/OtherLineBreaks.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

bool OtherLineBreaks::Contains(int y) const
{
    return std::binary_search(m_lines.begin(), m_lines.end(), y);
}

std::vector<int> OtherLineBreaks::InRange(int from, int to) const
{
    std::vector<int> found;
    for (auto it = std::lower_bound(m_lines.begin(), m_lines.end(), from); it != m_lines.end() && *it < to; ++it)
        found.push_back(*it - from);
    return found;
}

void OtherLineBreaks::Add(int y)
{
    auto const it = std::lower_bound(m_lines.begin(), m_lines.end(), y);
    if (it == m_lines.end() || *it != y)
        m_lines.insert(it, y);
}

void OtherLineBreaks::BreaksInserted(int y, int count)
{
    if (count <= 0)
        return;
    for (auto it = std::lower_bound(m_lines.begin(), m_lines.end(), y); it != m_lines.end(); ++it)
        *it += count;
}

void OtherLineBreaks::BreaksRemoved(int y, int count)
{
    if (count <= 0)
        return;
    auto const first = std::lower_bound(m_lines.begin(), m_lines.end(), y);
    auto const last = std::lower_bound(first, m_lines.end(), y + count);
    for (auto it = last; it != m_lines.end(); ++it)
        *it -= count;
    m_lines.erase(first, last);
}

std::vector<int> OtherLineBreaks::OfFileText(std::string_view text, bool dos)
{
    std::vector<int> lines;
    int y = 0;
    for (size_t found = text.find('\n'); found != std::string_view::npos; found = text.find('\n', found + 1), ++y) {
        bool const crlf = found > 0 && text[found - 1] == '\r';
        // A last line without a line feed has no break and is not listed.
        if (crlf != dos)
            lines.push_back(y);
    }
    return lines;
}

std::string OtherLineBreaks::Serialise(std::vector<int> const &lines)
{
    std::string bytes(lines.size() * sizeof(int32_t), '\0');
    for (size_t i = 0; i < lines.size(); ++i) {
        int32_t const value = lines[i];
        std::memcpy(bytes.data() + i * sizeof value, &value, sizeof value);
    }
    return bytes;
}

std::vector<int> OtherLineBreaks::Deserialise(std::string_view bytes)
{
    std::vector<int> lines(bytes.size() / sizeof(int32_t));
    for (size_t i = 0; i < lines.size(); ++i) {
        int32_t value = 0;
        // Copied bytewise because the view need not be aligned for an int32_t.
        std::memcpy(&value, bytes.data() + i * sizeof value, sizeof value);
        lines[i] = value;
    }
    return lines;
}

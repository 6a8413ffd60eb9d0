/*
 * Wraps message bodies in a Content-Length header and cuts such messages back out of a byte
 * stream. Next works on the front of m_buffer and removes what it has dealt with, so several
 * buffered messages come out one per call until it returns Incomplete.
 */
#include "platform/LanguageServerFraming.h"

#include <cctype>
#include <cstdlib>
#include <strings.h>

namespace {

constexpr size_t kMaxHeaderBlock = 8192;   // a longer header block is noise, not headers
constexpr size_t kMaxBody = 256u << 20;    // bodies beyond this are refused

// The Content-Length value in a header block, or -1 when it has none that can be read.
long long ContentLength(std::string_view headers)
{
    size_t start = 0;
    while (start < headers.size()) {
        size_t end = headers.find("\r\n", start);
        if (end == std::string_view::npos)
            end = headers.size();
        std::string_view const line = headers.substr(start, end - start);
        // Past the last line this exceeds the size, which ends the loop.
        start = end + 2;
        size_t const colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        std::string const name(line.substr(0, colon));
        if (strcasecmp(name.c_str(), "Content-Length") != 0)
            continue;
        // The first Content-Length line decides; a later one is not looked at.
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && value.front() == ' ')
            value.remove_prefix(1);
        if (value.empty() || !std::isdigit(static_cast<unsigned char>(value.front())))
            return -1;
        long long length = 0;
        for (char c : value) {
            if (!std::isdigit(static_cast<unsigned char>(c)))
                return c == ' ' ? length : -1;
            length = length * 10 + (c - '0');
            // Checked after each digit, so a long run of digits is refused before the
            // multiplication can overflow.
            if (length > static_cast<long long>(kMaxBody))
                return -1;
        }
        return length;
    }
    return -1;
}

} // namespace

// The length counts bytes, not characters: "{}" becomes "Content-Length: 2", a blank line and the
// two bytes.
std::string FrameMessage(std::string_view body)
{
    std::string framed = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    framed.append(body);
    return framed;
}

// On Malformed, body receives a description of the problem instead of a message; on Incomplete,
// both body and buffer stay untouched.
FrameReader::Result FrameReader::Next(std::string &body)
{
    size_t const end = m_buffer.find("\r\n\r\n");
    if (end == std::string::npos) {
        if (m_buffer.size() <= kMaxHeaderBlock)
            return Result::Incomplete;
        body = "a header block longer than " + std::to_string(kMaxHeaderBlock) + " bytes";
        m_buffer.clear();
        return Result::Malformed;
    }
    long long const length = ContentLength(std::string_view(m_buffer).substr(0, end));
    if (length < 0) {
        body = "a header block without a readable Content-Length: '" + m_buffer.substr(0, std::min<size_t>(end, 80)) + "'";
        // Only the header block is dropped, as the size of its body is unknown; the next call
        // reads on directly behind it.
        m_buffer.erase(0, end + 4);
        return Result::Malformed;
    }
    size_t const bodyStart = end + 4;
    // For the framed "{}", end is 17 and bodyStart 21, so 23 buffered bytes are enough. The
    // subtraction cannot wrap because the four separator bytes were found.
    if (m_buffer.size() - bodyStart < static_cast<size_t>(length))
        return Result::Incomplete;
    body = m_buffer.substr(bodyStart, static_cast<size_t>(length));
    m_buffer.erase(0, bodyStart + static_cast<size_t>(length));
    return Result::Message;
}

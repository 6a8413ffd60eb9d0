// The base protocol of a language server's pipes: each message is a block of headers
// ("Content-Length: n", others ignored) ending in an empty line, then n bytes of body.
#pragma once

#include <string>
#include <string_view>

// The bytes that carry one message body.
std::string FrameMessage(std::string_view body);

// Cuts a stream of bytes, fed in pieces of any size, back into message bodies.
class FrameReader {
public:
    enum class Result { Message, Incomplete, Malformed };

    void Feed(std::string_view bytes) { m_buffer.append(bytes); }
    // The next whole message in body, Incomplete until one has arrived, or Malformed with
    // the reason in body when a header block has no usable length: that block is dropped
    // so that the messages after it are still read.
    Result Next(std::string &body);
    size_t Buffered() const { return m_buffer.size(); }

private:
    std::string m_buffer;
};

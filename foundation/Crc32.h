// CRC-32 (the polynomial of zip and PNG), fed in pieces.
#pragma once

#include <cstdint>
#include <string_view>

class Crc32 {
public:
    void Add(std::string_view bytes);
    std::uint32_t Value() const { return ~m_state; }

private:
    std::uint32_t m_state = 0xFFFFFFFFu;
};

/*
 * Computes a CRC-32 over data that may arrive in several pieces. Add carries the running state
 * from call to call, taking eight bytes per step and then the remainder singly, so where the input
 * is split does not affect the result. The lookup tables are built on first use and shared by all
 * instances.
 */
#include "foundation/Crc32.h"

#include <array>

namespace {

// Eight tables let the loop take eight bytes per step (slicing by eight).
using Tables = std::array<std::array<std::uint32_t, 256>, 8>;

Tables MakeTables()
{
    Tables tables{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        tables[0][i] = c;
    }
    // Table t holds the effect of a byte followed by t zero bytes, so table 0 must be complete
    // before the others are derived from it.
    for (std::uint32_t i = 0; i < 256; ++i)
        for (size_t t = 1; t < 8; ++t)
            tables[t][i] = (tables[t - 1][i] >> 8) ^ tables[0][tables[t - 1][i] & 0xFF];
    return tables;
}

Tables const &GetTables()
{
    static Tables const tables = MakeTables();
    return tables;
}

std::uint32_t Byte(std::string_view bytes, size_t i)
{
    // Without the cast, a signed char of 0x80 or more would sign-extend and spoil the upper bits.
    return static_cast<unsigned char>(bytes[i]);
}

} // namespace

void Crc32::Add(std::string_view bytes)
{
    Tables const &t = GetTables();
    std::uint32_t c = m_state;
    size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint32_t const low = c ^ (Byte(bytes, i) | Byte(bytes, i + 1) << 8 | Byte(bytes, i + 2) << 16 |
                                       Byte(bytes, i + 3) << 24);
        // The first of the eight bytes has seven after it, hence table 7; the last has none, hence
        // table 0.
        c = t[7][low & 0xFF] ^ t[6][(low >> 8) & 0xFF] ^ t[5][(low >> 16) & 0xFF] ^ t[4][low >> 24] ^
            t[3][Byte(bytes, i + 4)] ^ t[2][Byte(bytes, i + 5)] ^ t[1][Byte(bytes, i + 6)] ^ t[0][Byte(bytes, i + 7)];
    }
    for (; i < bytes.size(); ++i)
        c = t[0][(c ^ Byte(bytes, i)) & 0xFF] ^ (c >> 8);
    m_state = c;
}

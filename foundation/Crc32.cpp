#include "foundation/Crc32.h"

#include <algorithm>

#include <zlib.h>

void Crc32::Add(std::string_view bytes)
{
    // zlib's crc32 starts from and returns the finished value; the state kept here is its
    // complement, as the checksum's definition has it.
    uLong crc = ~m_state;
    char const *data = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        // Its length argument is narrower than size_t on some systems.
        uInt const piece = static_cast<uInt>(std::min<size_t>(left, 1u << 30));
        crc = crc32(crc, reinterpret_cast<Bytef const *>(data), piece);
        data += piece;
        left -= piece;
    }
    m_state = ~static_cast<std::uint32_t>(crc);
}

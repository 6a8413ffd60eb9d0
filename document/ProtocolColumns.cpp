#include "document/ProtocolColumns.h"

namespace {

// The length in bytes of the UTF-8 sequence at i, and its UTF-16 length in units; an
// invalid or cut sequence is one byte and one unit.
void MeasureCharacter(std::string_view line, size_t i, int &bytes, int &units)
{
    unsigned char const lead = static_cast<unsigned char>(line[i]);
    int length = 1;
    if (lead >= 0xF0 && lead < 0xF5)
        length = 4;
    else if (lead >= 0xE0)
        length = lead < 0xF0 ? 3 : 1;
    else if (lead >= 0xC2)
        length = 2;
    if (length > 1) {
        if (i + static_cast<size_t>(length) > line.size())
            length = 1;
        for (int k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(line[i + static_cast<size_t>(k)]) & 0xC0) != 0x80)
                length = 1;
    }
    bytes = length;
    units = length == 4 ? 2 : 1;
}

} // namespace

int ConvertColumn(std::string_view line, int column, PositionEncoding encoding, bool toServer)
{
    if (column <= 0)
        return 0;
    if (encoding == PositionEncoding::Utf8 && toServer)
        return column < static_cast<int>(line.size()) ? column : static_cast<int>(line.size());
    int byteIndex = 0;
    int serverColumn = 0;
    size_t i = 0;
    while (i < line.size()) {
        if (toServer ? byteIndex >= column : serverColumn >= column)
            break;
        int bytes = 1;
        int units = 1;
        MeasureCharacter(line, i, bytes, units);
        int const serverUnits = encoding == PositionEncoding::Utf8 ? bytes : units;
        // A server column inside a character lands on that character's start.
        if (!toServer && serverColumn + serverUnits > column)
            break;
        byteIndex += bytes;
        serverColumn += serverUnits;
        i += static_cast<size_t>(bytes);
    }
    return toServer ? serverColumn : byteIndex;
}

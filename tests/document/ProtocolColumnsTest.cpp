// Columns between the document's bytes and a language server's UTF-16 units or UTF-8
// bytes.
#include "document/ProtocolColumns.h"

#include <gtest/gtest.h>

namespace {

// "a", "é" (2 bytes, 1 unit), "€" (3 bytes, 1 unit), "😀" (4 bytes, 2 units), "b".
constexpr char kLine[] = "a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80" "b";

TEST(ProtocolColumns, BytesAndUtf16UnitsConvertBothWays)
{
    struct Case {
        int byte;
        int units;
    } const cases[] = {{0, 0}, {1, 1}, {3, 2}, {6, 3}, {10, 5}, {11, 6}};
    for (Case const &c : cases) {
        EXPECT_EQ(ConvertColumn(kLine, c.byte, PositionEncoding::Utf16, true), c.units) << "byte " << c.byte;
        EXPECT_EQ(ConvertColumn(kLine, c.units, PositionEncoding::Utf16, false), c.byte) << "units " << c.units;
    }
}

TEST(ProtocolColumns, Utf8ColumnsAreTheBytesThemselves)
{
    for (int byte : {0, 1, 3, 6, 10, 11}) {
        EXPECT_EQ(ConvertColumn(kLine, byte, PositionEncoding::Utf8, true), byte);
        EXPECT_EQ(ConvertColumn(kLine, byte, PositionEncoding::Utf8, false), byte);
    }
}

TEST(ProtocolColumns, OutOfRangeAndInsideCharactersLandOnCharacterStarts)
{
    // Past the end: the line's end; negative: its start.
    EXPECT_EQ(ConvertColumn(kLine, 40, PositionEncoding::Utf16, false), 11);
    EXPECT_EQ(ConvertColumn(kLine, 40, PositionEncoding::Utf16, true), 6);
    EXPECT_EQ(ConvertColumn(kLine, -3, PositionEncoding::Utf16, false), 0);
    EXPECT_EQ(ConvertColumn(kLine, 40, PositionEncoding::Utf8, true), 11);
    // Between the two halves of the surrogate pair, and inside the euro sign's bytes.
    EXPECT_EQ(ConvertColumn(kLine, 4, PositionEncoding::Utf16, false), 6);
    EXPECT_EQ(ConvertColumn(kLine, 4, PositionEncoding::Utf8, false), 3);
}

TEST(ProtocolColumns, BytesThatAreNotUtf8CountOneUnitEach)
{
    // A Latin-1 "é", a cut three-byte sequence, then "x".
    std::string const line = "\xe9\xe2\x82x";
    EXPECT_EQ(ConvertColumn(line, 4, PositionEncoding::Utf16, true), 4);
    for (int units = 0; units <= 4; ++units)
        EXPECT_EQ(ConvertColumn(line, units, PositionEncoding::Utf16, false), units);
}

} // namespace

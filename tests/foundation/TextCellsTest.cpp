#include "foundation/TextCells.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// a, e acute (2 bytes), euro (3), G clef (4), e + combining acute (1 + 2), a CJK
// ideograph (3 bytes, 2 cells), a tab, a stray Latin-1 byte, z.
std::string const kMixed = "a\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E" "e\xCC\x81\xE4\xB8\xAD\t\xE9z";

struct CharCase {
    size_t byteIndex;
    int column; // with tab size 4
};

// Every character start of the mixed line and where it is shown.
std::vector<CharCase> const kMixedChars = {
    {0, 0}, {1, 1}, {3, 2}, {6, 3}, {10, 4}, {13, 5}, {16, 7}, {17, 8}, {18, 9}, {19, 10},
};

TEST(TextCells, MixedLineBoundariesAndColumns)
{
    ASSERT_EQ(kMixed.size(), 19u);
    std::vector<size_t> starts;
    for (size_t i = 0; i <= kMixed.size(); ++i) {
        if (TextCells::IsCharStart(kMixed, i))
            starts.push_back(i);
    }
    std::vector<size_t> expected;
    for (CharCase const &c : kMixedChars)
        expected.push_back(c.byteIndex);
    EXPECT_EQ(starts, expected);

    for (size_t k = 0; k + 1 < kMixedChars.size(); ++k) {
        CharCase const &c = kMixedChars[k];
        size_t const next = kMixedChars[k + 1].byteIndex;
        EXPECT_EQ(TextCells::NextCharStart(kMixed, c.byteIndex), next) << c.byteIndex;
        EXPECT_EQ(TextCells::PrevCharStart(kMixed, next), c.byteIndex) << next;
        EXPECT_EQ(TextCells::ByteToColumn(kMixed, static_cast<long long>(c.byteIndex), 4), c.column);
        EXPECT_EQ(TextCells::ColumnToByte(kMixed, c.column, 4), static_cast<long long>(c.byteIndex));
        // Every byte inside the character belongs to it.
        for (size_t i = c.byteIndex; i < next; ++i)
            EXPECT_EQ(TextCells::CharStart(kMixed, i), c.byteIndex) << i;
    }
    EXPECT_EQ(TextCells::LineColumns(kMixed, 4), 10);
}

TEST(TextCells, ColumnsInsideWideCharactersTabsAndVirtualSpace)
{
    struct Case {
        int column;
        long long byteIndex;
        int intoChar;
    };
    Case const cases[] = {
        {6, 13, 1},  // the right half of the CJK ideograph
        {7, 16, 0},  // the tab starts at column 7 and ends at 8
        {8, 17, 0},  // the invalid byte, one cell
        {10, 19, 0}, // the end of the line
        {12, 21, 0}, // two columns of virtual space
        {-3, 0, 0},
    };
    for (Case const &c : cases) {
        int into = -1;
        EXPECT_EQ(TextCells::ColumnToByte(kMixed, c.column, 4, &into), c.byteIndex) << c.column;
        EXPECT_EQ(into, c.intoChar) << c.column;
    }
    EXPECT_EQ(TextCells::ByteToColumn(kMixed, 21, 4), 12);
    // A byte index inside a character counts from that character's start.
    EXPECT_EQ(TextCells::ByteToColumn(kMixed, 14, 4), 5);
    // A tab at column 1 with tab size 8 reaches column 8.
    EXPECT_EQ(TextCells::ByteToColumn("x\ty", 3, 8), 9);
    EXPECT_EQ(TextCells::ColumnToByte("x\ty", 5, 8, nullptr), 1);
}

TEST(TextCells, InvalidSequencesAreOneCharacterPerByte)
{
    struct Case {
        std::string text;
        std::vector<size_t> starts;
    };
    Case const cases[] = {
        {"\xE2\x82" "A", {0, 1, 2, 3}},           // a truncated euro sign before an ASCII letter
        {"\x82\xAC", {0, 1, 2}},                  // continuation bytes without a lead
        {"\xC3\xC3\xA9", {0, 1, 3}},              // a lead byte, then a valid e acute
        {"\xED\xA0\x80", {0, 1, 2, 3}},           // an encoded surrogate
        {"\xC0\xAF", {0, 1, 2}},                  // an overlong slash
        {"\xF0\x9D\x84", {0, 1, 2, 3}},           // a truncated G clef at the end
    };
    for (Case const &c : cases) {
        std::vector<size_t> starts;
        for (size_t i = 0; i <= c.text.size(); ++i) {
            if (TextCells::IsCharStart(c.text, i))
                starts.push_back(i);
        }
        EXPECT_EQ(starts, c.starts) << c.text;
        EXPECT_EQ(TextCells::LineColumns(c.text, 4), static_cast<int>(c.starts.size()) - 1) << c.text;
    }
}

TEST(TextCells, WidthsOfCodePoints)
{
    struct Case {
        int codePoint;
        int cells;
    };
    Case const cases[] = {
        {'a', 1},    {0x01, 1},    {0x7F, 1},     {0xE9, 1},    {0x20AC, 1},
        {0x4E2D, 2}, {0xFF21, 2},  {0x1F600, 2},  {0x0301, 0},  {0x200D, 0},
        {0x200B, 0}, {0xAC00, 2},  {0x1D11E, 1},
    };
    for (Case const &c : cases)
        EXPECT_EQ(TextCells::CodePointCells(c.codePoint), c.cells) << std::hex << c.codePoint;
}

TEST(TextCells, JoinersStayWithTheCharacterBefore)
{
    // A thumbs-up with a skin tone, then woman + ZWJ + laptop, then a lone combining mark.
    std::string const text = "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD" "x" "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB"
                             "\xCC\x81" "y";
    EXPECT_EQ(TextCells::NextCharStart(text, 0), 8u);
    EXPECT_EQ(TextCells::CharCells(text, 0, 0, 4), 2);
    // The joiner stays with the woman before it; the laptop starts a character, and the
    // lone combining mark after it joins it.
    EXPECT_EQ(TextCells::NextCharStart(text, 9), 16u);
    EXPECT_EQ(TextCells::NextCharStart(text, 16), 22u);
    EXPECT_EQ(TextCells::CharStart(text, 21), 16u);
    EXPECT_EQ(TextCells::PrevCharStart(text, text.size() - 1), 16u);
    EXPECT_EQ(TextCells::CharCells(text, 16, 0, 4), 2);
}

TEST(TextCells, WordAndSpaceClasses)
{
    std::string const text = "caf\xC3\xA9 \xE4\xB8\xAD\xE2\x82\xAC\xE9_\xE2\x80\x83!";
    // c a f e-acute space CJK euro latin1-e-acute _ em-space !
    struct Case {
        size_t byteIndex;
        bool word;
        bool space;
    };
    Case const cases[] = {
        {0, true, false},  {3, true, false},  {5, false, true},  {6, true, false}, {9, false, false},
        {12, true, false}, {13, true, false}, {14, false, true}, {17, false, false},
    };
    for (Case const &c : cases) {
        EXPECT_EQ(TextCells::IsWordCharAt(text, c.byteIndex), c.word) << c.byteIndex;
        EXPECT_EQ(TextCells::IsSpaceCharAt(text, c.byteIndex), c.space) << c.byteIndex;
    }
    EXPECT_TRUE(TextCells::IsWordCharBefore(text, 5));  // after the e acute
    EXPECT_FALSE(TextCells::IsWordCharBefore(text, 6)); // after the space
    EXPECT_FALSE(TextCells::IsWordCharBefore(text, 0));
}

} // namespace

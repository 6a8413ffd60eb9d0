/*
 * Maps between bytes, user-visible characters and screen columns in a line of UTF-8 text that may
 * hold invalid bytes. DecodeAt reads one code point, CodePointStart finds where one begins, and
 * BreaksBetween decides whether two neighbours belong to the same character; the character walks
 * combine these. The column conversions step through the line with NextCharStart and add up
 * CharCells, starting from the line's beginning because a tab's width depends on its column.
 * Nothing is cached, so a conversion costs time in proportion to the bytes it passes.
 */
#include "foundation/TextCells.h"

#include "foundation/Windows1252.h"

#include <utf8proc.h>

#include <algorithm>

namespace TextCells {

namespace {

bool IsAscii(unsigned char byte)
{
    return byte < 0x80;
}

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

unsigned char ByteAt(std::string_view text, size_t i)
{
    return static_cast<unsigned char>(text[i]);
}

// Whether a character boundary lies between the code points that start at `before` and
// at `at` (both code point starts, before < at).
bool BreaksBetween(std::string_view text, size_t before, size_t at)
{
    unsigned char const next = ByteAt(text, at);
    // Two ASCII bytes always break (a line holds no CR LF pair).
    if (IsAscii(next) && IsAscii(ByteAt(text, before)))
        return true;
    CodePoint const first = DecodeAt(text, before);
    CodePoint const second = DecodeAt(text, at);
    // An invalid byte never joins a neighbour, so it stays a character of its own.
    if (!first.IsValid() || !second.IsValid())
        return true;
    // Only this pair is looked at and no state is carried along, so walking forward and walking
    // back apply the same test.
    return utf8proc_grapheme_break(first.codePoint, second.codePoint);
}

// The code point for classifying the character at byteIndex: an invalid byte reads as
// its Windows-1252 character.
int ClassifiedCodePoint(std::string_view text, size_t byteIndex)
{
    CodePoint const cp = DecodeAt(text, byteIndex);
    if (cp.IsValid())
        return cp.codePoint;
    return static_cast<int>(Windows1252CodePoint(ByteAt(text, byteIndex)));
}

} // namespace

// The index must lie inside the text. Loops here advance by the returned length, so it has to be
// positive for an invalid byte too, or they would not end.
CodePoint DecodeAt(std::string_view text, size_t byteIndex)
{
    unsigned char const lead = ByteAt(text, byteIndex);
    if (IsAscii(lead))
        return CodePoint{lead, 1};
    utf8proc_int32_t codePoint = -1;
    auto const *start = reinterpret_cast<utf8proc_uint8_t const *>(text.data() + byteIndex);
    // A UTF-8 sequence has at most 4 bytes; the limit also stops the decoder from reading past the
    // end of the view when a sequence is cut off.
    auto const available = static_cast<utf8proc_ssize_t>(std::min<size_t>(text.size() - byteIndex, 4));
    utf8proc_ssize_t const length = utf8proc_iterate(start, available, &codePoint);
    if (length <= 0 || codePoint < 0)
        return CodePoint{};
    return CodePoint{codePoint, static_cast<int>(length)};
}

size_t CodePointStart(std::string_view text, size_t byteIndex)
{
    if (byteIndex >= text.size() || !IsContinuation(ByteAt(text, byteIndex)))
        return std::min(byteIndex, text.size());
    // A continuation byte belongs to the sequence of the nearest lead byte before it when
    // that sequence is valid and reaches this far; otherwise it stands alone.
    size_t const lowest = byteIndex >= 3 ? byteIndex - 3 : 0;
    // The search goes back at most 3 bytes, the most continuation bytes a sequence can have. In C3
    // A9, index 1 finds the lead at 0 with length 2, which covers it, so the result is 0. In 61 80
    // the lead at 0 has length 1, so the stray byte at 1 is its own start.
    for (size_t j = byteIndex; j-- > lowest;) {
        if (IsContinuation(ByteAt(text, j)))
            continue;
        CodePoint const cp = DecodeAt(text, j);
        return cp.IsValid() && j + static_cast<size_t>(cp.length) > byteIndex ? j : byteIndex;
    }
    return byteIndex;
}

bool IsCharStart(std::string_view text, size_t byteIndex)
{
    if (byteIndex == 0 || byteIndex >= text.size())
        return true;
    // The middle of a code point is ruled out first, because BreaksBetween needs two code point
    // starts.
    if (CodePointStart(text, byteIndex) != byteIndex)
        return false;
    return BreaksBetween(text, CodePointStart(text, byteIndex - 1), byteIndex);
}

size_t CharStart(std::string_view text, size_t byteIndex)
{
    if (byteIndex >= text.size())
        return text.size();
    size_t at = CodePointStart(text, byteIndex);
    // Steps back over code points until a break separates two of them. For "e" followed by a
    // combining accent (65 CC 81), index 2 goes to 1 and then to 0.
    while (at > 0) {
        size_t const before = CodePointStart(text, at - 1);
        if (BreaksBetween(text, before, at))
            break;
        at = before;
    }
    return at;
}

size_t NextCharStart(std::string_view text, size_t byteIndex)
{
    size_t const size = text.size();
    if (byteIndex >= size)
        return size;
    // The common case: an ASCII byte followed by another (or by nothing).
    if (IsAscii(ByteAt(text, byteIndex)) && (byteIndex + 1 == size || IsAscii(ByteAt(text, byteIndex + 1))))
        return byteIndex + 1;
    // Expects byteIndex to be a character start. The variable at trails one code point behind
    // next, so each test sees the pair on both sides of the possible boundary.
    size_t at = byteIndex;
    size_t next = at + static_cast<size_t>(DecodeAt(text, at).length);
    while (next < size && !BreaksBetween(text, at, next)) {
        at = next;
        next += static_cast<size_t>(DecodeAt(text, next).length);
    }
    return next;
}

size_t PrevCharStart(std::string_view text, size_t byteIndex)
{
    if (byteIndex == 0)
        return 0;
    // The byte just before the index belongs to the previous character. For an empty text the
    // subtraction wraps to the largest size_t, which CharStart turns into 0.
    return CharStart(text, std::min(byteIndex, text.size()) - 1);
}

int CodePointCells(int codePoint)
{
    if (codePoint < 0x20 || (codePoint >= 0x7F && codePoint < 0xA0))
        return 1; // control characters show as a box one cell wide
    int const width = utf8proc_charwidth(codePoint);
    // Widths are held to 2 cells; a zero width needs the category check below, since a combining
    // mark really takes no cell of its own.
    if (width > 0)
        return std::min(width, 2);
    // Unassigned and private-use code points still show as a glyph box.
    utf8proc_category_t const category = utf8proc_category(codePoint);
    return category == UTF8PROC_CATEGORY_CN || category == UTF8PROC_CATEGORY_CO ? 1 : 0;
}

// The tab size must be at least 1, as it is a divisor; the column conversions below clamp it
// before they call this.
int CharCells(std::string_view text, size_t byteIndex, int column, int tabSize)
{
    unsigned char const lead = ByteAt(text, byteIndex);
    // A tab reaches to the next multiple of the tab size: at column 5 with size 4 it takes 4 - 1 =
    // 3 cells and ends at column 8.
    if (lead == '\t')
        return tabSize - column % tabSize;
    size_t const end = NextCharStart(text, byteIndex);
    if (IsAscii(lead) && end == byteIndex + 1)
        return 1;
    return CharacterCells(text.substr(byteIndex, end - byteIndex));
}

// Tabs are not expanded here, as the column is unknown; a tab counts as one cell like other
// control characters. An empty view gives 0.
int CharacterCells(std::string_view character)
{
    // The widest code point of the character: a base with its marks, an emoji with its
    // modifiers and selectors.
    int cells = 0;
    for (size_t at = 0; at < character.size();) {
        CodePoint const cp = DecodeAt(character, at);
        cells = std::max(cells, cp.IsValid() ? CodePointCells(cp.codePoint) : 1);
        at += static_cast<size_t>(cp.length);
    }
    return cells;
}

// For "a", tab, "b" with tab size 4, byte 2 gives 1 + 3 = 4. An index inside a character gives the
// column where that character starts.
int ByteToColumn(std::string_view text, long long byteIndex, int tabSize)
{
    tabSize = std::max(tabSize, 1);
    if (byteIndex <= 0)
        return 0;
    size_t const size = text.size();
    size_t const stop = static_cast<size_t>(std::min<long long>(byteIndex, static_cast<long long>(size)));
    int column = 0;
    size_t at = 0;
    while (at < stop) {
        size_t const next = NextCharStart(text, at);
        if (next > stop)
            break; // byteIndex lies inside this character
        column += CharCells(text, at, column, tabSize);
        at = next;
    }
    // Positions past the end count one column per byte, as if the line went on in blanks: in the
    // example above, byte 5 gives 5 + 2 = 7. ColumnToByte reverses this.
    if (byteIndex > static_cast<long long>(size))
        column += static_cast<int>(byteIndex - static_cast<long long>(size));
    return column;
}

// Reports the character that covers the column, and in intoChar how many cells into it the column
// lies. With "a", tab, "b" and tab size 4, column 2 gives byte 1 and intoChar 1.
long long ColumnToByte(std::string_view text, int column, int tabSize, int *intoChar)
{
    tabSize = std::max(tabSize, 1);
    column = std::max(column, 0);
    if (intoChar)
        *intoChar = 0;
    size_t const size = text.size();
    int c = 0;
    size_t at = 0;
    while (at < size) {
        // Checked before the width is measured, so when a zero-width character starts exactly at
        // the column, its own start is returned.
        if (c == column)
            return static_cast<long long>(at);
        int const cells = CharCells(text, at, c, tabSize);
        if (column < c + cells) {
            if (intoChar)
                *intoChar = column - c;
            return static_cast<long long>(at);
        }
        c += cells;
        at = NextCharStart(text, at);
    }
    return static_cast<long long>(size) + (column - c);
}

bool IsValidUtf8(std::string_view text)
{
    for (size_t at = 0; at < text.size();) {
        CodePoint const cp = DecodeAt(text, at);
        if (!cp.IsValid())
            return false;
        at += static_cast<size_t>(cp.length);
    }
    return true;
}

int LineColumns(std::string_view text, int tabSize)
{
    return ByteToColumn(text, static_cast<long long>(text.size()), tabSize);
}

bool IsLetterCodePoint(int codePoint)
{
    // ASCII is decided by hand, which avoids the table lookup and does not depend on the locale.
    if (codePoint < 0x80)
        return (codePoint >= 'a' && codePoint <= 'z') || (codePoint >= 'A' && codePoint <= 'Z');
    switch (utf8proc_category(codePoint)) {
    case UTF8PROC_CATEGORY_LU:
    case UTF8PROC_CATEGORY_LL:
    case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO:
        return true;
    default:
        return false;
    }
}

bool IsWordCodePoint(int codePoint)
{
    if (IsLetterCodePoint(codePoint))
        return true;
    if (codePoint < 0x80)
        return (codePoint >= '0' && codePoint <= '9') || codePoint == '_';
    // Combining marks count as word characters, so a letter written as base plus accent does not
    // split a word; other digits, numbers and connecting punctuation count as well.
    switch (utf8proc_category(codePoint)) {
    case UTF8PROC_CATEGORY_ND:
    case UTF8PROC_CATEGORY_NL:
    case UTF8PROC_CATEGORY_NO:
    case UTF8PROC_CATEGORY_MN:
    case UTF8PROC_CATEGORY_MC:
    case UTF8PROC_CATEGORY_PC:
        return true;
    default:
        return false;
    }
}

bool IsWordCharAt(std::string_view text, size_t byteIndex)
{
    if (byteIndex >= text.size())
        return false;
    // Because of the Windows-1252 reading, a lone byte E9 counts as the letter é.
    return IsWordCodePoint(ClassifiedCodePoint(text, byteIndex));
}

bool IsWordCharBefore(std::string_view text, size_t byteIndex)
{
    // An index equal to the size is valid here, so the last character can be asked about from the
    // end of the line.
    if (byteIndex == 0 || byteIndex > text.size())
        return false;
    return IsWordCodePoint(ClassifiedCodePoint(text, CodePointStart(text, byteIndex - 1)));
}

bool IsSpaceCharAt(std::string_view text, size_t byteIndex)
{
    if (byteIndex >= text.size())
        return false;
    unsigned char const lead = ByteAt(text, byteIndex);
    if (IsAscii(lead))
        return lead == ' ' || (lead >= '\t' && lead <= '\r');
    CodePoint const cp = DecodeAt(text, byteIndex);
    // An invalid byte is not a space, even A0, which the word tests would read as a no-break
    // space. The same character encoded as C2 A0 does count.
    return cp.IsValid() && utf8proc_category(cp.codePoint) == UTF8PROC_CATEGORY_ZS;
}

} // namespace TextCells

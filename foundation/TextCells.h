// How the bytes of a line group into characters and how those characters sit in display
// cells. Every conversion between a byte index and a display column goes through here.
//
// Text stays bytes. A character is a valid UTF-8 sequence together with the combining
// marks, joiners and other code points that grapheme rules keep with it; each byte of an
// invalid sequence is a character of its own (shown as its Windows-1252 glyph). East Asian
// wide and fullwidth characters take two cells, zero-width ones none, control characters
// and everything else one; a tab reaches the next tab stop.
//
// Naming: a "byte index" (byteIndex, byteX) counts bytes from the start of the line and
// always stands on a character start; a "column" counts display cells from the left edge.
// Positions past the end of a line (virtual space) are one byte and one column per cell.
#pragma once

#include <cstddef>
#include <string_view>

namespace TextCells {

// A code point decoded from bytes. codePoint is -1 for an invalid byte (length 1).
struct CodePoint {
    int codePoint = -1;
    int length = 1;
    bool IsValid() const { return codePoint >= 0; }
};

// The code point that starts at byteIndex (which must be inside the text).
CodePoint DecodeAt(std::string_view text, size_t byteIndex);
// The code point (or invalid byte) that holds the byte at byteIndex: its first byte.
size_t CodePointStart(std::string_view text, size_t byteIndex);

// True at 0, at or past the end, and where a character starts.
bool IsCharStart(std::string_view text, size_t byteIndex);
// The start of the character that holds the byte at byteIndex (the end of the text for
// byteIndex at or past it).
size_t CharStart(std::string_view text, size_t byteIndex);
// Where the character starting at byteIndex ends (the next one begins).
size_t NextCharStart(std::string_view text, size_t byteIndex);
// The start of the character before byteIndex; 0 at the start.
size_t PrevCharStart(std::string_view text, size_t byteIndex);

// Display cells of the character starting at byteIndex when it begins at column: a tab
// reaches the next multiple of tabSize.
int CharCells(std::string_view text, size_t byteIndex, int column, int tabSize);
// Cells of one whole character (not a tab) given as its bytes: its widest code point.
int CharacterCells(std::string_view character);
// Cells of one code point outside tabs: 0, 1 or 2 (control characters take one).
int CodePointCells(int codePoint);

// The display column where the character at byteIndex begins. A byte index past the end
// adds one column per byte (virtual space); one inside a character counts from its start.
int ByteToColumn(std::string_view text, long long byteIndex, int tabSize);
// The byte index of the character shown at column. A column inside a character that takes
// several cells (a tab, a wide character) gives that character, and intoChar says how
// many cells into it the column lies (0 otherwise). Past the end: the length plus the
// remaining columns, in virtual space.
long long ColumnToByte(std::string_view text, int column, int tabSize, int *intoChar = nullptr);
// True when every byte belongs to a valid UTF-8 sequence.
bool IsValidUtf8(std::string_view text);

// Display cells of the whole line.
int LineColumns(std::string_view text, int tabSize);

// Letters of any script (Unicode's letter categories; ASCII a-z and A-Z).
bool IsLetterCodePoint(int codePoint);
// Characters that words are made of: letters and digits of any script, and "_". An invalid
// byte counts as its Windows-1252 character, so Latin-1 words stay words.
bool IsWordCodePoint(int codePoint);
// The character at / just before byteIndex is a word character (false outside the text).
bool IsWordCharAt(std::string_view text, size_t byteIndex);
bool IsWordCharBefore(std::string_view text, size_t byteIndex);
// White space: ASCII blanks and Unicode space separators.
bool IsSpaceCharAt(std::string_view text, size_t byteIndex);

} // namespace TextCells

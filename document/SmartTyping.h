// What typing does beyond putting characters in: indentation that follows the blocks of the
// document's language (its syntax file says which characters open and close a block), and
// pairs of brackets and quotes closed as they are opened ("AutoClosePairs", a setting per
// language). Each function works at a position, for the typing operations to apply at
// every place they type.
#pragma once

#include <string_view>

class Document;

// ---- Blocks
// The text before (x, y) ends with a character that opens a block (blanks after it aside):
// the next line is indented a level more.
bool OpensBlock(Document const &doc, int x, int y);
// c closes a block and only blanks stand before x on line y: typed there, it takes the
// line's indentation back a level. DedentForCloser does that and returns where x is
// afterwards (x when nothing changed).
bool ClosesBlockAt(Document const &doc, int x, int y, char c);
int DedentForCloser(Document &doc, int x, int y, char c);

// ---- Pairs
// The closer to put after the typed character at (x, y), or 0: an opening bracket or a
// quote, typed before the end of the line, a blank, a closer or one of ";:,.", a quote
// not after a word character (an apostrophe).
char AutoClosingPartner(Document const &doc, int x, int y, std::string_view character);
// The typed character is the closer that stands at (x, y): typing steps over it.
bool StepsOverCloser(Document const &doc, int x, int y, std::string_view character);
// (x, y) stands between an opener and its closer with nothing between them: Backspace
// removes both.
bool InsideEmptyPair(Document const &doc, int x, int y);

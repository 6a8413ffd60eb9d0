// The Windows-1252 code page: how the editor's bytes 128..255 are drawn and how bytes
// that are not UTF-8 leave for the clipboard.
#pragma once

// The Unicode code point of a byte, or 0 for the five bytes the code page leaves unused
// (0x81, 0x8D, 0x8F, 0x90, 0x9D).
char32_t Windows1252CodePoint(unsigned char byte);

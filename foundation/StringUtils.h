// Small text helpers used across the program.
//
// Plain texts are 8-bit, zero-terminated heap strings made with malloc (DuplicateString)
// and released with free().
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// A malloc'd copy of the text, or nullptr for nullptr. Running out of memory is fatal.
char *DuplicateString(char const *text);
char *DuplicateString(std::string_view text);

// True when the text begins with the prefix, comparing ASCII letters without regard to
// case; the empty prefix always matches. A nullptr text is the empty text.
bool StartsWithNoCase(char const *text, char const *prefix);

// The two texts are the same, comparing ASCII letters without regard to case: how names of
// commands, receivers and movements are compared.
bool SameNameNoCase(std::string_view a, std::string_view b);

// A malloc'd copy with a backslash before each of ^ [ ] ( ) ? { $ . * + | and backslash,
// so the regular-expression engine finds the plain text.
char *EscapeRegex(char const *text);

// The decimal value with commas between groups of three digits (1,234,567; -1,000; 0).
// Every value of the type works, including the most negative.
std::string FormatThousands(long long value);
// The same into a caller's buffer of bufferSize bytes (truncated, always terminated).
void FormatThousands(char *buffer, size_t bufferSize, long long value);

// Letters, digits (the C library's classification) and "_".
bool IsWordChar(char character);

// Whether word-wise movement stops before the character at position, coming from the
// previous character: true outside the text; at white space, true exactly when the
// previous character is not white space; otherwise true exactly when one of the two is a
// word character and the other is not.
bool IsWordBoundary(std::string_view text, std::ptrdiff_t position, char previous);

// 32-bit MT19937 with its standard default seed (5489), seeded on first use.
uint32_t RandomUInt32();

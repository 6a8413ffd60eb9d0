// Where the lines of a loaded block start: the place after each line feed, found 64 bytes
// at a time. The feeds and carriage returns of a window come as bits and are written out
// four at a time without a branch on how many there are, which lines of random length
// would mispredict. Processors with AVX2 take the window in two 32-byte steps.
#pragma once

#include <cstddef>
#include <cstdint>

struct LineStartsFound {
    size_t count = 0;
    uint32_t crlfs = 0;     // feeds with a carriage return just before them (after `from`)
    bool lastCrlf = false;  // whether the last feed found has one
};

// The places after the line feeds of text[from, end), at most `count` of them, into out,
// which has room for count + 8 numbers. The places must fit in 32 bits.
LineStartsFound CollectLineStarts(char const *text, size_t end, size_t from, size_t count, uint32_t *out);

// Each way on its own, for tests (the AVX2 one only where the processor has it; without
// SSE2 the first looks at the bytes one by one).
LineStartsFound CollectLineStartsSse2(char const *text, size_t end, size_t from, size_t count, uint32_t *out);
LineStartsFound CollectLineStartsAvx2(char const *text, size_t end, size_t from, size_t count, uint32_t *out);
bool HasAvx2();

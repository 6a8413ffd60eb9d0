// Reads Windows BMP files: 1, 4 and 8 bits per pixel with a palette, 24 bits, and 32 bits
// (plain or with bit-field masks); info headers of 40, 108 and 124 bytes; bottom-up and
// top-down rows. Everything read is checked: a bad file gives nullptr and a reason, never
// a crash. Whether a missing image is fatal is the caller's decision.
#pragma once

#include "foundation/Bitmap.h"

#include <memory>
#include <string>

// Largest image accepted, in pixels per side and in total.
constexpr int kMaxBmpSide = 16384;
constexpr long long kMaxBmpPixels = 1ll << 26;

// Returns nullptr when the file cannot be opened or is not a BMP this loader reads; then
// *error (when given) says why, ready to be shown after the file name.
std::unique_ptr<Bitmap> LoadBmp(std::string const &path, std::string *error = nullptr);

// The same, from the bytes of a file already in memory.
std::unique_ptr<Bitmap> DecodeBmp(std::string const &bytes, std::string *error = nullptr);

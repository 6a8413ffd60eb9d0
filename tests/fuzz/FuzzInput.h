// Helpers shared by the fuzz targets: the input as a file, for parsers that read files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Writes the bytes to this process's scratch file for the target and returns its path;
// the file is rewritten for every input.
std::string WriteInputFile(char const *target, uint8_t const *data, size_t size);

// The whole file's bytes ("" when it cannot be read).
std::string ReadWholeFile(std::string const &path);

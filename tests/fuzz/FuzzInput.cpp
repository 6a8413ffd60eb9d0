/*
 * Hands fuzz input to parsers that take a path, and reads back what they wrote.
 */
#include "tests/fuzz/FuzzInput.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

// The process id and target name keep parallel runs apart. An open or short write aborts, so no
// target runs on partial input; empty input skips fwrite and leaves an empty file.
std::string WriteInputFile(char const *target, uint8_t const *data, size_t size)
{
    std::string const path = (std::filesystem::temp_directory_path() /
                              ("plinket-fuzz-" + std::to_string(getpid()) + "-" + target))
                                 .string();
    std::FILE *file = std::fopen(path.c_str(), "wb");
    if (!file)
        std::abort(); // nothing can be fuzzed without it
    if (size > 0 && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);
    return path;
}

std::string ReadWholeFile(std::string const &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

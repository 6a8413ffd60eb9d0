// Document load and write-back on any bytes: a file is written back as it was read.
#include "document/Document.h"
#include "tests/fuzz/FuzzInput.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const *data, size_t size)
{
    std::string const path = WriteInputFile("document", data, size);
    Document document;
    if (!document.Load(path))
        __builtin_trap();
    std::string written;
    document.WriteLinesTo([&](std::string_view bytes) {
        written.append(bytes);
        return true;
    });
    // With one kind of line break throughout, every byte comes back unchanged.
    std::string_view const input(reinterpret_cast<char const *>(data), size);
    bool const crlfOnly = input.find('\n') != std::string_view::npos && [&] {
        for (size_t i = 0; i < input.size(); ++i)
            if (input[i] == '\n' && (i == 0 || input[i - 1] != '\r'))
                return false;
        return true;
    }();
    if ((input.find('\r') == std::string_view::npos || crlfOnly) && written != input)
        __builtin_trap();
    return 0;
}

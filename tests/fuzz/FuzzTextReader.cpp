// The text reader on any file: every line and token, with the separators the first bytes
// choose.
#include "foundation/TextReader.h"
#include "tests/fuzz/FuzzInput.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const *data, size_t size)
{
    static char const *const kSeparators[] = {" \t\n\r:,", ",", " ", "=", ""};
    size_t const choice = size > 0 ? data[0] % (sizeof kSeparators / sizeof kSeparators[0]) : 0;
    std::string const path = WriteInputFile("text", data, size);
    TextFileReader reader(path, LongLines::SkipWithWarning);
    if (!reader.IsOpen())
        __builtin_trap();
    reader.SetSeparators(kSeparators[choice]);
    reader.SetMaxLineLength(size > 1 && data[1] % 2 ? 64 : TextFileReader::kDefaultMaxLineLength);
    while (reader.ReadLine()) {
        for (;;) {
            bool const more = reader.HasMoreTokens();
            char const *token = reader.NextToken();
            if (more != (token != nullptr))
                __builtin_trap(); // the two must agree
            if (!token)
                break;
            std::strlen(token);
        }
    }
    return 0;
}

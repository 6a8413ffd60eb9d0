// The BMP loader on any bytes: a bitmap or a reason, never a crash or a read outside them.
#include "foundation/BmpLoader.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const *data, size_t size)
{
    std::string error;
    std::unique_ptr<Bitmap> const bitmap = DecodeBmp(std::string(reinterpret_cast<char const *>(data), size), &error);
    if (!bitmap) {
        if (error.empty())
            __builtin_trap(); // every refusal says why
        return 0;
    }
    // Touch every pixel, so that one left unwritten shows up under the sanitizers.
    Pixel sum = 0;
    for (int y = 0; y < bitmap->Height(); ++y)
        for (int x = 0; x < bitmap->Width(); ++x)
            sum += bitmap->Row(y)[x];
    return sum == 1 ? 0 : 0;
}
